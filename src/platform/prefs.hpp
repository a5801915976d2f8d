// The preference store: integer and text values by key, kept between runs.
//
// Reads never fail: an absent key gives the fallback. Writes are synchronous
// for the caller; the backend decides when they reach the disk (the file
// store: by the end of the frame in which they were made).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ga {

class Prefs {
public:
    enum class Kind { absent, integer, text };

    virtual ~Prefs() = default;

    virtual std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    // Text values are byte strings: any bytes but NUL round-trip unchanged.
    virtual std::string get_string(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;

    // What is stored under the key, for tools that print the store.
    virtual Kind kind_of(std::string_view key) const = 0;
};

}  // namespace ga
