/*
 * Turns parsed JSON values into checked numbers, strings and arrays, throwing a FieldError through
 * fail() at the first problem. The free read functions check type and range; ObjectReader looks a
 * key up, records it as read and passes the value to them with its full path. Call finish() after
 * the last read, since a key not looked up by then is reported as unknown.
 */
#include "engine/audio_openal/json_fields.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ga::audio::detail {

// FieldError does not derive from std::exception, so a handler has to catch that type itself.
void fail(std::string field, std::string message) { throw FieldError{std::move(field), std::move(message)}; }

// Each result is worded to follow "got", hence the articles; a discarded value leaves the switch
// and reads as "nothing".
const char* json_type_name(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::binary: return "binary data";
        case nlohmann::json::value_t::discarded: break;
    }
    return "nothing";
}

// An empty parent adds no leading dot: "" and "layers" give "layers", while "layers[2]" and "gain"
// give "layers[2].gain".
std::string join_path(std::string_view parent, std::string_view key) {
    std::string out(parent);
    if (!out.empty()) {
        out += '.';
    }
    out += key;
    return out;
}

std::string index_path(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

std::string format_number(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    // to_chars writes no terminating zero; the length comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double read_number(const nlohmann::json& value, const std::string& field, Range range) {
    if (!value.is_number()) {
        fail(field, std::string("expected a number, got ") + json_type_name(value));
    }
    const double number = value.get<double>();
    // NaN compares false with both bounds, so the range test alone would let it pass.
    if (!std::isfinite(number) || number < range.lo || number > range.hi) {
        fail(field, "must be from " + format_number(range.lo) + " to " + format_number(range.hi) + ", got " +
                        format_number(number));
    }
    return number;
}

// Works through double, so 3.0 is accepted as 3 and 2.5 is refused. The range must lie within int,
// or the final cast would be undefined.
int read_integer(const nlohmann::json& value, const std::string& field, Range range) {
    const double number = read_number(value, field, range);
    if (number != std::floor(number)) {
        fail(field, "expected a whole number, got " + format_number(number));
    }
    return static_cast<int>(number);
}

// The result refers to the string inside `value`, so it is valid only while that JSON value lives
// unchanged.
const std::string& read_text(const nlohmann::json& value, const std::string& field) {
    if (!value.is_string()) {
        fail(field, std::string("expected a string, got ") + json_type_name(value));
    }
    return value.get_ref<const std::string&>();
}

const nlohmann::json::array_t& read_array(const nlohmann::json& value, const std::string& field) {
    if (!value.is_array()) {
        fail(field, std::string("expected an array, got ") + json_type_name(value));
    }
    return value.get_ref<const nlohmann::json::array_t&>();
}

ObjectReader::ObjectReader(const nlohmann::json& value, std::string path) : object_(value), path_(std::move(path)) {
    if (!object_.is_object()) {
        // The parameter `path` has been moved from by now, so the message has to use path_.
        fail(path_, std::string("expected an object, got ") + json_type_name(object_));
    }
}

// Does not mark the key as read: a key that is only tested here still fails finish().
bool ObjectReader::has(std::string_view key) const { return object_.contains(std::string(key)); }

// A key holding null counts as present, so number_or() and integer_or() refuse it with "got null"
// instead of using the fallback.
const nlohmann::json* ObjectReader::optional(std::string_view key) {
    const auto found = object_.find(std::string(key));
    if (found == object_.end()) {
        return nullptr;
    }
    read_.emplace_back(key);
    return &*found;
}

const nlohmann::json& ObjectReader::required(std::string_view key) {
    const nlohmann::json* value = optional(key);
    if (value == nullptr) {
        fail(field(key), "missing (required)");
    }
    return *value;
}

double ObjectReader::number(std::string_view key, Range range) { return read_number(required(key), field(key), range); }

double ObjectReader::number_or(std::string_view key, double fallback, Range range) {
    const nlohmann::json* value = optional(key);
    return value == nullptr ? fallback : read_number(*value, field(key), range);
}

int ObjectReader::integer(std::string_view key, Range range) { return read_integer(required(key), field(key), range); }

int ObjectReader::integer_or(std::string_view key, int fallback, Range range) {
    const nlohmann::json* value = optional(key);
    return value == nullptr ? fallback : read_integer(*value, field(key), range);
}

std::string ObjectReader::text(std::string_view key) { return read_text(required(key), field(key)); }

void ObjectReader::finish() const {
    for (const auto& [key, value] : object_.items()) {
        if (std::find(read_.begin(), read_.end(), key) == read_.end()) {
            fail(field(key), "unknown field");
        }
    }
}

}  // namespace ga::audio::detail
