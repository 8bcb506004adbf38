#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace sanctuary {

// One argument of `format`: booleans print as "True"/"False", floats in their
// shortest round-trip form ("0.5", "1").
struct FormatArg {
    std::variant<int64_t, uint64_t, double, std::string, bool> value;

    FormatArg(bool v) : value(v) {}
    FormatArg(const char* v) : value(std::string(v ? v : "")) {}
    FormatArg(std::string_view v) : value(std::string(v)) {}
    FormatArg(const std::string& v) : value(v) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
    FormatArg(T v) : value(static_cast<int64_t>(v)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
    FormatArg(T v) : value(static_cast<uint64_t>(v)) {}
    FormatArg(float v) : value(static_cast<double>(v)), isFloat(true) {}
    FormatArg(double v) : value(v) {}

    bool isFloat = false;
};

// Fills "{0}"-style placeholders with `args` by index. "{0:d2}" pads an integer
// to two digits, "{0:F2}" prints two decimals. "{{" and "}}" are literal braces.
// A placeholder without an argument stays as written.
std::string formatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

template <class... Args>
std::string format(std::string_view pattern, const Args&... args) {
    return formatArgs(pattern, std::vector<FormatArg>{FormatArg(args)...});
}

// A float or double in its shortest round-trip text.
std::string formatNumber(double value, bool asFloat = false);

}  // namespace sanctuary
