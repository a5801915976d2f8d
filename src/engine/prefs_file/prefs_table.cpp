#include "engine/prefs_file/prefs_table.hpp"

#include <algorithm>

namespace ga::prefs_file {

const std::int32_t* PrefsTable::find_int(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
}

const std::string* PrefsTable::find_text(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : std::get_if<std::string>(&it->second);
}

Prefs::Kind PrefsTable::kind_of(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return Prefs::Kind::absent;
    return std::holds_alternative<std::int32_t>(it->second) ? Prefs::Kind::integer : Prefs::Kind::text;
}

bool PrefsTable::set_int(std::string_view key, std::int32_t value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), value);
        return true;
    }
    if (const auto* old = std::get_if<std::int32_t>(&it->second); old != nullptr && *old == value) return false;
    it->second = value;
    return true;
}

bool PrefsTable::set_text(std::string_view key, std::string_view value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::string(value));
        return true;
    }
    if (auto* old = std::get_if<std::string>(&it->second); old != nullptr) {
        if (*old == value) return false;
        old->assign(value);  // reuses the buffer of a text that changes every frame
        return true;
    }
    it->second = std::string(value);
    return true;
}

std::vector<std::pair<const std::string*, const PrefsValue*>> PrefsTable::sorted() const {
    std::vector<std::pair<const std::string*, const PrefsValue*>> out;
    out.reserve(entries_.size());
    for (const auto& [key, value] : entries_) out.emplace_back(&key, &value);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return out;
}

}  // namespace ga::prefs_file
