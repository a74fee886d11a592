/*
 * Checks the small free helpers: byte sizes as text, audio kinds by extension, anchored positions,
 * error names and the fatal error exit. The error name tests read the public headers from the
 * source tree, so adding a code there without a name makes them fail.
 */
#include <Kestrova/Errors.h>
#include <Kestrova/Position.h>
#include <Kestrova/Routines.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

using namespace Kestrova;

TEST(Routines, FormatByteSize) {
    struct Case {
        int64_t bytes;
        bool decimals;
        const char* text;
    } cases[] = {
        {0, true, "0 B"},
        {512, true, "512 B"},
        {1023, true, "1023 B"},
        {1536, true, "1.50 KB"},
        {1536, false, "1 KB"},
        {-2048, true, "-2.00 KB"},
        {-2048, false, "-2 KB"},
        {5LL << 20, true, "5.00 MB"},
        {3LL << 30, false, "3 GB"},
        {1LL << 50, true, "1024.00 TB"},
    };
    // Without decimals the value is cut, not rounded: 1536 / 1024 is 1.5 and gives "1 KB". TB is
    // the largest unit, so 2 to the power of 50 bytes comes out as "1024.00 TB".
    for (const Case& c : cases) {
        char out[32];
        formatByteSize(c.bytes, out, sizeof out, c.decimals);
        EXPECT_STREQ(out, c.text) << c.bytes;
    }
    // Four bytes hold three characters and the closing zero, so "1.50 KB" is cut to "1.5" and not
    // written past the end.
    char tiny[4];
    formatByteSize(1536, tiny, sizeof tiny, true);
    EXPECT_STREQ(tiny, "1.5");
}

TEST(Routines, AudioKindFromExtension) {
    struct Case {
        const char* extension;
        int kind;
    } cases[] = {
        {"WAV", 1}, {"aiff", 1}, {"voc", 1},  {"MOD", 2},  {"S3M", 2}, {"669", 2},  {"masi16", 2},
        {"xmf", 2}, {"ogg", 3},  {"OGG", 3},  {"mp3", 4},  {"FLAC", 5}, {"opus", 6}, {"", 6},
        {"mo", 6},  {"wave", 6},
    };
    // Case does not matter, but the whole extension has to match: "mo" and "wave" are not taken
    // for "mod" and "wav" and get 6, as the empty one does.
    for (const Case& c : cases) EXPECT_EQ(audioKindFromExtension(c.extension), c.kind) << c.extension;
}

TEST(Routines, PositionResolve) {
    struct Case {
        float value;
        uint32_t anchor;
        float expected;
    } cases[] = {
        {10, Position::ABSOLUTE, 10}, {10, Position::CENTER, 110}, {-5, Position::RIGHT, 195},
        {-5, Position::BOTTOM, 195},  {7, Position::LEFT, 7},      {7, Position::TOP, 7},
        {7, 0x12345678, 7},
    };
    // The expected values fit an extent of 100 inside a space of 300: centred, 10 + (300 - 100) /
    // 2 = 110; from the right or bottom, 300 - 100 - 5 = 195. An unknown anchor leaves the value
    // as it is.
    for (const Case& c : cases) EXPECT_FLOAT_EQ((Position{c.value, c.anchor}.resolve(100, 300)), c.expected);
}

// Every code the public header names reads back under that name (the console's failure line
// prints it); a code it does not name stays "Unknown".
TEST(Routines, ErrorStringsAreTheNamesOfErrorsH) {
    std::ifstream header(std::string(KESTROVA_TEST_DATA) + "/../../kit/include/Kestrova/Errors.h");
    ASSERT_TRUE(header.good());
    // Matches lines such as "EC_NAME = -12," and keeps the name and the number. A code without an
    // explicit number or a comma after it is passed over.
    const std::regex named(R"(^\s*(EC_[A-Z0-9_]+)\s*=\s*(-?[0-9]+),)");
    int names = 0;
    for (std::string line; std::getline(header, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, named)) continue;
        EXPECT_EQ(getErrorString(std::stoi(match[2].str())), match[1].str()) << line;
        ++names;
    }
    // If the pattern ever stopped matching the header's layout, the loop would check nothing and
    // still pass; this makes it fail.
    EXPECT_GT(names, 0);
    EXPECT_STREQ(getErrorString(EC_REFUSED), "EC_REFUSED");
    EXPECT_STREQ(getErrorString(-2294), "EC_PICTURE_FORMAT_FILE");
    EXPECT_STREQ(getErrorString(-2), "Unknown");
}

// Every code a public header's comments give a caller has a name in Errors.h, so that the
// console's failure line and a caller's log say more than a number.
TEST(Routines, EveryCodeThePublicHeadersListHasAName) {
    const std::filesystem::path headers = std::filesystem::path(KESTROVA_TEST_DATA) / "../../kit/include/Kestrova";
    ASSERT_TRUE(std::filesystem::is_directory(headers));
    // A minus sign, not after a word, a digit or a point, before three or four digits.
    const std::regex code(R"((^|[^\w.])-([0-9]{3,4})\b)");
    int codes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(headers)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream header(entry.path());
        int lineNumber = 0;
        for (std::string line; std::getline(header, line);) {
            ++lineNumber;
            const size_t comment = line.find("//");
            if (comment == std::string::npos) continue;
            // Only the text from "//" onward is searched, so negative numbers in the code itself
            // are not taken for error codes.
            const std::string text = line.substr(comment);
            for (auto at = std::sregex_iterator(text.begin(), text.end(), code); at != std::sregex_iterator(); ++at) {
                // The minus sign lies outside the captured group, so it is put back here.
                const int listed = -std::stoi((*at)[2].str());
                EXPECT_STRNE(getErrorString(listed), "Unknown")
                    << listed << " in " << entry.path().filename().string() << ":" << lineNumber;
                ++codes;
            }
        }
    }
    EXPECT_GT(codes, 0);
}

TEST(Routines, SmallTexts) {
    string cpu = getCpuName();
    // An empty name is accepted; front and back need at least one character.
    if (!cpu.empty()) {
        EXPECT_NE(cpu.front(), ' ');
        EXPECT_NE(cpu.back(), ' ');
    }
}

class FatalError : public testing::Test {
protected:
    // In this style the child starts the test program anew instead of going on from a fork, so
    // threads already running in the parent cannot disturb it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The message box cannot be shown headless and must not hold the exit up.
TEST_F(FatalError, WritesTheMessageBetweenRulesAndExitsWithOne) {
    // The expected output is a regular expression, hence the escaped asterisks: a rule is exactly
    // 48 of them in a row.
    const char* rule = "\\*{48}";
    std::string plain = std::string("\n") + rule + "\nFATAL ERROR: Out of memory for Main allocation\\.\n" + rule + "\n\n";
    EXPECT_EXIT(fatalError("Out of memory for Main allocation."), testing::ExitedWithCode(1), plain);
    // With a file and a line given, the location goes between the message and the closing rule.
    EXPECT_EXIT(fatalError("broken", "archive.cpp", 42), testing::ExitedWithCode(1),
                "FATAL ERROR: broken\n\nLocation: archive\\.cpp:42\n\\*{48}\n");
}

TEST_F(FatalError, LongMessagesAreCutTo1023Characters) {
    // The pattern runs from the heading to the end of the line, so one "x" more or less than 1010
    // would fail.
    std::string message(2000, 'x');
    // "FATAL ERROR: " takes 13 of the 1023 characters.
    EXPECT_EXIT(fatalError(message.c_str()), testing::ExitedWithCode(1), "FATAL ERROR: x{1010}\n\\*{48}\n");
}
