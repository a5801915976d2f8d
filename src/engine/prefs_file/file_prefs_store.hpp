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
//  - One writer per directory (StoreLock). A store opened on a directory
//    another live store holds says so in one line, reads the saved values
//    and keeps its own changes in memory only, for the rest of its life:
//    taking over later would write its stale copy over what the other game
//    saved meanwhile.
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
// coexist in one process; on one directory the second is a reader, as in
// two processes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs_file/file_calls.hpp"
#include "engine/prefs_file/prefs_table.hpp"
#include "engine/prefs_file/store_lock.hpp"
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
    // missing. `log` receives the error lines and `calls` makes the file
    // replaces (tests pass one that fails); both must outlive the store.
    FilePrefsStore(std::filesystem::path dir, Log& log, prefs_file::FileCalls& calls = prefs_file::posix_file_calls());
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
    // Where this process writes a new file before renaming it into place.
    std::filesystem::path temp_path() const { return temp_; }
    // False when a damaged file could not be moved aside, or another store
    // holds the directory: nothing is saved.
    bool persistent() const { return persistent_; }
    // True while some change has not reached the disk.
    bool has_unsaved_changes() const { return dirty_; }
    // How many times this object has replaced the file; lets tests and the
    // frame statistics see that idle frames cost no disk writes.
    std::uint64_t file_replacements() const { return replacements_; }

private:
    void load();
    // True when this store may write: it holds the lock, or no lock can be
    // had at all. False (and no longer persistent) when another holds it.
    bool take_lock();
    std::string busy_text() const;

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::filesystem::path temp_;
    Log& log_;
    prefs_file::FileCalls& calls_;
    prefs_file::StoreLock lock_;
    prefs_file::PrefsTable table_;
    bool dirty_ = false;
    bool persistent_ = true;
    bool save_failing_ = false;
    std::uint64_t replacements_ = 0;
};

}  // namespace ga
