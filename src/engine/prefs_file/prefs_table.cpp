/*
 * Look-ups and writes share one path: lookup tries a small ring of recently found entries, then
 * the hash map, and remembers what the map found. The typed readers turn that entry into a
 * pointer, or null when it holds the other kind. The setters use the same entry to decide between
 * inserting, overwriting and reporting no change. The ring holds raw pointers to map nodes, so it
 * must be forgotten whenever nodes are erased.
 */
#include "engine/prefs_file/prefs_table.hpp"

#include <algorithm>

namespace ga::prefs_file {

PrefsTable::Entry* PrefsTable::Recent::find(std::string_view key) const {
    for (Entry* e : entries_) {
        if (e != nullptr && std::string_view(e->first) == key) return e;
    }
    return nullptr;
}

// Overwrites the oldest slot once the ring is full: with 8 slots, the ninth entry replaces the
// first. lookup calls this after find has missed, so no entry sits in two slots.
void PrefsTable::Recent::remember(Entry* e) {
    entries_[next_] = e;
    next_ = (next_ + 1) % entries_.size();
}

void PrefsTable::Recent::forget() {
    entries_.fill(nullptr);
    next_ = 0;
}

// Null when the key is absent. The entry may be written through by the
// non-const members only.
PrefsTable::Entry* PrefsTable::lookup(std::string_view key) const {
    if (Entry* e = recent_.find(key)) return e;
    // The cast gives the setters a writable entry from this const function. A missing key is not
    // remembered, so asking for it again hashes again.
    const auto it = const_cast<Entries&>(entries_).find(key);
    if (it == entries_.end()) return nullptr;
    recent_.remember(&*it);
    return &*it;
}

const std::int32_t* PrefsTable::find_int(std::string_view key) const {
    const Entry* e = lookup(key);
    return e == nullptr ? nullptr : std::get_if<std::int32_t>(&e->second);
}

const std::string* PrefsTable::find_text(std::string_view key) const {
    const Entry* e = lookup(key);
    return e == nullptr ? nullptr : std::get_if<std::string>(&e->second);
}

Prefs::Kind PrefsTable::kind_of(std::string_view key) const {
    const Entry* e = lookup(key);
    if (e == nullptr) return Prefs::Kind::absent;
    return std::holds_alternative<std::int32_t>(e->second) ? Prefs::Kind::integer : Prefs::Kind::text;
}

bool PrefsTable::set_int(std::string_view key, std::int32_t value) {
    Entry* e = lookup(key);
    if (e == nullptr) {
        entries_.emplace(std::string(key), value);
        return true;
    }
    // The kind counts as well as the value: a key holding the text "5" does change when set to the
    // integer 5.
    if (const auto* old = std::get_if<std::int32_t>(&e->second); old != nullptr && *old == value) return false;
    e->second = value;
    return true;
}

bool PrefsTable::set_text(std::string_view key, std::string_view value) {
    Entry* e = lookup(key);
    if (e == nullptr) {
        entries_.emplace(std::string(key), std::string(value));
        return true;
    }
    if (auto* old = std::get_if<std::string>(&e->second); old != nullptr) {
        if (*old == value) return false;
        old->assign(value);  // reuses the buffer of a text that changes every frame
        return true;
    }
    e->second = std::string(value);
    return true;
}

// Keys are unique, so the unstable sort still has one possible result. Bytes compare as unsigned,
// which puts 0x80 after 0x7f.
std::vector<std::pair<const std::string*, const PrefsValue*>> PrefsTable::sorted() const {
    std::vector<std::pair<const std::string*, const PrefsValue*>> out;
    out.reserve(entries_.size());
    for (const auto& [key, value] : entries_) out.emplace_back(&key, &value);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return out;
}

}  // namespace ga::prefs_file
