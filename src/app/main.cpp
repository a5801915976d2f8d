// grabarena: play in a window, run a scenario, or simulate matches.
#include <signal.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/command_line.hpp"
#include "app/game_instance.hpp"
#ifndef GA_NO_WINDOW
#include "app/play_window.hpp"
#endif
#include "app/progress_line.hpp"
#include "app/scenario_runner.hpp"
#include "app/simulation.hpp"
#include "app/text_file.hpp"
#include "app/via_menu.hpp"

namespace {

// script and simulate: silent audio, and a fresh temporary store unless
// --data-dir is given, never the player's own.
std::unique_ptr<ga::GameInstance> make_headless_game(const ga::CommandLine& cl) {
    // The temporary store is a real one on disk, so a store trace works here even without
    // --data-dir. Audio is left at its silent default.
    ga::GameOptions options;
    options.assets_dir = cl.assets_dir;
    options.data_dir = cl.data_dir;
    options.temporary_data = !cl.data_dir;
    options.seed = cl.seed;
    options.store_trace = cl.store_trace;
    options.ads_config = cl.ads_config;
    if (cl.size) options.screen = *cl.size;
    std::string error;
    auto game = ga::GameInstance::create(options, error);
    // Reported here, so a caller only has to turn null into an exit code.
    if (!game) std::fprintf(stderr, "grabarena: %s\n", error.c_str());
    return game;
}

// Returns 2 for an unreadable scenario, 1 when the game cannot be made, and otherwise the runner's
// own result. The file is read first, so a mistyped name fails before any store is created.
int run_script(const ga::CommandLine& cl) {
    std::string error;
    const std::optional<std::string> text = ga::read_text_file(cl.script_file, error);
    if (!text) {
        std::fprintf(stderr, "grabarena: cannot read the scenario %s: %s\n", cl.script_file.c_str(), error.c_str());
        return 2;
    }
    auto game = make_headless_game(cl);
    if (!game) return 1;
    ga::ScenarioRunner runner(*game, std::cout);
    std::istringstream in(*text);
    return runner.run(in, cl.script_file);
}

// Ctrl-C during simulate: the workers finish the match they are playing.
std::atomic<bool> g_interrupted{false};
// A signal handler may touch an atomic only if it is lock-free; a platform where it is not fails
// to build.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Relaxed order is enough, as the flag publishes no other data.
void on_interrupt(int) { g_interrupted.store(true, std::memory_order_relaxed); }

// Plays all its matches in one game, so they share one store: the --data-dir one, or one in
// memory. GameInstance::create refuses a store trace with the memory store, so tracing here needs
// --data-dir.
int run_via_menu(const ga::CommandLine& cl) {
    ga::GameOptions options;
    options.assets_dir = cl.assets_dir;
    options.data_dir = cl.data_dir;
    options.memory_store = !cl.data_dir;
    options.seed = cl.seed;  // none: from the clock
    options.store_trace = cl.store_trace;
    options.ads_config = cl.ads_config;
    if (cl.size) options.screen = *cl.size;
    std::string error;
    auto game = ga::GameInstance::create(options, error);
    if (!game) {
        std::fprintf(stderr, "grabarena: %s\n", error.c_str());
        return 1;
    }
    ga::ViaMenuOptions via;
    via.matches = cl.matches;
    // Without --seed the game is seeded from the clock, while ViaMenu is handed 0.
    via.seed = cl.seed ? *cl.seed : 0;
    via.json = cl.json;
    via.double_payout = cl.double_payout;
    if (cl.frame_time) via.frame_time = *cl.frame_time;
    return ga::ViaMenu(*game, via).run(std::cout);
}

int run_simulate(const ga::CommandLine& cl) {
    // Taken before `sim` is filled, so the arenas, kinds, tools, autopilots, first match, jobs and
    // report directory play no part in a run through the menu.
    if (cl.via_menu) return run_via_menu(cl);
    ga::SimulationOptions sim;
    sim.matches = cl.matches;
    sim.first = cl.first;
    // Without --seed a batch still has one seed, printed with the summary,
    // so any of its matches can be played again.
    sim.seed =
        cl.seed ? *cl.seed : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    sim.arenas = cl.arenas;
    sim.kinds = cl.kinds;
    sim.tools = cl.tools;
    // Without named autopilots the default strategies stay; named ones replace them rather than
    // add to them. The dereference relies on the names having been checked during parsing.
    if (!cl.autopilots.empty()) {
        sim.strategies.clear();
        for (const std::string& name : cl.autopilots) sim.strategies.push_back(*ga::strategy_from_name(name));
    }
    sim.json = cl.json;
    if (cl.frame_time) sim.frame_time = *cl.frame_time;
    // --data-dir: the matches chain through that one store, on this thread.
    sim.fresh_stores = !cl.data_dir;
    // A shared store forces one job whatever --jobs says: --data-dir with --jobs 8 gives 1, --jobs
    // 4 alone gives 4, and neither on a machine reporting 16 threads gives 16.
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
    sim.jobs = cl.data_dir ? 1
               : cl.jobs   ? *cl.jobs
                           : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    sim.report_dir = cl.report_dir;
    sim.progress = ga::ProgressLine::terminal_stderr();
    sim.stop = &g_interrupted;

    // Captures `cl` by reference, which holds because the simulation runs and ends inside this
    // function. It only reads `cl` and builds fresh options on each call, so calls share no
    // changing state here.
    ga::GameMaker make_game = [&cl](std::string& error) -> std::unique_ptr<ga::GameInstance> {
        ga::GameOptions options;
        options.assets_dir = cl.assets_dir;
        options.data_dir = cl.data_dir;
        options.memory_store = !cl.data_dir;
        options.store_trace = cl.store_trace;
        options.seed = 0;  // every match reseeds
        options.ads_config = cl.ads_config;
        if (cl.size) options.screen = *cl.size;
        return ga::GameInstance::create(options, error);
    };
    // Installed before the run starts. From then on Ctrl-C sets the flag instead of ending the
    // process, and so does a second one.
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    ga::Simulation simulation(std::move(make_game), sim);
    return simulation.run(std::cout);
}

#ifdef GA_NO_WINDOW
// The headless module under node: its window is the web page.
int run_play(const ga::CommandLine&) {
    std::fputs("grabarena: this build runs script and simulate only; the game itself plays in its web page\n", stderr);
    return 2;
}
#else
// Both builds give run_play the same signature, so the switch in main needs no condition of its
// own.
int run_play(const ga::CommandLine& cl) { return ga::play_in_window(cl, &ga::load_window_module); }
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto cl = ga::parse_command_line(args, error);
    if (!cl) {
        // A bad command line puts the usage on standard error and returns 2, whereas help puts it
        // on standard output and returns 0.
        std::fprintf(stderr, "grabarena: %s\n%s", error.c_str(), ga::usage_text());
        return 2;
    }
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new command.
    switch (cl->command) {
        case ga::CommandLine::Command::help: std::fputs(ga::usage_text(), stdout); return 0;
        case ga::CommandLine::Command::version: std::puts("grabarena 0.1.0"); return 0;
        case ga::CommandLine::Command::script: return run_script(*cl);
        case ga::CommandLine::Command::simulate: return run_simulate(*cl);
        case ga::CommandLine::Command::play: return run_play(*cl);
    }
    return 0;
}
