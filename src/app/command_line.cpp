#include "app/command_line.hpp"

#include <charconv>

#include "app/frame_time_option.hpp"

namespace ga {

namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && p == end;
}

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

}  // namespace

const char* usage_text() {
    return "usage:\n"
           "  grabarena [--scene NAME] [--data-dir DIR] [--seed N] [--size WxH]\n"
           "            [--screenshot FILE --frames N]         play in a window\n"
           "  grabarena script FILE [--data-dir DIR] [--seed N] [--size WxH]\n"
           "                                                   run a scenario headless\n"
           "  grabarena simulate [--matches N] [--seed S] [--arena A] [--kind K]\n"
           "            [--json] [--frame-time SECONDS]        play matches headless\n"
           "  grabarena --version | --help\n"
           "common: --assets DIR (the game's data; found automatically)\n"
           "        --ads-config FILE (the local ad service's settings; default assets/ads.json)\n"
           "script steps, one JSON object a line (see the README):\n"
           "  prefs, print_prefs, seed, load, frames, dump, dump_component,\n"
           "  touch {x, y, phase}, release, press PATH, type PATH + text, move, set_active,\n"
           "  orientation, ads {answer|release}, ad finish|close, print_ads\n";
}

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    std::size_t i = 0;
    if (i < args.size()) {
        if (args[i] == "script") {
            cl.command = CommandLine::Command::script;
            ++i;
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
    auto value = [&](const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        if (a == "--help" || a == "-h") {
            cl.command = CommandLine::Command::help;
        } else if (a == "--version") {
            cl.command = CommandLine::Command::version;
        } else if (a == "--json") {
            cl.json = true;
        } else if (a == "--data-dir" || a == "--assets" || a == "--scene" || a == "--screenshot" ||
                   a == "--ads-config") {
            if (!(v = value(a))) return std::nullopt;
            if (v->empty()) {
                error = a + " needs a non-empty value";
                return std::nullopt;
            }
            if (a == "--data-dir") cl.data_dir = *v;
            if (a == "--assets") cl.assets_dir = *v;
            if (a == "--scene") cl.scene = *v;
            if (a == "--screenshot") cl.screenshot = *v;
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
            if (!parse_number(*v, n) || n < 0) {
                error = a + " takes a whole number";
                return std::nullopt;
            }
            (a == "--frames" ? cl.frames : cl.matches) = n;
        } else if (a == "--arena" || a == "--kind") {
            std::int32_t n = 0;
            if (!(v = value(a))) return std::nullopt;
            if (!parse_number(*v, n) || n < 0 || n > 19) {
                error = a + " takes an item number from 0 to 19";
                return std::nullopt;
            }
            (a == "--arena" ? cl.arena : cl.kind) = n;
        } else if (a == "--frame-time") {
            double t = 0.0;
            if (!(v = value(a))) return std::nullopt;
            std::string why = parse_number(*v, t) ? frame_time_error(t) : "it takes a number of seconds";
            if (!why.empty()) {
                error = "--frame-time \"" + *v + "\": " + why;
                return std::nullopt;
            }
            cl.frame_time = played_frame_time(t);
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (!cl.screenshot.empty() && cl.frames <= 0) cl.frames = 1;
    return cl;
}

}  // namespace ga
