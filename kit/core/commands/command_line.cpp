/*
 * Splits a command line into words with one scan, tracking which quote character is open, if any.
 * Blanks end a word only outside quotes, and the quotes themselves are dropped.
 */
#include "core/commands/command_line.h"

#include <SDL3/SDL_stdinc.h>

namespace Kestrova {

namespace {

bool isBlank(char c) { return SDL_isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool tokenizeCommandLine(const string& line, vector<CommandLineToken>& out, bool allowOpenQuote) {
    out.clear();
    const size_t length = line.size();
    size_t i = 0;
    for (;;) {
        while (i < length && isBlank(line[i])) ++i;
        if (i >= length) return true;

        CommandLineToken token;
        token.start = i;
        char openQuote = 0;
        while (i < length) {
            const char c = line[i];
            if (!openQuote && isBlank(c)) break;
            // Quotes may start in the middle of a word: ab"c d"e is the single word abc de. The
            // other kind of quote inside an open one is kept as text.
            if (c == '"' || c == '\'') {
                if (!openQuote) {
                    openQuote = c;
                } else if (c == openQuote) {
                    openQuote = 0;
                } else {
                    token.text += c;
                }
                ++i;
                continue;
            }
            // Escapes exist only inside quotes, so Windows-style paths typed bare keep their backslashes.
            if (c == '\\' && openQuote && i + 1 < length && (line[i + 1] == openQuote || line[i + 1] == '\\')) {
                token.text += line[i + 1];
                i += 2;
                continue;
            }
            token.text += c;
            ++i;
        }
        token.end = i;
        // Appended even when the text is empty, so a pair of quotes with nothing between them is
        // an empty argument.
        out.push_back(std::move(token));
        if (openQuote && !allowOpenQuote) return false;
    }
}

}  // namespace Kestrova
