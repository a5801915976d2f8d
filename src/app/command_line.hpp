// The grabarena command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/maths.hpp"

namespace ga {

struct CommandLine {
    enum class Command { play, script, simulate, help, version };
    Command command = Command::play;
    std::string script_file;
    std::optional<std::filesystem::path> data_dir;
    std::filesystem::path assets_dir;
    std::filesystem::path store_trace;  // script, simulate: the store after each frame
    std::optional<std::filesystem::path> ads_config;
    std::optional<std::uint64_t> seed;
    std::optional<Vec2> size;
    std::string scene;       // play: open on this scene
    std::string screenshot;  // play: write a PNG after `frames` frames and exit
    std::int64_t frames = 0;
    // simulate
    std::int64_t matches = 10;
    std::int64_t first = 1;
    std::vector<std::int32_t> arenas;     // empty: every arena (`all`)
    std::vector<std::int32_t> kinds;      // empty: the store's selection
    std::vector<std::int32_t> tools;      // empty: the store's selection
    std::vector<std::string> autopilots;  // strategy names, checked
    std::optional<int> jobs;              // empty: one a core
    std::optional<std::filesystem::path> report_dir;
    bool json = false;
    bool via_menu = false;       // through the menu's buttons: shop, PLAY, CONTINUE
    bool double_payout = false;  // --double: via the menu, x2 STARS instead of CONTINUE
    std::optional<float> frame_time;
};

// Parses argv; on a bad command line returns nullopt and fills `error`.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error);

const char* usage_text();

}  // namespace ga
