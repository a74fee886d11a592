#include "gui/console/argument_splitter.h"

#include <algorithm>

#include "core/commands/command_line.h"

namespace Kestrova {

vector<string> splitAtCursor(const string& text, size_t cursor) {
    cursor = std::min(cursor, text.size());
    vector<CommandLineToken> before;
    tokenizeCommandLine(text.substr(0, cursor), before, true);

    vector<string> tokens;
    tokens.reserve(before.size() + 1);
    for (CommandLineToken& token : before) tokens.push_back(std::move(token.text));
    if (before.empty() || before.back().end < cursor) tokens.emplace_back();
    return tokens;
}

}  // namespace Kestrova
