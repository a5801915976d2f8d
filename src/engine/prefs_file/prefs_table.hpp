// The key -> value table behind both preference backends.
//
// A key holds exactly one value of one kind: a write replaces both value and
// kind. Keys and text values are byte strings (any bytes, NUL included,
// though the Prefs interface promises callers only "any bytes but NUL").
// Look-ups take a string_view and never allocate; they are O(1) on average,
// since the game reads counters such as the coin total every frame. The few
// entries found last are compared first (length, then bytes), which spares
// hashing the same handful of keys frame after frame.
//
// Not thread-safe: the engine owns its store on the main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs.hpp"

namespace ga::prefs_file {

using PrefsValue = std::variant<std::int32_t, std::string>;

class PrefsTable {
public:
    // Null when the key is absent or holds the other kind. The pointer stays
    // valid until the next write to this key or until the table dies.
    const std::int32_t* find_int(std::string_view key) const;
    const std::string* find_text(std::string_view key) const;
    Prefs::Kind kind_of(std::string_view key) const;

    // Each returns true when the table changed, false when the key already
    // held exactly this kind and value (the caller then has nothing to save).
    bool set_int(std::string_view key, std::int32_t value);
    bool set_text(std::string_view key, std::string_view value);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        recent_.forget();
        entries_.clear();
    }

    // Every entry in ascending byte order of the key, so that the same
    // contents always serialise to the same bytes. Pointers into the table,
    // valid until its next write.
    std::vector<std::pair<const std::string*, const PrefsValue*>> sorted() const;

    friend bool operator==(const PrefsTable& a, const PrefsTable& b) { return a.entries_ == b.entries_; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Entries = std::unordered_map<std::string, PrefsValue, KeyHash, std::equal_to<>>;
    using Entry = Entries::value_type;

    // Entries of this table found lately. A node keeps its place until it is
    // erased (only clear() erases), whatever is added; a copy or a move
    // starts with none remembered, and so does the table moved from.
    class Recent {
    public:
        Recent() = default;
        Recent(const Recent&) {}
        Recent(Recent&& other) noexcept { other.forget(); }
        Recent& operator=(const Recent&) {
            forget();
            return *this;
        }
        Recent& operator=(Recent&& other) noexcept {
            forget();
            other.forget();
            return *this;
        }
        ~Recent() = default;

        Entry* find(std::string_view key) const;
        void remember(Entry* e);
        void forget();

    private:
        std::array<Entry*, 8> entries_{};
        std::size_t next_ = 0;
    };

    Entry* lookup(std::string_view key) const;

    Entries entries_;
    mutable Recent recent_;
};

}  // namespace ga::prefs_file
