// A small JSON writer for the game's machine-readable output (dumps, runner
// lines, simulation results). Floats print as the shortest text that reads
// back as the same float; texts that are not valid UTF-8 print with U+FFFD in
// place of each bad byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ga {

std::string format_float(float v);
std::string format_double(double v);
void append_json_string(std::string& out, std::string_view bytes);

class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    JsonWriter& key(std::string_view k);
    JsonWriter& value(std::int64_t v);
    JsonWriter& value(std::int32_t v) { return value(static_cast<std::int64_t>(v)); }
    JsonWriter& value(std::uint64_t v);
    JsonWriter& value(float v);
    JsonWriter& value(double v);
    JsonWriter& value(bool v);
    JsonWriter& value(std::string_view v);
    JsonWriter& value(const char* v) { return value(std::string_view(v)); }
    JsonWriter& null();
    // Inserts already formatted JSON.
    JsonWriter& raw(std::string_view json);

    const std::string& str() const { return out_; }

private:
    void before_value();
    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written yet
    bool after_key_ = false;
};

}  // namespace ga
