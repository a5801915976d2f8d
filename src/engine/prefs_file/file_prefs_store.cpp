#include "engine/prefs_file/file_prefs_store.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs_file/data_dir.hpp"
#include "engine/prefs_file/move_aside.hpp"
#include "engine/prefs_file/posix_files.hpp"
#include "engine/prefs_file/prefs_codec.hpp"

namespace ga {

namespace {

constexpr const char* kFileName = "prefs.dat";
// Each process writes through its own temporary name, so that even writers
// that do not share the lock never write into one another's file.
constexpr const char* kTempPrefix = "prefs.dat.tmp";

std::filesystem::path temp_path_for(const std::filesystem::path& dir) {
    return dir / (std::string(kTempPrefix) + "-" + std::to_string(::getpid()));
}

// Temporary files of killed runs (and of older builds, which all used the
// bare prefix). Only called while holding the lock, so no live writer owns
// any of them.
void remove_stale_temp_files(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == kTempPrefix || name.starts_with(std::string(kTempPrefix) + "-")) ::unlink(entry.path().c_str());
    }
}

std::filesystem::path home_from_password_database() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    return prefs_file::data_dir_from(nullptr, found->pw_dir);
}

struct StoreOnDisk {
    enum class Status { missing, intact, damaged };
    Status status = Status::missing;
    prefs_file::PrefsTable table;  // intact
    std::string damage;            // damaged: why
};

// Checks the file's frame first, a piece at a time, so that a damaged file
// of any size costs a fixed buffer; only a file whose checksum holds is
// then read whole and decoded.
StoreOnDisk read_store(const std::filesystem::path& file) {
    StoreOnDisk out;
    prefs_file::PrefsFrameCheck frame;
    prefs_file::ReadFileResult read =
        prefs_file::scan_regular_file(file, [&](std::span<const std::uint8_t> bytes) { frame.add(bytes); });
    if (read.status == prefs_file::ReadFileResult::Status::ok) {
        if (std::string why = frame.result(); !why.empty()) {
            out.status = StoreOnDisk::Status::damaged;
            out.damage = std::move(why);
            return out;
        }
        read = prefs_file::read_regular_file(file);
    }
    switch (read.status) {
        case prefs_file::ReadFileResult::Status::missing: return out;
        case prefs_file::ReadFileResult::Status::failed:
            out.status = StoreOnDisk::Status::damaged;
            out.damage = std::move(read.error);
            return out;
        case prefs_file::ReadFileResult::Status::ok: break;
    }
    prefs_file::DecodedPrefs decoded = prefs_file::decode_prefs(read.bytes);
    if (!decoded.ok()) {
        out.status = StoreOnDisk::Status::damaged;
        out.damage = std::move(decoded.error);
        return out;
    }
    out.status = StoreOnDisk::Status::intact;
    out.table = std::move(decoded.table);
    return out;
}

}  // namespace

std::filesystem::path FilePrefsStore::default_data_dir() {
    std::filesystem::path dir = prefs_file::data_dir_from(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) dir = home_from_password_database();
    if (dir.empty()) dir = "grab-arena";
    return dir;
}

FilePrefsStore::FilePrefsStore(std::filesystem::path dir, Log& log, prefs_file::FileCalls& calls)
    : dir_(std::move(dir)), file_(dir_ / kFileName), temp_(temp_path_for(dir_)), log_(log), calls_(calls) {
    try {
        load();
    } catch (const std::exception& e) {
        // Only allocation can get here; an empty store still lets the game run.
        table_.clear();
        persistent_ = false;
        log_.error("prefs: cannot load " + file_.string() + " (" + e.what() +
                   "); preferences stay in memory only for this run");
    }
}

FilePrefsStore::~FilePrefsStore() { flush(); }

std::string FilePrefsStore::busy_text() const {
    const pid_t holder = lock_.holder();
    return "another game" + (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) + " is using " +
           dir_.string() + ", so this one plays on with its changes kept in memory, unsaved";
}

