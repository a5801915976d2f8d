#pragma once
// The few C++20 library pieces an older standard library (the libc++ 13 the
// web build's toolchain ships) lacks: <coroutine>, std::bit_cast and the
// shortest round-trip floating-point std::to_chars / std::from_chars.
//
// The web build force-includes this header into every translation unit, so
// no source file names it; where the library has the real thing, nothing of
// it reaches namespace std. The fallbacks live in ga::compat either way, so the
// native tests check them against the native library's own results.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <version>

namespace ga::compat {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace detail {

// The shortest decimal digits that read back as `value` (of type T), as
// printf's %e gives them: "d.ddde[+-]xx". Returns the digit count used.
template <class T>
int shortest_scientific(T value, char* out, int size) {
    constexpr int max_digits = std::is_same_v<T, float> ? 9 : 17;
    int precision = 0;
    for (; precision < max_digits - 1; ++precision) {
        std::snprintf(out, static_cast<std::size_t>(size), "%.*e", precision, static_cast<double>(value));
        T back;
        if constexpr (std::is_same_v<T, float>) {
            back = std::strtof(out, nullptr);
        } else {
            back = std::strtod(out, nullptr);
        }
        if (back == value) return precision + 1;
    }
    std::snprintf(out, static_cast<std::size_t>(size), "%.*e", precision, static_cast<double>(value));
    return precision + 1;
}

// Builds what std::to_chars(first, last, value) writes: the shortest digits
// that round-trip, in fixed or scientific notation, whichever is shorter
// (fixed on a tie), exponent with at least two digits.
template <class T>
std::to_chars_result shortest_to_chars(char* first, char* last, T value) {
    const auto fits = [&](std::string_view s) -> std::to_chars_result {
        if (static_cast<std::size_t>(last - first) < s.size()) return {last, std::errc::value_too_large};
        std::memcpy(first, s.data(), s.size());
        return {first + s.size(), std::errc{}};
    };
    if (std::isnan(value)) return fits(std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return fits(value < 0 ? "-inf" : "inf");
    if (value == 0) return fits(std::signbit(value) ? "-0" : "0");

    char sci[48];
    shortest_scientific(value, sci, static_cast<int>(sizeof sci));
    // Split "-d.ddde+xx" into sign, digits and exponent.
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[24] = {};
    int nd = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits[nd++] = *p;
    }
    const int exponent = std::atoi(p + 1);

    // Scientific: d[.ddd]e[+-]xx
    char s_form[48];
    std::size_t sn = 0;
    if (negative) s_form[sn++] = '-';
    s_form[sn++] = digits[0];
    if (nd > 1) {
        s_form[sn++] = '.';
        for (int i = 1; i < nd; ++i) s_form[sn++] = digits[i];
    }
    sn += static_cast<std::size_t>(std::snprintf(s_form + sn, sizeof s_form - sn, "e%c%02d", exponent < 0 ? '-' : '+',
                                                 exponent < 0 ? -exponent : exponent));

    // Fixed: the same digits placed around the decimal point.
    char f_form[400];
    std::size_t fn = 0;
    if (negative) f_form[fn++] = '-';
    if (exponent < 0) {
        f_form[fn++] = '0';
        f_form[fn++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) f_form[fn++] = '0';
        for (int i = 0; i < nd; ++i) f_form[fn++] = digits[i];
    } else if (exponent >= nd - 1) {
        // A whole number: fixed notation spells it out exactly, as %.0f does,
        // even past the digits that identify it (2^62 is 4611686018427387904).
        fn += static_cast<std::size_t>(
            std::snprintf(f_form + fn, sizeof f_form - fn, "%.0f", static_cast<double>(negative ? -value : value)));
    } else {
        for (int i = 0; i < nd; ++i) {
            if (i == exponent + 1) f_form[fn++] = '.';
            f_form[fn++] = digits[i];
        }
    }

    return fn <= sn ? fits(std::string_view(f_form, fn)) : fits(std::string_view(s_form, sn));
}

// The span std::from_chars (general format) would read: [-]digits[.digits]
// [e[+-]digits], or inf / infinity / nan[(chars)]; no leading space or '+'.
inline const char* float_text_end(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    const auto word = [&](const char* at, std::string_view w) {
        if (static_cast<std::size_t>(last - at) < w.size()) return false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (lower(at[i]) != w[i]) return false;
        }
        return true;
    };
    if (word(p, "infinity")) return p + 8;
    if (word(p, "inf")) return p + 3;
    if (word(p, "nan")) {
        const char* q = p + 3;
        if (q != last && *q == '(') {
            const char* r = q + 1;
            while (r != last && (is_digit(*r) || (lower(*r) >= 'a' && lower(*r) <= 'z') || *r == '_')) ++r;
            if (r != last && *r == ')') return r + 1;
        }
        return q;
    }
    const char* mantissa = p;
    while (p != last && is_digit(*p)) ++p;
    bool any = p != mantissa;
    if (p != last && *p == '.') {
        const char* frac = ++p;
        while (p != last && is_digit(*p)) ++p;
        any = any || p != frac;
    }
    if (!any) return first;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* digits = q;
        while (q != last && is_digit(*q)) ++q;
        if (q != digits) p = q;
    }
    return p;
}

template <class T>
std::from_chars_result float_from_chars(const char* first, const char* last, T& value) {
    const char* end = float_text_end(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    char text[512];
    const auto n = static_cast<std::size_t>(end - first);
    if (n >= sizeof text) return {first, std::errc::invalid_argument};
    std::memcpy(text, first, n);
    text[n] = '\0';
    errno = 0;
    T parsed;
    if constexpr (std::is_same_v<T, float>) {
        parsed = std::strtof(text, nullptr);
    } else {
        parsed = std::strtod(text, nullptr);
    }
    // strtod flags subnormal results too; only a value lost to zero or
    // infinity is out of range for from_chars.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc{}};
}

}  // namespace detail

inline std::to_chars_result to_chars(char* first, char* last, double value) {
    return detail::shortest_to_chars(first, last, value);
}
inline std::to_chars_result to_chars(char* first, char* last, float value) {
    return detail::shortest_to_chars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
    return detail::float_from_chars(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
    return detail::float_from_chars(first, last, value);
}

}  // namespace ga::compat

// Only where the standard library lacks them.
#if __has_include(<coroutine>)
#include <coroutine>
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
#if !defined(__cpp_lib_bit_cast)
using ga::compat::bit_cast;
#endif
#if !defined(__cpp_lib_to_chars)
using ga::compat::from_chars;
using ga::compat::to_chars;
#endif
}  // namespace std

#endif
