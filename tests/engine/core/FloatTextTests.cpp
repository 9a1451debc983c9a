// The engine's own floating-point reading against the standard library's from_chars: the same value, the
// same end and the same error for tricky numbers, malformed text and many random ones, in float and double.
#include "engine/core/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr float kUntouchedFloat = 42.5f;
constexpr double kUntouchedDouble = 42.5;

// Both readings of one text in type T agree bit for bit (a NaN only needs the same sign), end at the same
// place and give the same error; on an error the value stays untouched.
template <typename T>
void ExpectSameAsStandard(const std::string& text) {
    const T untouched = sizeof(T) == sizeof(float) ? T(kUntouchedFloat) : T(kUntouchedDouble);
    T expected = untouched;
    T got = untouched;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto want = std::from_chars(first, last, expected);
    const auto have = engine::PortableFromChars(first, last, got);
    const char* type = sizeof(T) == sizeof(float) ? "float" : "double";
    EXPECT_EQ(static_cast<int>(have.ec), static_cast<int>(want.ec)) << type << " \"" << text << "\"";
    EXPECT_EQ(have.ptr - first, want.ptr - first) << type << " \"" << text << "\"";
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << type << " \"" << text << "\"";
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << type << " \"" << text << "\"";
    } else {
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        EXPECT_EQ(std::bit_cast<Bits>(got), std::bit_cast<Bits>(expected))
            << type << " \"" << text << "\": got " << got << ", from_chars gives " << expected;
    }
}

void ExpectBothTypesSame(const std::string& text) {
    ExpectSameAsStandard<float>(text);
    ExpectSameAsStandard<double>(text);
}

TEST(FloatText, TrickyNumbersReadAsFromCharsReadsThem) {
    std::vector<std::string> texts = {
        // plain and signed zeros
        "0", "-0", "0.0", "-0.000", "000123.4500", "0e999999999999999999999", "-0e-5",
        // short forms, partial exponents
        ".5", "5.", "-.5", "1e", "1e+", "1e-", "1E5", "1e+05", "2.5E-3", "1.5e+3x", "7.25abc", "3..4",
        // decimal fractions with no exact binary form, and ties
        "0.1", "0.2", "0.3", "1.1", "0.7", "9007199254740993", "9007199254740993.0000000001", "16777217",
        "16777216.5", "16777219", "33554435", "1.00000005960464477539062500", "2.2250738585072011e-308",
        "2.2250738585072014e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "5e-324", "3e-324", "2e-324", "1e-400",
        // float's limits: subnormals, the smallest, the largest, just past it
        "1.17549435e-38", "1.1754942e-38", "1.4e-45", "1.401298464324817e-45", "7.006492321624085e-46",
        "7.006492321624086e-46", "7e-46", "1e-45", "1e-46", "1e-50", "3.4028234e38", "3.4028235e38",
        "3.40282356779733661637539395458142568447e38", "340282356779733661637539395458142568448",
        "3.4028236e38", "1e38", "1e39", "-3.5e38",
        // double's largest and just past it
        "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308", "1.8e308", "1e309",
        // long digit strings around halfway points and with a far-away non-zero digit
        "0.1000000000000000055511151231257827021181583404541015625",
        "0.10000000000000000555111512312578270211815834045410156250000000000000000000001",
        "0.100000000000000005551115123125782702118158340454101562499999999999999999999",
        "1.00000000000000011102230246251565404236316680908203125",
        "1.000000000000000111022302462515654042363166809082031250000000000000000000000000001",
        // exponents past any range
        "1e999999999999999999", "1e-99999999999999999999", "-1e999999999999999999",
        // infinities and NaNs
        "inf", "-inf", "INF", "Infinity", "-infinity", "infin", "nan", "-nan", "NaN", "nan()", "nan(abc_12)",
        "nan(", "nan(a b)", "nanx",
        // not numbers: from_chars reads no '+', no white space, no hexadecimal
        "", "-", ".", "-.", "e5", "+1", " 1", "\t1", "x", "0x1p3", "0x10", "i", "-n"};
    // digit strings longer than any number needs: a far-away non-zero digit, overflow, the smallest subnormal
    texts.push_back("1." + std::string(1000, '0') + "1");
    texts.push_back(std::string(400, '9'));
    texts.push_back(std::string(320, '1'));
    texts.push_back("0." + std::string(330, '0') + "4940656458412465441765687928682213723651");
    texts.push_back("4." + std::string(1200, '9') + "e-325");
    for (const std::string& text : texts) ExpectBothTypesSame(text);
}

// The shortest text of a value, its %.17g and %.9g texts, and long exact-ish ones, for random bit patterns.
TEST(FloatText, RandomValuesReadAsFromCharsReadsThem) {
    std::mt19937_64 random(20240101);
    char buffer[128];
    for (int i = 0; i < 3000; ++i) {
        const double d = std::bit_cast<double>(random());
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        for (const double value : {d, static_cast<double>(f)}) {
            if (!std::isfinite(value)) continue;
            const auto shortest = std::to_chars(buffer, buffer + sizeof(buffer), value);
            ExpectBothTypesSame(std::string(buffer, shortest.ptr));
            for (const char* format : {"%.17g", "%.9g", "%.40e", "%.6e"}) {
                std::snprintf(buffer, sizeof(buffer), format, value);
                ExpectBothTypesSame(buffer);
            }
        }
        // Numbers as a person or an exporter writes them: a few digits, a point, an exponent.
        const auto digits = std::to_string(random() % 100000000);
        const int point = static_cast<int>(random() % (digits.size() + 1));
        const std::string number = digits.substr(0, point) + "." + digits.substr(point) + "e" +
                                   std::to_string(static_cast<int>(random() % 100) - 50);
        ExpectBothTypesSame(number);
    }
}

// FromChars reads as PortableFromChars does, whichever of the two paths this library takes.
TEST(FloatText, FromCharsAgreesWithThePortablePath) {
    for (const std::string text : {"0.1", "-2.5e-3", "3.4028236e38", "1e-50", "x", "12abc"}) {
        float a = kUntouchedFloat, b = kUntouchedFloat;
        double c = kUntouchedDouble, d = kUntouchedDouble;
        const auto ra = engine::FromChars(text.data(), text.data() + text.size(), a);
        const auto rb = engine::PortableFromChars(text.data(), text.data() + text.size(), b);
        const auto rc = engine::FromChars(text.data(), text.data() + text.size(), c);
        const auto rd = engine::PortableFromChars(text.data(), text.data() + text.size(), d);
        EXPECT_EQ(ra.ptr, rb.ptr) << text;
        EXPECT_EQ(ra.ec, rb.ec) << text;
        EXPECT_EQ(a, b) << text;
        EXPECT_EQ(rc.ptr, rd.ptr) << text;
        EXPECT_EQ(rc.ec, rd.ec) << text;
        EXPECT_EQ(c, d) << text;
    }
}

}  // namespace
