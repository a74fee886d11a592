// The console's prompt line: editing over UTF-8 text, the keys it answers, history and
// the submitted line.
#include <Kestrova/Console.h>

#include <SDL3/SDL_clipboard.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>

#include "gui/console/console_pimpl.h"
#include "gui/console/utf8_index.h"

namespace Kestrova {

namespace {

// Index 0 is handled apart because i - 1 would wrap around to a huge unsigned value.
size_t previousCharStart(const string& text, size_t i) { return i == 0 ? 0 : utf8CharStartAtOrBefore(text, i - 1); }

// Steps at least one byte, then on to the next character start: before a two-byte character at 1,
// index 2 is inside it and the result is 3. At the end it stays there.
size_t nextCharStart(const string& text, size_t i) {
    return i >= text.size() ? text.size() : utf8CharStartAtOrAfter(text, i + 1);
}

// SDL's GUI modifier is the Command key on macOS, so either that or Ctrl makes a shortcut.
bool withCommandModifier(SDL_Keymod modifiers) { return (modifiers & (SDL_KMOD_CTRL | SDL_KMOD_GUI)) != 0; }

}  // namespace

// Keeps the cursor within the line, at the start of a character and never before index 1, because
// index 0 holds the '>' prompt. The editing code uses the cursor as a string index and relies on
// this.
void Console::PIMPL::clampCursor() {
    const int length = static_cast<int>(inputLine.size());
    cursor = static_cast<int32_t>(
        utf8CharStartAtOrBefore(inputLine, static_cast<size_t>(std::clamp(cursor, 0, length))));
    if (cursor < 1) cursor = 1;
}

void Console::PIMPL::insertAtCursor(const string& text) {
    inputLine.insert(static_cast<size_t>(cursor), text);
    cursor += static_cast<int32_t>(text.size());
    clampCursor();
    resetCompletion();
}

// Clearing lastCompletions is enough to make the next Tab a new query, so the stored cursors and
// word range may keep old values until then.
void Console::PIMPL::resetCompletion() {
    lastCompletions.clear();
    shownCompletions.clear();
    completionBase.clear();
    completedText.clear();
    completionIndex = -1;
}

// The given cursor counts from the start of the text; one is added for the prompt. Typed text of 4
// bytes with the cursor at its end gives 5.
void Console::PIMPL::setTypedText(const string& text, size_t typedCursor) {
    inputLine.assign(1, '>');
    inputLine += text;
    cursor = static_cast<int32_t>(typedCursor + 1);
    clampCursor();
}

void Console::PIMPL::scrollBy(int lines) {
    // With 10 lines the offset stays within 0 to 9; with no lines it can only be 0.
    const int last = std::max(0, static_cast<int>(output.lines().size()) - 1);
    output.scrollOffset = std::clamp(output.scrollOffset + lines, 0, last);
}

// historyIndex counts back from the newest entry, and 0 means the line being typed. With three
// entries, index 1 reads history[2] and index 3 reads history[0]. The typed line is saved only on
// leaving index 0, so edits made to a recalled entry are lost on moving on.
void Console::PIMPL::historyBack() {
    if (historyIndex >= static_cast<int32_t>(history.size())) return;
    if (historyIndex == 0) savedLine = typedText();
    ++historyIndex;
    const string& entry = history[history.size() - static_cast<size_t>(historyIndex)];
    setTypedText(entry, entry.size());
    resetCompletion();
}

void Console::PIMPL::historyForward() {
    if (historyIndex == 0) return;
    --historyIndex;
    // Back at index 0 the saved line returns, as it was before the history was entered.
    const string& text = historyIndex == 0 ? savedLine : history[history.size() - static_cast<size_t>(historyIndex)];
    setTypedText(text, text.size());
    resetCompletion();
}

void Console::PIMPL::clearHistory() {
    history.clear();
    // An index left above the empty history would make the subtraction in historyForward wrap
    // around.
    historyIndex = 0;
    savedLine.clear();
}

// Echoes the typed line, records it and runs it. The history is updated before the command runs,
// so a command that reads the history finds itself there. A line with only the prompt is not run
// and just drops the completion state.
void Console::PIMPL::submitLine(Console& console) {
    if (inputLine.size() > 1) {
        const string text = typedText();
        // A print without a line break ends its line here, so the command shows on its own.
        output.closeOpenLine();
        console.print("%s\n", text.c_str());
        // Only direct repeats are skipped: entering a, a, b, a stores a, b, a.
        if (history.empty() || history.back() != text) {
            history.push_back(text);
            if (history.size() > maxHistory) history.erase(history.begin());
        }
        historyIndex = 0;
        output.scrollOffset = 0;
        savedLine.clear();
        console.executeCmd(text);
        // The line is emptied after the command has returned, so whatever the handler put there is
        // replaced too.
        setTypedText(string(), 0);
    }
    resetCompletion();
}

// Returns true when the key was used. C and V without Ctrl or GUI return false, so the caller
// learns that they were not taken as shortcuts. Keys that only move the cursor leave the switch to
// share the reset at the end.
bool Console::PIMPL::handleKey(Console& console, SDL_Keycode key, SDL_Keymod modifiers) {
    const size_t at = static_cast<size_t>(cursor);
    switch (key) {
        case SDLK_DELETE:
            if (at < inputLine.size()) inputLine.erase(at, nextCharStart(inputLine, at) - at);
            resetCompletion();
            return true;
        case SDLK_BACKSPACE:
            if (at > 1) {
                // The limit of 1 keeps the prompt character from being erased. A whole character
                // goes at once, however many bytes it has.
                const size_t start = std::max<size_t>(previousCharStart(inputLine, at), 1);
                inputLine.erase(start, at - start);
                cursor = static_cast<int32_t>(start);
            }
            resetCompletion();
            return true;
        case SDLK_END: cursor = static_cast<int32_t>(inputLine.size()); break;
        case SDLK_RIGHT: cursor = static_cast<int32_t>(nextCharStart(inputLine, at)); break;
        case SDLK_LEFT: cursor = static_cast<int32_t>(std::max<size_t>(previousCharStart(inputLine, at), 1)); break;
        case SDLK_HOME: cursor = 1; break;
        case SDLK_UP: historyBack(); return true;
        case SDLK_DOWN: historyForward(); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: submitLine(console); return true;
        case SDLK_C:
            if (!withCommandModifier(modifiers)) return false;
            SDL_SetClipboardText(typedText().c_str());
            return true;
        case SDLK_V: {
            if (!withCommandModifier(modifiers)) return false;
            char* pasted = SDL_GetClipboardText();
            string text = pasted ? pasted : "";
            // SDL hands over ownership of the clipboard text, so it is released once the string
            // holds a copy.
            SDL_free(pasted);
            // The prompt is a single line, so "ab\ncd" is pasted as "abcd" and a line break in it
            // does not submit anything.
            std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
            if (!text.empty()) insertAtCursor(text);
            return true;
        }
        case SDLK_TAB: complete(console, (modifiers & SDL_KMOD_SHIFT) != 0); return true;
        case SDLK_ESCAPE: resetCompletion(); return true;
        default: return false;
    }
    // The cursor keys.
    resetCompletion();
    return true;
}

}  // namespace Kestrova
