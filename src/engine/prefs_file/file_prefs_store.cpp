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
constexpr const char* kTempName = "prefs.dat.tmp";

std::filesystem::path home_from_password_database() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    return prefs_file::data_dir_from(nullptr, found->pw_dir);
}

}  // namespace

std::filesystem::path FilePrefsStore::default_data_dir() {
    std::filesystem::path dir = prefs_file::data_dir_from(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) dir = home_from_password_database();
    if (dir.empty()) dir = "grab-arena";
    return dir;
}

FilePrefsStore::FilePrefsStore(std::filesystem::path dir, Log& log)
    : dir_(std::move(dir)), file_(dir_ / kFileName), temp_(dir_ / kTempName), log_(log) {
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

void FilePrefsStore::load() {
    if (const std::string err = prefs_file::make_private_directories(dir_); !err.empty()) {
        // Counts as the start of a save failure: flush() keeps retrying and
        // logs again only once saving works.
        save_failing_ = true;
        log_.error("prefs: " + err + "; preferences stay in memory until " + file_.string() + " can be written");
        return;
    }

    std::string damage;
    prefs_file::ReadFileResult read = prefs_file::read_regular_file(file_);
    switch (read.status) {
        case prefs_file::ReadFileResult::Status::missing:
            return;
        case prefs_file::ReadFileResult::Status::failed:
            damage = std::move(read.error);
            break;
        case prefs_file::ReadFileResult::Status::ok: {
            prefs_file::DecodedPrefs decoded = prefs_file::decode_prefs(read.bytes);
            if (decoded.ok()) {
                table_ = std::move(decoded.table);
                return;
            }
            damage = std::move(decoded.error);
            break;
        }
    }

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
        if (err.empty()) {
            const std::vector<std::uint8_t> bytes = prefs_file::encode_prefs(table_);
            // Never write a file the next start would refuse as too large.
            if (bytes.size() > prefs_file::kMaxStoreFileBytes) {
                err = "the store has grown to " + std::to_string(bytes.size()) + " bytes, past the limit of " +
                      std::to_string(prefs_file::kMaxStoreFileBytes);
            } else {
                err = prefs_file::replace_file_atomically(file_, temp_, bytes);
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
