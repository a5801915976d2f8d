/*
 * Serves each preference call straight from an in-memory table, with no file or lock behind it; a
 * getter falls back to the caller's default when the table's look-up for that type gives null.
 */
#include "engine/prefs_file/memory_prefs.hpp"

namespace ga {

std::int32_t MemoryPrefs::get_int(std::string_view key, std::int32_t fallback) const {
    const std::int32_t* v = table_.find_int(key);
    return v != nullptr ? *v : fallback;
}

void MemoryPrefs::set_int(std::string_view key, std::int32_t value) { table_.set_int(key, value); }

std::string MemoryPrefs::get_string(std::string_view key, std::string_view fallback) const {
    const std::string* v = table_.find_text(key);
    // Either way the caller gets its own string, which later writes to the table cannot change.
    return v != nullptr ? *v : std::string(fallback);
}

void MemoryPrefs::set_string(std::string_view key, std::string_view value) { table_.set_text(key, value); }

Prefs::Kind MemoryPrefs::kind_of(std::string_view key) const { return table_.kind_of(key); }

}  // namespace ga
