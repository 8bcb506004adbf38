/*
 * Turns a pattern and its typed arguments into text. One pass from left to right copies literal
 * characters and sends each valid placeholder through the spec step, which formats numbers for d
 * and f and falls back to the plain form otherwise. Inserted text goes straight to the output and
 * is not scanned again, so braces inside an argument stay literal.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sanctuary {

std::string formatNumber(double value, bool asFloat) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // Narrowing first gives the float's own shortest text: 0.1f kept as a double would print as
    // 0.10000000149011612. The shortest form of a double needs at most 24 characters, so the
    // buffer suffices.
    std::to_chars_result r = asFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                     : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

namespace {

std::string plain(const FormatArg& arg) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, double>)
                return formatNumber(v, arg.isFloat);
            else
                return std::to_string(v);
        },
        arg.value);
}

std::string withSpec(const FormatArg& arg, std::string_view spec) {
    if (spec.empty()) return plain(arg);
    char kind = spec[0];
    int digits = 0;
    for (char c : spec.substr(1))
        if (c >= '0' && c <= '9') digits = digits * 10 + (c - '0');
    double number = 0;
    bool isNumber = true;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>)
                isNumber = false;
            else
                number = static_cast<double>(v);
        },
        arg.value);
    // Strings and booleans ignore the spec.
    if (!isNumber) return plain(arg);
    char buffer[64];
    if (kind == 'd' || kind == 'D') {
        // Halves round away from zero, so 2.5 with "d" prints 3.
        long long whole = std::llround(number);
        // The printf width counts the minus sign, so a negative number gets one more: -5 with "d2"
        // uses width 3 and prints "-05".
        std::snprintf(buffer, sizeof buffer, "%0*lld", digits + (whole < 0 ? 1 : 0), whole);
        return buffer;
    }
    if (kind == 'f' || kind == 'F') {
        // A bare "f" means two decimals, while "f0" means none.
        std::snprintf(buffer, sizeof buffer, "%.*f", spec.size() > 1 ? digits : 2, number);
        return buffer;
    }
    return plain(arg);
}

}  // namespace

std::string formatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and no
        // argument is used.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = pattern.substr(i + 1, close - i - 1);
                std::string_view spec;
                if (size_t colon = inner.find(':'); colon != std::string_view::npos) {
                    spec = inner.substr(colon + 1);
                    inner = inner.substr(0, colon);
                }
                size_t index = 0;
                auto [ptr, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), index);
                // The index must fill the whole part before the colon and name an existing
                // argument. Otherwise only the brace is copied below, and the scan goes on with
                // the character after it.
                if (ec == std::errc() && ptr == inner.data() + inner.size() && !inner.empty() && index < args.size()) {
                    out += withSpec(args[index], spec);
                    // Stops on the closing brace; the loop's own increment steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace sanctuary
