// Strict reading of JSON objects for clip descriptions: every read names its
// field path ("layers[2].envelope.attack"), wrong types and out-of-range
// values are refused, and keys nobody read are reported as unknown fields.
// Failures throw FieldError, which the description parser turns into one line.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ga::audio::detail {

struct FieldError {
    std::string field;  // empty when the problem is the file as a whole
    std::string message;
};

[[noreturn]] void fail(std::string field, std::string message);

// "number", "string", "array", ... for messages.
const char* json_type_name(const nlohmann::json& value);
std::string join_path(std::string_view parent, std::string_view key);
std::string index_path(std::string_view parent, std::size_t index);
// Shortest text that reads back as the same number, for messages.
std::string format_number(double value);

// An inclusive range of accepted values.
struct Range {
    double lo;
    double hi;
};

// Reads one JSON object. Lives no longer than the JSON value it reads.
class ObjectReader {
public:
    ObjectReader(const nlohmann::json& value, std::string path);

    const std::string& path() const { return path_; }
    std::string field(std::string_view key) const { return join_path(path_, key); }
    bool has(std::string_view key) const;

    // The value under `key`, marked as read; fails when absent.
    const nlohmann::json& required(std::string_view key);
    // The value under `key`, marked as read; nullptr when absent.
    const nlohmann::json* optional(std::string_view key);

    double number(std::string_view key, Range range);
    double number_or(std::string_view key, double fallback, Range range);
    int integer(std::string_view key, Range range);
    int integer_or(std::string_view key, int fallback, Range range);
    std::string text(std::string_view key);

    // Fails naming the first key that was never read.
    void finish() const;

private:
    const nlohmann::json& object_;
    std::string path_;
    std::vector<std::string> read_;
};

double read_number(const nlohmann::json& value, const std::string& field, Range range);
int read_integer(const nlohmann::json& value, const std::string& field, Range range);
const std::string& read_text(const nlohmann::json& value, const std::string& field);
const nlohmann::json::array_t& read_array(const nlohmann::json& value, const std::string& field);

}  // namespace ga::audio::detail
