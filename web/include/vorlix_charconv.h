// The conversions behind web/include/charconv's float and double forms of
// from_chars and to_chars (see there), apart so that the desktop tests can
// compile them too (the desktop's library has its own std forms).
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
namespace vorlix_web {

template <class T>
from_chars_result fromChars(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool bad = p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r') ||
                     (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
    if (bad) return {first, errc::invalid_argument};
    const string text(first, last);  // strto* need the terminating zero
    char* end = nullptr;
    errno = 0;
    const T v = sizeof(T) == sizeof(float) ? T(strtof(text.c_str(), &end)) : T(strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE && (isinf(v) || v == 0)) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc{}};
}

// The shortest text that reads back as `value`, as the plain std::to_chars
// writes it: the fewest significant digits that round-trip, then fixed
// notation unless scientific is shorter ("30", "12.5", "0.001", "1e+20",
// "1.5e-07"); "inf", "-inf", "nan".
template <class T>
to_chars_result toChars(char* first, char* last, T value, int maxDigits) {
    char buf[400];
    int n = 0;
    if (isnan(value) || isinf(value) || value == 0) {
        n = snprintf(buf, sizeof buf, "%g", double(value));
    } else {
        // Scientific with the fewest digits that read back: d.ddde+XX.
        char sci[64];
        int digits = 1;
        for (; digits <= maxDigits; ++digits) {
            snprintf(sci, sizeof sci, "%.*e", digits - 1, double(value));
            const T back = sizeof(T) == sizeof(float) ? T(strtof(sci, nullptr)) : T(strtod(sci, nullptr));
            if (back == value) break;
        }
        if (digits > maxDigits) digits = maxDigits;
        const int sciLen = snprintf(sci, sizeof sci, "%.*e", digits - 1, double(value));
        // The same digits in fixed notation.
        const char* e = strchr(sci, 'e');
        const int exponent = atoi(e + 1);
        string mantissa;
        for (const char* p = sci; p != e; ++p)
            if (*p >= '0' && *p <= '9') mantissa += *p;
        string fixed = value < 0 ? "-" : "";
        if (exponent < 0) {
            fixed += "0." + string(size_t(-exponent - 1), '0') + mantissa;
        } else if (size_t(exponent) + 1 >= mantissa.size()) {
            // A whole number (at this size the nearest value to one is one):
            // its exact digits, which are as long and nearer than zeros.
            char whole[400];
            snprintf(whole, sizeof whole, "%.0f", double(value));
            fixed = whole;
        } else {
            fixed += mantissa.substr(0, size_t(exponent) + 1) + "." + mantissa.substr(size_t(exponent) + 1);
        }
        if (int(fixed.size()) <= sciLen) {
            n = int(fixed.size());
            memcpy(buf, fixed.data(), fixed.size());
        } else {
            n = sciLen;
            memcpy(buf, sci, size_t(sciLen));
        }
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    memcpy(first, buf, size_t(n));
    return {first + n, errc{}};
}

}  // namespace vorlix_web

}  // namespace std
