// The player's preference store: one file, `<dir>/prefs.dat`, replaced
// atomically at the end of each frame in which a value changed.
//
// Durability: a process killed (or a machine losing power) at any instant
// leaves either the previous or the new complete store on disk, never a mix.
// Values written during a frame reach the disk at that frame's flush().
//
// Failure policy: nothing here throws for file-system trouble, and the game
// never stops over its preferences.
//  - A missing file is a first run: empty store, silent.
//  - A damaged or unreadable file is renamed to
//    "prefs.dat.damaged-YYYYMMDD-HHMMSS[-N]" beside it (never deleted, never
//    written over), one error line names both paths, and the store starts
//    empty; the game then writes its first-run defaults. If even the rename
//    fails, the line says so and the store keeps values in memory only for
//    the rest of the run, so the damaged file is not overwritten.
//  - A failing save (disk full, read-only directory...) logs one line when
//    saving starts to fail and one when it works again; values stay in
//    memory and every flush() retries.
//
// Costs: get_int, kind_of and unchanged writes are a hash look-up with no
// allocation and no system call (get_string also copies the text out). A
// changed value costs one file replace (write, two fsyncs, rename; about
// 2 ms on an ordinary disk) at the next flush, however many writes the
// frame made. An idle flush() is a flag test.
//
// Limits: the whole file at most 256 MiB (kMaxStoreFileBytes; a bigger
// store is kept in memory and reported as a save failure, a bigger file on
// disk counts as damaged). Keys and texts are otherwise unrestricted.
//
// Single-threaded, like the rest of the engine's main loop. Two stores may
// coexist in one process as long as they use different directories.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs_file/prefs_table.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace ga {

class FilePrefsStore final : public Prefs {
public:
    // $XDG_DATA_HOME/grab-arena when XDG_DATA_HOME is set, non-empty and
    // absolute; else $HOME/.local/share/grab-arena (HOME from the password
    // database when the variable is unusable); as a last resort
    // "grab-arena" relative to the working directory.
    static std::filesystem::path default_data_dir();

    // Loads the store from `dir`, creating the directory (mode 0700) when
    // missing. `log` receives the error lines and must outlive the store.
    FilePrefsStore(std::filesystem::path dir, Log& log);
    // Saves what the last frame left unsaved (one last try; errors logged).
    ~FilePrefsStore() override;

    FilePrefsStore(const FilePrefsStore&) = delete;
    FilePrefsStore& operator=(const FilePrefsStore&) = delete;

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const override;
    void set_int(std::string_view key, std::int32_t value) override;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const override;
    void set_string(std::string_view key, std::string_view value) override;
    Kind kind_of(std::string_view key) const override;

    // The engine calls this once at the end of every frame: when any value
    // changed since the last successful save, replaces the file (once).
    void flush();

    std::filesystem::path file_path() const { return file_; }
    // False when a damaged file could not be moved aside: nothing is saved.
    bool persistent() const { return persistent_; }
    // True while some change has not reached the disk.
    bool has_unsaved_changes() const { return dirty_; }
    // How many times this object has replaced the file; lets tests and the
    // frame statistics see that idle frames cost no disk writes.
    std::uint64_t file_replacements() const { return replacements_; }

private:
    void load();

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::filesystem::path temp_;
    Log& log_;
    prefs_file::PrefsTable table_;
    bool dirty_ = false;
    bool persistent_ = true;
    bool save_failing_ = false;
    std::uint64_t replacements_ = 0;
};

}  // namespace ga
