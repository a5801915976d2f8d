/*
 * Turns the argument list into a CommandLine, or into one error message and no result. A leading
 * subcommand is read first, then the flags in any order from left to right, and last come the
 * rules that involve several flags, since these need everything parsed. Small parsers turn text
 * into numbers, sizes and lists and report only success; parse_command_line words the errors. The
 * first problem found ends the parse.
 */
#include "app/command_line.hpp"

#include <charconv>

#include "app/autopilot.hpp"
#include "app/frame_time_option.hpp"

namespace ga {

namespace {

// The whole string must be the number: "12x", " 12", "+12" and "" fail, as does a value too large
// for T. An unsigned T refuses "-1" as well. On failure out may be left unchanged, so callers must
// not use it.
template <class T>
bool parse_number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && p == end;
}

// "1280x720" splits at the first x into 1280 and 720. A second x stays in the height part and
// makes it fail, so "100x200x3" is refused. Each side must lie between 16 and 16384, and out is
// written only when both pass.
bool parse_size(const std::string& s, Vec2& out) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    int w = 0;
    int h = 0;
    if (!parse_number(s.substr(0, x), w) || !parse_number(s.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// "all", or item numbers from 0 to `last` separated by commas, each once.
bool parse_item_list(const std::string& s, std::int32_t last, std::vector<std::int32_t>& out) {
    // A repeated flag replaces its earlier list instead of adding to it. On failure out may hold
    // the items read so far, so the caller has to drop it.
    out.clear();
    if (s == "all") {
        for (std::int32_t i = 0; i <= last; ++i) out.push_back(i);
        return true;
    }
    std::size_t at = 0;
    for (;;) {
        // "0,3,7" yields 0, 3 and 7. An empty piece is no number, so "", "0,,3" and "0,3," are all
        // refused; the loop ends after the piece that has no comma behind it.
        const std::size_t comma = s.find(',', at);
        std::int32_t n = 0;
        if (!parse_number(s.substr(at, comma == std::string::npos ? std::string::npos : comma - at), n) || n < 0 ||
            n > last)
            return false;
        // A linear search is enough, since without repeats the list cannot grow beyond last + 1
        // items.
        for (std::int32_t seen : out)
            if (seen == n) return false;
        out.push_back(n);
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// "all", or strategy names separated by commas, each once.
bool parse_strategy_list(const std::string& s, std::vector<std::string>& out) {
    out.clear();
    if (s == "all") {
        // Taken from kStrategies, so a strategy added there becomes part of "all" without a change
        // here.
        for (Strategy k : kStrategies) out.emplace_back(strategy_name(k));
        return true;
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = s.find(',', at);
        std::string name = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // Names must match exactly, capitals and spaces included. An empty piece matches no
        // strategy, so a stray comma fails here.
        if (!strategy_from_name(name)) return false;
        for (const std::string& seen : out)
            if (seen == name) return false;
        out.push_back(std::move(name));
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

}  // namespace

// The limits and names in this text are typed by hand, not built from the parser. A new flag,
// strategy or item range has to be changed in both places, and in the error messages below.
const char* usage_text() {
    return "usage:\n"
           "  grabarena [--scene NAME] [--data-dir DIR] [--seed N] [--size WxH]\n"
           "            [--frames N] [--screenshot FILE]       play in a window; --frames:\n"
           "                                                   quit after N frames (with\n"
           "                                                   --screenshot: of 1/60 s, the\n"
           "                                                   last one saved as PNG)\n"
           "  grabarena script FILE [--data-dir DIR] [--seed N] [--size WxH]\n"
           "                                                   run a scenario headless\n"
           "  grabarena simulate [--matches N] [--first K] [--seed S] [--jobs N]\n"
           "            [--arena LIST] [--kind LIST] [--tool LIST] [--autopilot LIST]\n"
           "            [--report DIR] [--json] [--frame-time SECONDS]\n"
           "                                                   play matches headless\n"
           "  grabarena simulate --via-menu [--double] [--matches N] [--seed S] [--json]\n"
           "            [--frame-time SECONDS]                 through the menu: shop, PLAY, CONTINUE\n"
           "                                                   (--double: x2 STARS and its video)\n"
           "  grabarena --version | --help\n"
           "common: --assets DIR (the game's data; found automatically)\n"
           "window: the environment variable GRABARENA_FONT=FILE draws with another font file;\n"
           "        GRABARENA_PRESENTED_FD=N writes the moment of the first frame shown\n"
           "        (CLOCK_MONOTONIC nanoseconds, one line) to the inherited descriptor N\n"
           "script, simulate: --store-trace FILE (the store file after every frame that\n"
           "            changed it, one Base64 line each)\n"
           "        --ads-config FILE (the local ad service's settings; default assets/ads.json)\n"
           "simulate: LIST is \"all\" or numbers with commas (arenas and kinds 0-19, tools\n"
           "  0-11); --autopilot chase|flee|idle|wander, several with commas, or all;\n"
           "  matches cycle through every combination; --first K starts at match K (one\n"
           "  match replays alone: --seed S --first K --matches 1); --jobs N worker\n"
           "  threads (default one a core); --report DIR writes matches.csv, summary.csv,\n"
           "  charts and report.md\n"
           "script steps, one JSON object a line (see the README):\n"
           "  prefs, print_prefs, seed, load, frames, dump, dump_component,\n"
           "  touch {x, y, phase}, release, press PATH, type PATH + text, move, set_active,\n"
           "  orientation, ads {answer|release}, ad finish|close, print_ads\n";
}

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    std::size_t i = 0;
    // The subcommand counts only as the first argument; later on, "script" or "simulate" would be
    // an unknown argument. With neither, the command keeps the default it has in CommandLine.
    if (i < args.size()) {
        if (args[i] == "script") {
            cl.command = CommandLine::Command::script;
            ++i;
            // The file must follow at once. "script --seed 3" stops here instead of taking
            // "--seed" for a file name.
            if (i >= args.size() || args[i].rfind("--", 0) == 0) {
                error = "script: which file? (grabarena script FILE)";
                return std::nullopt;
            }
            cl.script_file = args[i++];
        } else if (args[i] == "simulate") {
            cl.command = CommandLine::Command::simulate;
            ++i;
        }
    }
    // Moves i on to the value, so the loop's own ++i then steps to the next flag. Whatever follows
    // is taken, even if it begins with a dash: "--seed -5" gets as far as the number check and is
    // refused there. Null means the list ended, with error already set.
    auto value = [&](const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (; i < args.size(); ++i) {
        // This stays bound to the flag after value() has moved i, so the messages below can still
        // name it.
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad argument later still fails, and of --help and --version
            // the last one given wins. Either also replaces script or simulate.
            cl.command = CommandLine::Command::help;
        } else if (a == "--version") {
            cl.command = CommandLine::Command::version;
        } else if (a == "--json") {
            cl.json = true;
        } else if (a == "--via-menu") {
            cl.via_menu = true;
        } else if (a == "--double") {
            cl.double_payout = true;
        } else if (a == "--data-dir" || a == "--assets" || a == "--scene" || a == "--screenshot" ||
                   a == "--store-trace" || a == "--ads-config") {
            if (!(v = value(a))) return std::nullopt;
            // An argument can be present yet empty, for example from an unset shell variable in
            // quotes; it is refused rather than stored as an empty path or name.
            if (v->empty()) {
                error = a + " needs a non-empty value";
                return std::nullopt;
            }
            if (a == "--data-dir") cl.data_dir = *v;
            if (a == "--assets") cl.assets_dir = *v;
            if (a == "--scene") cl.scene = *v;
            if (a == "--screenshot") cl.screenshot = *v;
            if (a == "--store-trace") cl.store_trace = *v;
            if (a == "--ads-config") cl.ads_config = *v;
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!(v = value(a))) return std::nullopt;
            if (!parse_number(*v, n)) {
                error = "--seed takes a whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            cl.seed = n;
        } else if (a == "--size") {
            Vec2 s;
            if (!(v = value(a))) return std::nullopt;
            if (!parse_size(*v, s)) {
                error = "--size takes WIDTHxHEIGHT in pixels, e.g. 1280x720";
                return std::nullopt;
            }
            cl.size = s;
        } else if (a == "--frames" || a == "--matches") {
            std::int64_t n = 0;
            if (!(v = value(a))) return std::nullopt;
            // Zero is accepted for both flags; negative numbers are not. The message is shared,
            // and the assignment below picks the field by the flag's name.
            if (!parse_number(*v, n) || n < 0) {
                error = a + " takes a whole number";
                return std::nullopt;
            }
            (a == "--frames" ? cl.frames : cl.matches) = n;
        } else if (a == "--first") {
            std::int64_t n = 0;
            if (!(v = value(a))) return std::nullopt;
            // Matches are numbered from 1, so 0 is refused here, unlike for --matches.
            if (!parse_number(*v, n) || n < 1) {
                error = "--first takes a match number from 1";
                return std::nullopt;
            }
            cl.first = n;
        } else if (a == "--jobs") {
            int n = 0;
            if (!(v = value(a))) return std::nullopt;
            if (!parse_number(*v, n) || n < 1 || n > 1024) {
                error = "--jobs takes a number of threads from 1 to 1024";
                return std::nullopt;
            }
            cl.jobs = n;
        } else if (a == "--arena" || a == "--kind" || a == "--tool") {
            const bool tool = a == "--tool";
            if (!(v = value(a))) return std::nullopt;
            // All three flags share the parser and differ in the list they fill and their highest
            // item: 11 for tools, 19 for arenas and kinds.
            std::vector<std::int32_t>& list = a == "--arena" ? cl.arenas : a == "--kind" ? cl.kinds : cl.tools;
            if (!parse_item_list(*v, tool ? 11 : 19, list)) {
                error = a + " takes all or item numbers from 0 to " + (tool ? "11" : "19") +
                        ", each once, with commas (e.g. 0,3,7), not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--autopilot") {
            if (!(v = value(a))) return std::nullopt;
            // The names are stored as text here, already checked, so each one can be turned back
            // into a Strategy later.
            if (!parse_strategy_list(*v, cl.autopilots)) {
                error =
                    "--autopilot takes all or chase, flee, idle, wander, each once, with commas, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--report") {
            if (!(v = value(a))) return std::nullopt;
            if (v->empty()) {
                error = "--report needs a non-empty value";
                return std::nullopt;
            }
            cl.report_dir = *v;
        } else if (a == "--frame-time") {
            double t = 0.0;
            if (!(v = value(a))) return std::nullopt;
            // Two checks share one message: the text must be a number, then frame_time_error must
            // have no objection to it. from_chars also reads "inf" and "nan" as doubles, so
            // parsing alone does not prove an ordinary number.
            std::string why = parse_number(*v, t) ? frame_time_error(t) : "it takes a number of seconds";
            if (!why.empty()) {
                error = "--frame-time \"" + *v + "\": " + why;
                return std::nullopt;
            }
            // What is stored is the result of played_frame_time, not the number as typed.
            cl.frame_time = played_frame_time(t);
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Tested after the loop because --via-menu may come before or after the flags it excludes. A
    // list is non-empty only if its flag was given. For --first the value is what counts, so
    // "--first 1" passes.
    if (cl.via_menu && (!cl.arenas.empty() || !cl.kinds.empty() || !cl.tools.empty() || !cl.autopilots.empty() ||
                        cl.jobs || cl.report_dir || cl.first != 1)) {
        error =
            "--via-menu plays one match after another and chooses in the shop; it takes only --matches, "
            "--seed, --json, --frame-time, --double and --data-dir";
        return std::nullopt;
    }
    if (cl.double_payout && !cl.via_menu) {
        error = "--double ends each match through the menu's x2 STARS button: it needs --via-menu";
        return std::nullopt;
    }
    // A screenshot shows the last frame played, so at least one is needed; "--frames 0" is raised
    // to 1 as well.
    if (!cl.screenshot.empty() && cl.frames <= 0) cl.frames = 1;
    // Only an explicit --jobs above 1 conflicts here; "--jobs 1" goes through, and so does
    // --data-dir without --jobs. Other commands are not held to this rule.
    if (cl.data_dir && cl.jobs && *cl.jobs > 1 && cl.command == CommandLine::Command::simulate) {
        // The matches chain through that one store.
        error = "--jobs " + std::to_string(*cl.jobs) + " cannot share --data-dir's one store: drop one of them";
        return std::nullopt;
    }
    return cl;
}

}  // namespace ga
