/*
 * Splits a line at the cursor by tokenizing it twice: the part before the cursor gives the words,
 * and the whole line tells how far the last word runs on.
 */
#include "gui/console/argument_splitter.h"

#include <algorithm>

#include "core/commands/command_line.h"

namespace Kestrova {

CursorSplit splitAtCursor(const string& text, size_t cursor) {
    cursor = std::min(cursor, text.size());
    vector<CommandLineToken> before;
    tokenizeCommandLine(text.substr(0, cursor), before, true);
    vector<CommandLineToken> whole;
    tokenizeCommandLine(text, whole, true);

    CursorSplit split;
    split.tokens.reserve(before.size() + 1);
    for (CommandLineToken& token : before) split.tokens.push_back(std::move(token.text));
    // "help " with the cursor at 5 gets an empty word at 5, as "help" ends at 4. With the cursor
    // at 2 in "help" the word is "he", and the replaced range grows from 0-2 to 0-4.
    if (before.empty() || before.back().end < cursor) {
        split.tokens.emplace_back();
        split.tokenStart = cursor;
        split.tokenEnd = cursor;
    } else {
        split.tokenStart = before.back().start;
        split.tokenEnd = cursor;
    }
    // A word that goes on past the cursor is replaced as a whole.
    for (const CommandLineToken& token : whole)
        if (token.start == split.tokenStart) split.tokenEnd = std::max(split.tokenEnd, token.end);
    return split;
}

}  // namespace Kestrova
