/*
 * Pins the conversions between text and numbers, plus rounding, letter case, bounded copying and
 * splitting. The tables concentrate on edges: wrapping, signed zeros, NaN kinds, exact ties and
 * length limits. Printing and parsing are also run against each other, since the shortest float
 * text must read back as the same value. Integer parsing returns just a value, so bad text and a
 * real zero look alike, while float parsing reports success separately.
 */
#include "tool_fixture.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

using Kestrova::string;
using Kestrova::vector;

using TextNumbers = ToolTest;

// Only a leading minus is understood; a plus or a space already ends the number, giving 0. Larger
// values wrap modulo 2 to the power of 32, so 4294967297 becomes 1 and 2147483648 becomes INT_MIN.
TEST_F(TextNumbers, DecimalParsingStopsAtFirstNonDigitAndWraps) {
    struct Case { const char* text; int value; } cases[] = {
        {"0", 0}, {"42", 42}, {"-42", -42}, {"12ab", 12}, {"abc", 0}, {"", 0}, {"-", 0},
        {"+5", 0}, {" 5", 0}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", INT_MIN}, {"4294967297", 1}, {"4294967295", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(tool().strDecToInt(c.text), c.value) << c.text;
}

// Unlike decimal parsing, trailing text voids the whole result: "0x1G" is 0, not 1. Leading zeros
// do not count towards the 32-bit limit, so "#00000000ff" is 255, while nine significant digits
// give 0. Eight digits fill the sign bit too, which makes "FFFFFFFF" -1.
TEST_F(TextNumbers, HexParsingTakesOnePrefixAndRejectsOverflowOrTrailingText) {
    struct Case { const char* text; int value; } cases[] = {
        {"ff", 255}, {"0xff", 255}, {"0XFF", 255}, {"#ff", 255}, {"FFFFFFFF", -1}, {"#ffffffff", -1},
        {"0x", 0}, {"#", 0}, {"", 0}, {"0x1G", 0}, {"1 ", 0}, {"#00000000ff", 255},
        {"123456789", 0}, {"0x100000000", 0}, {"#0x10", 0}, {"0x#10", 0}, {"7fffffff", INT_MAX},
        {"80000000", INT_MIN}, {"0", 0}, {"-1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(tool().strHexToInt(c.text), c.value) << c.text;
}

TEST_F(TextNumbers, FloatParsingNeedsTheWholeTextButKeepsThePartialValue) {
    struct Case { const char* text; bool ok; float value; } cases[] = {
        {"1.5", true, 1.5f}, {"-0.25", true, -0.25f}, {"1e3", true, 1000.f}, {"2.5E-1", true, 0.25f},
        {".5", true, 0.5f}, {"1.5x", false, 1.5f}, {"3 ", false, 3.f},
        {"inf", true, INFINITY}, {"-infinity", true, -INFINITY},
    };
    for (const auto& c : cases) {
        // A value that no case expects, so an output left unwritten is noticed.
        float out = -7.f;
        EXPECT_EQ(tool().strToFloat(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    float nan = 0.f;
    EXPECT_TRUE(tool().strToFloat("nan", nan));
    EXPECT_TRUE(std::isnan(nan));
    for (const char* rejected : {"", "+1", " 1", "0x10", "abc", "1e999"}) {
        float out = -7.f;
        EXPECT_FALSE(tool().strToFloat(rejected, out)) << rejected;
        // The leading 0 of "0x10" can be read as a number before the parser stops, as with "1.5x",
        // so its output is not checked.
        if (std::strcmp(rejected, "0x10") != 0) {
            EXPECT_EQ(out, -7.f) << rejected;
        }
    }
}

// With -1 the shortest text that identifies the float is printed, in exponent form from 1e6
// upwards and below 0.0001. Otherwise the count fixes the decimals, and exact ties go to the even
// digit: 2.5 prints as "2", 3.5 as "4" and 0.125 as "0.12".
TEST_F(TextNumbers, FloatPrintingShortestAndFixed) {
    struct Case { float value; int decimals; const char* text; } cases[] = {
        {1.0f, -1, "1"}, {0.1f, -1, "0.1"}, {123456.f, -1, "123456"}, {1e6f, -1, "1e+06"},
        {1234567.f, -1, "1.234567e+06"}, {0.0001f, -1, "0.0001"}, {1e-05f, -1, "1e-05"},
        {0.f, -1, "0"}, {-0.f, -1, "-0"}, {-1.5f, -1, "-1.5"}, {100.f, -1, "100"},
        {3.4e38f, -1, "3.4e+38"}, {1.17549435e-38f, -1, "1.1754944e-38"}, {16777216.f, -1, "1.6777216e+07"},
        {0.1f, 3, "0.100"}, {0.1f, 10, "0.1000000015"}, {2.5f, 0, "2"}, {3.5f, 0, "4"}, {0.125f, 2, "0.12"},
        {0.375f, 2, "0.38"}, {-0.f, 2, "-0.00"}, {-2.5f, 0, "-2"}, {1.f, 0, "1"}, {123.456f, 1, "123.5"},
    };
    for (const auto& c : cases) {
        string out;
        EXPECT_TRUE(tool().floatToStr(c.value, out, c.decimals)) << c.text;
        EXPECT_EQ(out, c.text);
    }
}

TEST_F(TextNumbers, FloatPrintingSpellsSpecialValues) {
    // Copying the bits keeps the exact NaN pattern, which a numeric conversion would not.
    auto fromBits = [](uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    };
    // With all exponent bits set, an empty fraction means infinity. The top fraction bit marks a
    // quiet NaN, and without it the text says "snan". Only the negative quiet NaN with no other
    // fraction bits prints as "ind".
    struct Case { uint32_t bits; const char* text; } cases[] = {
        {0x7F800000u, "inf"}, {0xFF800000u, "-inf"}, {0x7FC00000u, "nan"}, {0xFFC00000u, "-nan(ind)"},
        {0xFFC00001u, "-nan"}, {0x7FC00001u, "nan"}, {0x7F800001u, "nan(snan)"}, {0xFF800001u, "-nan(snan)"},
    };
    for (const auto& c : cases) {
        for (int decimals : {-1, 3}) {
            string out;
            EXPECT_TRUE(tool().floatToStr(fromBits(c.bits), out, decimals));
            EXPECT_EQ(out, c.text) << std::hex << c.bits;
        }
    }
}

// The limit counts sign, digits and point. "1." with 62 decimals is exactly 64 characters, so a
// minus sign leaves room for only 61. The large value fails at 40 decimals because it already has
// 39 digits before the point.
TEST_F(TextNumbers, FloatPrintingFailsBeyondSixtyFourCharactersAndLeavesTheOutput) {
    string out = "kept";
    EXPECT_FALSE(tool().floatToStr(3.4e38f, out, 40));
    EXPECT_FALSE(tool().floatToStr(1.f, out, 63));  // "1." and 63 decimals
    EXPECT_FALSE(tool().floatToStr(1.f, out, 1000000000));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(tool().floatToStr(1.f, out, 62));  // exactly 64 characters
    EXPECT_EQ(out.size(), 64u);
    EXPECT_TRUE(tool().floatToStr(-1.f, out, 61));
    EXPECT_EQ(out.size(), 64u);
    EXPECT_FALSE(tool().floatToStr(-1.f, out, 62));
}

TEST_F(TextNumbers, FloatPrintingShortestTextReadsBackExactly) {
    // Includes the smallest denormal float and values just below the points where printing changes
    // between plain and exponent form.
    for (float value : {0.3f, 1.f / 3.f, 2.71828182f, 6.02e23f, 1.4e-45f, 9.99999e-5f, 999999.94f}) {
        string text;
        float back = 0.f;
        ASSERT_TRUE(tool().floatToStr(value, text, -1));
        ASSERT_TRUE(tool().strToFloat(text, back)) << text;
        EXPECT_EQ(back, value) << text;
    }
}

// Hex shows the 32-bit two's complement pattern in lower case, without prefix or padding, so -1 is
// "ffffffff". The output is reused between calls and must be replaced, not appended to.
TEST_F(TextNumbers, IntegerPrinting) {
    string out;
    struct Case { int value; const char* dec; const char* hex; } cases[] = {
        {0, "0", "0"}, {255, "255", "ff"}, {-1, "-1", "ffffffff"}, {INT_MIN, "-2147483648", "80000000"},
        {INT_MAX, "2147483647", "7fffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(tool().intToStrDec(c.value, out));
        EXPECT_EQ(out, c.dec);
        EXPECT_TRUE(tool().intToStrHex(c.value, out));
        EXPECT_EQ(out, c.hex);
    }
}

TEST_F(TextNumbers, RoundingHalfAwayFromZero) {
    // 8388609 is 2 to the power of 23 plus 1, where floats are one apart. Adding 0.5 would land on
    // a tie and round to 8388610, so whole numbers of this size must pass through untouched.
    struct Case { double value; double rounded; } cases[] = {
        {2.5, 3}, {-2.5, -3}, {0.5, 1}, {-0.5, -1}, {1.4, 1}, {-1.6, -2}, {0.49999997, 0}, {8388609, 8388609},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool().round(c.value), c.rounded) << c.value;
        EXPECT_EQ(tool().round(static_cast<float>(c.value)), static_cast<float>(c.rounded)) << c.value;
    }
    // The largest float below one half must not be pushed up by adding 0.5 first.
    EXPECT_EQ(tool().round(std::nextafter(0.5f, 0.f)), 0.f);
    EXPECT_EQ(tool().round(std::nextafter(0.5, 0.0)), 0.0);
    for (double zeroish : {0.0, -0.0, -0.4}) {
        // An equality check cannot tell -0 from 0, so the sign bit is read instead. Even an input
        // of +0.0 comes back as negative zero.
        EXPECT_TRUE(std::signbit(tool().round(zeroish))) << zeroish;
        EXPECT_TRUE(std::signbit(tool().round(static_cast<float>(zeroish)))) << zeroish;
    }
    EXPECT_TRUE(std::isnan(tool().round(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(TextNumbers, CaseInsensitiveCompareAndCaseConversion) {
    EXPECT_TRUE(tool().strCompare("ABC", "abc"));
    EXPECT_TRUE(tool().strCompare("", ""));
    EXPECT_FALSE(tool().strCompare("abc", "abcd"));
    EXPECT_FALSE(tool().strCompare("abc", "abd"));
    string text = "MiXeD 1-z";
    EXPECT_TRUE(tool().strToLowerCase(text));
    EXPECT_EQ(text, "mixed 1-z");
    EXPECT_TRUE(tool().strToUpperCase(text));
    EXPECT_EQ(text, "MIXED 1-Z");
}

// The size includes the terminator, so four bytes hold "abc", and cutting the text still counts as
// success. A null source fails but empties the buffer; a size of 0 fails without writing.
TEST_F(TextNumbers, BoundedCopy) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(tool().szCopy(buffer, "abcdef", sizeof(buffer)));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(tool().szCopy(buffer, "", sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
    // Refilled so the next check can tell whether the call wrote a terminator.
    buffer[0] = 'x';
    EXPECT_FALSE(tool().szCopy(buffer, nullptr, sizeof(buffer)));
    EXPECT_EQ(buffer[0], 0);
    buffer[0] = 'x';
    EXPECT_FALSE(tool().szCopy(buffer, "a", 0));
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_FALSE(tool().szCopy(nullptr, "a", 4));
}

// There is one piece more than there are separators, empty ones included. Matching runs from left
// to right without overlap, so "---" split at "--" gives an empty piece and "-". An empty
// separator matches nothing and leaves the text whole.
TEST_F(TextNumbers, SplittingKeepsEveryPieceAndAppends) {
    struct Case { const char* text; const char* separator; vector<string> pieces; } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}}, {"x", ",", {"x"}}, {"", ",", {""}}, {"a--b--c", "--", {"a", "b", "c"}},
        {"a-b", "--", {"a-b"}}, {"---", "--", {"", "-"}}, {"ab", "", {"ab"}},
    };
    for (const auto& c : cases) {
        vector<string> out = {"before"};
        EXPECT_TRUE(tool().strTovStr(c.text, c.separator, out));
        vector<string> expected = {"before"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}
