// The browser build's float and double to_chars (web/include), compiled here
// on the desktop: it must write what the standard's plain to_chars writes,
// the shortest form that reads back, in fixed notation unless scientific is
// shorter (a mission line reads "> 30% health left", never "3e+01").
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "../web/include/vorlix_charconv.h"

namespace {

template <class T>
std::string shim(T value) {
    char buf[64];
    auto [end, ec] = std::vorlix_web::toChars(buf, buf + sizeof buf, value, sizeof(T) == sizeof(float) ? 9 : 17);
    return ec == std::errc() ? std::string(buf, end) : "<error>";
}

template <class T>
std::string standard(T value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : "<error>";
}

TEST(WebCharconv, ShortestPlainFormAsTheStandardWritesIt) {
    EXPECT_EQ(shim(30.0f), "30");
    EXPECT_EQ(shim(15.0f), "15");
    EXPECT_EQ(shim(12.5f), "12.5");
    for (float f : {30.0f, 15.0f, 12.5f, 0.1f, 100.0f, 1e20f, 1.5e-7f, -42.0f, 123456.0f, 0.001f, 1e-4f, 7e6f,
                    3.14159265f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 0.0f,
                    -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        EXPECT_EQ(shim(f), standard(f)) << standard(f);
    for (double d : {30.0, 0.3, 1.0 / 3, 1e22, 123456789.0, 5e-324, 1.7976931348623157e308, 2.5e-5, -0.5, 1e15,
                     1e16, 1234567890123456789.0})
        EXPECT_EQ(shim(d), standard(d)) << standard(d);
    EXPECT_EQ(shim(std::nanf("")), "nan");
    // Too small a buffer: value_too_large, nothing written past it.
    char small[2];
    EXPECT_EQ(std::vorlix_web::toChars(small, small + 2, 12.5f, 9).ec, std::errc::value_too_large);
}

}  // namespace