bool FilePrefsStore::take_lock() {
    if (lock_.held()) return true;
    switch (lock_.try_take(dir_)) {
        case prefs_file::StoreLock::State::held: remove_stale_temp_files(dir_); return true;
        case prefs_file::StoreLock::State::busy: persistent_ = false; return false;
        case prefs_file::StoreLock::State::none:
        case prefs_file::StoreLock::State::failed:
            // No lock to be had (a read-only directory, no flock support):
            // write without one; a save that then fails is reported as such.
            return true;
    }
    return true;
}

void FilePrefsStore::load() {
    if (const std::string err = prefs_file::make_private_directories(dir_); !err.empty()) {
        // Counts as the start of a save failure: flush() keeps retrying and
        // logs again only once saving works.
        save_failing_ = true;
        log_.error("prefs: " + err + "; preferences stay in memory until " + file_.string() + " can be written");
        return;
    }
    // Before reading: while we hold the lock, nobody changes the file after
    // we have read it.
    StoreOnDisk disk;
    if (!take_lock()) {
        log_.error("prefs: " + busy_text());
        // Its values are still worth playing with; a damaged file is left
        // for the game that holds the directory to deal with.
        disk = read_store(file_);
        if (disk.status == StoreOnDisk::Status::intact) table_ = std::move(disk.table);
        return;
    }
    disk = read_store(file_);
    if (disk.status == StoreOnDisk::Status::missing) return;
    if (disk.status == StoreOnDisk::Status::intact) {
        table_ = std::move(disk.table);
        return;
    }
    const std::string& damage = disk.damage;

    const prefs_file::MoveAsideResult moved = prefs_file::move_aside(file_, std::time(nullptr));
    if (moved.moved) {
        log_.error("prefs: " + file_.string() + " is damaged (" + damage + "); moved it to " + moved.to.string() +
                   " and started with empty preferences");
    } else {
        persistent_ = false;
        log_.error("prefs: " + file_.string() + " is damaged (" + damage + ") and could not be moved to " +
                   moved.to.string() + " (" + moved.error + "); preferences stay in memory only for this run");
    }
}

std::int32_t FilePrefsStore::get_int(std::string_view key, std::int32_t fallback) const {
    const std::int32_t* v = table_.find_int(key);
    return v != nullptr ? *v : fallback;
}

void FilePrefsStore::set_int(std::string_view key, std::int32_t value) {
    if (table_.set_int(key, value)) dirty_ = true;
}

std::string FilePrefsStore::get_string(std::string_view key, std::string_view fallback) const {
    const std::string* v = table_.find_text(key);
    return v != nullptr ? *v : std::string(fallback);
}

void FilePrefsStore::set_string(std::string_view key, std::string_view value) {
    if (table_.set_text(key, value)) dirty_ = true;
}

Prefs::Kind FilePrefsStore::kind_of(std::string_view key) const { return table_.kind_of(key); }

void FilePrefsStore::flush() {
    if (!dirty_ || !persistent_) return;
    std::string err;
    try {
        if (save_failing_) err = prefs_file::make_private_directories(dir_);
        if (err.empty() && !take_lock()) {
            log_.error("prefs: " + busy_text());
            return;
        }
        if (err.empty()) {
            const std::vector<std::uint8_t> bytes = prefs_file::encode_prefs(table_);
            // Never write a file the next start would refuse as too large.
            if (bytes.size() > prefs_file::kMaxStoreFileBytes) {
                err = "the store has grown to " + std::to_string(bytes.size()) + " bytes, past the limit of " +
                      std::to_string(prefs_file::kMaxStoreFileBytes);
            } else {
                err = prefs_file::replace_file_atomically(file_, temp_, bytes, calls_);
            }
        }
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!err.empty()) {
        if (!save_failing_) {
            log_.error("prefs: cannot save " + file_.string() + ": " + err +
                       "; keeping preferences in memory and retrying every frame");
        }
        save_failing_ = true;
        return;
    }
    dirty_ = false;
    ++replacements_;
    if (save_failing_) {
        save_failing_ = false;
        log_.error("prefs: saving " + file_.string() + " works again");
    }
}

}  // namespace ga
