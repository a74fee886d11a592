#pragma once
#include <Kestrova/Console.h>

#include <SDL3/SDL_events.h>

#include <cstdint>

#include "core/framework/pimpl.h"
#include "gui/console/command_registry.h"
#include "gui/console/console_output.h"

namespace Kestrova {

class Console::PIMPL : public PIMPL_O {
public:
    static constexpr size_t maxHistory = 256;

    PIMPL(uint32_t id, const string& name);
    ~PIMPL() override;

    // Editing the prompt line. `cursor` is a byte index in inputLine, behind the prompt.
    void clampCursor();
    void insertAtCursor(const string& text);
    void resetCompletion();
    // One key press of the table the console reacts to; false for keys it ignores.
    bool handleKey(Console& console, SDL_Keycode key, SDL_Keymod modifiers);
    void submitLine(Console& console);
    void historyBack();
    void historyForward();
    void scrollBy(int lines);
    // Tab (forward) and Shift+Tab (backward).
    void complete(const Console& console, bool backward);
    // The text after the prompt.
    string typedText() const { return inputLine.substr(1); }
    void setTypedText(const string& text, size_t typedCursor);
    // What "con <id> history clear" forgets.
    void clearHistory();
    // The frame is shown with the mouse over it: the wheel and the page keys scroll it.
    bool underMouse() const;
    // What is typed goes to the prompt line: the console is under the mouse on a shown screen
    // and not read-only.
    bool takesTyping() const;
    // The frame takes the width and three quarters of the height the attached screen draws
    // in, and is placed again against it: at attachTo and whenever that screen's size
    // changes. Nothing while the screen does not exist.
    void fitToScreen();

    ConsoleOutput output;
    CommandRegistry commands;
    bool readOnly = false;
    Widget* baseWidget = nullptr;
    int32_t recordVersion = 0;
    // The screen the console is drawn on and takes events from; 0 is the default screen.
    int32_t attachedScreen = 0;
    SDL_Event blankEvent{};
    SDL_Event screenEvent{};

    string inputLine = ">";
    int32_t cursor = 1;
    int32_t inputScroll = 0;
    bool cursorVisible = false;
    vector<string> history;  // oldest first
    int32_t historyIndex = 0;
    string savedLine;

    vector<Completion> lastCompletions;
    vector<Completion> shownCompletions;
    int32_t completionIndex = -1;
    string completionBase;
    int32_t completionCursor = 0;
    string completedText;
    int32_t completedCursor = 0;
    uint64_t tokenStart = 0, tokenEnd = 0;
};

}  // namespace Kestrova
