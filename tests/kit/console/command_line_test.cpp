// Splitting of typed command lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands/command_line.h"

namespace {

using Kestrova::CommandLineToken;

struct TokenizerCase {
    const char* line;
    bool allowOpenQuote;
    bool result;
    std::vector<std::string> words;
};

std::vector<std::string> texts(const Kestrova::vector<CommandLineToken>& tokens) {
    std::vector<std::string> out;
    for (const CommandLineToken& token : tokens) out.emplace_back(token.text.c_str(), token.text.size());
    return out;
}

TEST(TokenizeCommandLine, SplitsQuotesAndEscapesAsTyped) {
    const TokenizerCase cases[] = {
        {"", false, true, {}},
        {" \t  ", false, true, {}},
        {"sys version", false, true, {"sys", "version"}},
        {"  image   info\tlogo ", false, true, {"image", "info", "logo"}},
        // A quoted part inside a word joins the word.
        {"ab\"c d\"e", false, true, {"abc de"}},
        {"say \"a b\" 'c d'x", false, true, {"say", "a b", "c dx"}},
        {"\"\"", false, true, {""}},
        // The other kind of quote is literal inside quotes.
        {"\"it's\" 'say \"hi\"'", false, true, {"it's", "say \"hi\""}},
        // Escapes work only inside quotes, and only before the open quote or a backslash.
        {"\"a\\\"b\"", false, true, {"a\"b"}},
        {"\"a\\\\b\"", false, true, {"a\\b"}},
        {"\"a\\nb\"", false, true, {"a\\nb"}},
        {"'a\\\"b'", false, true, {"a\\\"b"}},
        {"C:\\dir\\file", false, true, {"C:\\dir\\file"}},
        {"a\\\"b\"", false, true, {"a\\b"}},
        // An unclosed quote is refused unless allowed; the open word is kept either way.
        {"say \"hello wor", false, false, {"say", "hello wor"}},
        {"say \"hello wor", true, true, {"say", "hello wor"}},
        {"say 'x", true, true, {"say", "x"}},
    };
    for (const TokenizerCase& c : cases) {
        SCOPED_TRACE(c.line);
        Kestrova::vector<CommandLineToken> tokens;
        EXPECT_EQ(Kestrova::tokenizeCommandLine(c.line, tokens, c.allowOpenQuote), c.result);
        EXPECT_EQ(texts(tokens), c.words);
    }
}

TEST(TokenizeCommandLine, ReportsWhereEachWordStartsAndStops) {
    Kestrova::vector<CommandLineToken> tokens;
    ASSERT_TRUE(Kestrova::tokenizeCommandLine("  ab \"c d\"e  f", tokens, false));
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].start, 2u);
    EXPECT_EQ(tokens[0].end, 4u);
    EXPECT_EQ(tokens[1].start, 5u);
    EXPECT_EQ(tokens[1].end, 11u);
    EXPECT_EQ(tokens[2].start, 13u);
    EXPECT_EQ(tokens[2].end, 14u);
}

TEST(TokenizeCommandLine, EmptiesTheOutputFirst) {
    Kestrova::vector<CommandLineToken> tokens;
    Kestrova::tokenizeCommandLine("one two", tokens, false);
    Kestrova::tokenizeCommandLine("three", tokens, false);
    EXPECT_EQ(texts(tokens), std::vector<std::string>{"three"});
}

}  // namespace
