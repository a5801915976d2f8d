// Preferences that live only as long as the object: for tests, and for the
// headless runner when it is told not to touch the player's saved store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs_file/prefs_table.hpp"
#include "platform/prefs.hpp"

namespace ga {

class MemoryPrefs final : public Prefs {
public:
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const override;
    void set_int(std::string_view key, std::int32_t value) override;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const override;
    void set_string(std::string_view key, std::string_view value) override;
    Kind kind_of(std::string_view key) const override;

    // Number of keys held.
    std::size_t size() const { return table_.size(); }
    void clear() { table_.clear(); }

private:
    prefs_file::PrefsTable table_;
};

}  // namespace ga
