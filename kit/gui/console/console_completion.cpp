// Tab completion on the prompt line: a new query completes the common prefix of the
// candidates, further presses cycle through them, and a command without candidates of its
// own points at its help.
#include <Kestrova/Console.h>

#include <algorithm>

#include "core/commands/command_line.h"
#include "gui/console/argument_splitter.h"
#include "gui/console/console_pimpl.h"
#include "gui/console/quote_argument.h"
#include "gui/console/utf8_index.h"

namespace Kestrova {

namespace {

// Descriptions count as well as texts, so a renamed object behind the same id makes the lists
// differ.
bool sameCandidates(const vector<Console::Completion>& a, const vector<Console::Completion>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.text == y.text && x.description == y.description;
    });
}

// The list must not be empty, as the first text is the starting prefix. Each candidate then cuts
// it back to what they share: "panel" and "position" leave "p".
string commonPrefix(const vector<Console::Completion>& candidates) {
    string prefix = candidates.front().text;
    for (const Console::Completion& candidate : candidates) {
        const auto differ = std::mismatch(prefix.begin(), prefix.end(), candidate.text.begin(), candidate.text.end());
        prefix.erase(static_cast<size_t>(differ.first - prefix.begin()));
    }
    prefix.resize(utf8CharStartAtOrBefore(prefix, prefix.size()));
    return prefix;
}

}  // namespace

// Handles one press of the completion key. It decides whether the press continues the last query,
// gets the candidates, picks the value to insert and rebuilds the line from the text of the
// original query.
void Console::PIMPL::complete(const Console& console, bool backward) {
    clampCursor();
    const string text = typedText();
    // The cursor counts the prompt character before the typed text, while the completion positions
    // do not.
    const int32_t at = cursor - 1;

    vector<Completion> candidates;
    bool repeat = false;
    // A press repeats the last one only if line and cursor are just as that one left them. The
    // original query is then asked again, since the line may now hold a candidate, and a changed
    // list starts a new query.
    if (!lastCompletions.empty() && text == completedText && at == completedCursor) {
        console.getCmdCompletions(completionBase, completionCursor, candidates);
        repeat = sameCandidates(candidates, lastCompletions);
    }
    if (!repeat) {
        // Cycling always replaces the word in this base text, so one candidate takes the place of
        // the last and is not appended to it.
        completionBase = text;
        completionCursor = at;
        const CursorSplit split = splitAtCursor(text, static_cast<size_t>(at));
        tokenStart = split.tokenStart;
        tokenEnd = split.tokenEnd;
        console.getCmdCompletions(text, at, candidates);
        completionIndex = -1;
    }
    lastCompletions = candidates;
    shownCompletions = candidates;

    const size_t count = candidates.size();
    string value;
    // The hint goes into the shown list only. lastCompletions stays empty, so the next press is a
    // new query and the hint is never inserted.
    if (count == 0) {
        vector<CommandLineToken> words;
        tokenizeCommandLine(text, words, true);
        if (!words.empty() && commands.find(words.front().text))
            shownCompletions.push_back(
                Completion{"", "Use help " + words.front().text + " for argument syntax"});
        return;
    }
    if (count == 1) {
        value = candidates.front().text;
    } else if (repeat || backward) {
        const int32_t n = static_cast<int32_t>(count);
        // Both directions wrap. With three candidates and no choice yet (-1), going forward gives
        // 0, 1, 2, 0 and going backward 2, 1, 0, 2.
        if (backward)
            completionIndex = completionIndex <= 0 ? n - 1 : completionIndex - 1;
        else
            completionIndex = (completionIndex + 1) % n;
        value = candidates[static_cast<size_t>(completionIndex)].text;
    } else {
        value = commonPrefix(candidates);
        // With "p" typed and the common prefix "p", 1 <= 1 holds and the line is left alone. The
        // range compared is the whole word in the line, including quotes and what follows the
        // cursor.
        if (value.size() <= tokenEnd - tokenStart) {
            // Nothing to add yet: the next press starts cycling.
            completedText = text;
            // Recording the unchanged line and cursor is what makes the next press count as a
            // repeat.
            completedCursor = at;
            return;
        }
    }

    const string quoted = quoteArgument(value);
    string completed = completionBase.substr(0, tokenStart) + quoted + completionBase.substr(tokenEnd);
    size_t newCursor = tokenStart + quoted.size();
    // A blank follows only a sole candidate at the end of the line: "hel" completed to "help" puts
    // the cursor at 5, ready for an argument. In the middle of a line the text after the word is
    // kept as it is.
    if (count == 1 && tokenEnd == completionBase.size()) {
        completed.insert(newCursor, 1, ' ');
        ++newCursor;
    }
    completedText = completed;
    completedCursor = static_cast<int32_t>(newCursor);
    setTypedText(completed, newCursor);
    // A sole candidate settles the word, so the state is dropped and the next press queries from
    // the new cursor.
    if (count == 1) resetCompletion();
}

}  // namespace Kestrova
