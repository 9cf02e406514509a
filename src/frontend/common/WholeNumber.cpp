/*
 * Turns a text token into a number only when the whole token is one: the standard library converts
 * it, then the place where the conversion stopped is compared with the token's end.
 */
#include "frontend/common/WholeNumber.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace frontend {

bool WholeNumber::Integer(const std::string& token, long long& out) {
    const char* end = token.data() + token.size();
    // from_chars stores what it could read before the end check: "5abc" leaves 5 in `out` and
    // still returns false, so `out` counts only when the result is true.
    auto [p, ec] = std::from_chars(token.data(), end, out);
    return !token.empty() && ec == std::errc() && p == end;
}

bool WholeNumber::Unsigned(const std::string& token, unsigned long long& out) {
    if (token.empty() || token[0] < '0' || token[0] > '9') return false;
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && p == end;
}

bool WholeNumber::Decimal(const std::string& token, double& out) {
    // strtod would take hexadecimal, "inf" and "nan", and leading spaces: allow only what a decimal has.
    if (token.empty() || token.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    // "1e" stops before the "e" and "1e999" overflows to infinity: both are refused, with `out`
    // untouched.
    if (end != token.c_str() + token.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace frontend
