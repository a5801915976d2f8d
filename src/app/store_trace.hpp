// The store file as each frame leaves it, for checking runs that are cut
// short: a run killed at any moment must leave one of these on disk.
//
// One line per state, in order: "FRAME BASE64", the number of frames ended
// and the file's bytes as Base64; "0 ..." is the store before the first frame,
// "end ..." what the game saves as it closes, and "absent" stands for no file.
// A line is written when the file changed (after a replace), and reaches
// the trace file at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace ga {

class FilePrefsStore;

class StoreTrace {
public:
    // Null, with `error` naming the file, when it cannot be written.
    static std::unique_ptr<StoreTrace> open(const std::filesystem::path& file, const FilePrefsStore& store,
                                            std::string& error);
    // After the store's end-of-frame save.
    void frame_ended();
    // After the store's last save.
    void closed();

private:
    StoreTrace(std::ofstream out, const FilePrefsStore& store) : out_(std::move(out)), store_(store) {}
    void write_state(const std::string& label);

    std::ofstream out_;
    const FilePrefsStore& store_;
    std::uint64_t frames_ = 0;
    std::uint64_t replacements_seen_ = 0;
};

}  // namespace ga
