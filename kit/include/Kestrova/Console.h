#pragma once
// The in-game console's command side: the registry of command groups, execution of typed
// lines, completion candidates and the text printed into it.
//
// A shown console takes keys, typed text and the wheel while the mouse is over its frame
// (the grave key shows and hides the default console); with the mouse elsewhere they go to
// the panels and the game. A game that opens its console for typing places the pointer over
// it (CursorMgr::setPosition).
#include <Kestrova/Base.h>

#include <cstdarg>
#include <functional>

union SDL_Event;

namespace Kestrova {

class GUIMgr;
class Widget;

class KESTROVA_API Console : public ObjectBase {
public:
    struct Completion {
        string text;
        string description;
    };
    struct CommandEntry;

    // args[0] is the command's name, the rest its arguments; 0 is success, a negative
    // kit error code a failure.
    using Handler = std::function<int(vector<string>* args, Console* console)>;
    using PlainHandler = int (*)(vector<string>* args, Console* console);
    // Appends candidates for the token at argIndex.
    using CompletionFunction =
        std::function<void(const vector<string>& tokens, int argIndex, vector<Completion>& out)>;

    ~Console() override;
    bool info(int key) override;

    // Registers a command group under `name` (the first word of a typed line); `help` is shown
    // by "help", its first line as the description. 0; EC_BAD_ARGUMENT for an empty name or
    // one with a blank, a control character, a quote or a backslash, EC_BAD_ARGUMENT_2 for an
    // empty help, EC_BAD_ARGUMENT_3 without a handler, EC_REFUSED when the name is taken.
    int addCmdHandler(const string& name, const string& help, Handler handler, CompletionFunction completion);
    int addCmdHandler(const string& name, const string& help, PlainHandler handler);
    // 0, or EC_UNKNOWN_ID when no group has that name.
    int setCmdCompletion(const string& name, CompletionFunction completion);
    // Runs a typed line (words split at blanks, quotes keep blanks in a word) and prints what
    // went wrong into the console. The handler's result; EC_BAD_ARGUMENT for an unclosed
    // quote, EC_UNKNOWN_ID when the first word names no group.
    int executeCmd(const string& line);
    // Fills `out`, sorted and without repeats, with the candidates for the word under the
    // byte offset `cursor`: group names for the first word, else the group's own. Returns 0.
    int getCmdCompletions(const string& line, int cursor, vector<Completion>& out) const;

    // Safe from any thread: the text waits in a bounded buffer until the application's
    // thread moves it into the output lines. No line break is added: text without one leaves
    // its line open for the next print, but a line typed at the prompt is echoed on a line
    // of its own.
    int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int vPrint(const char* format, va_list args);

    // A read-only console executes nothing and shows no prompt line, but still scrolls.
    int setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // The frame: size, position, margins, skin and visibility of the console.
    Widget& baseWidget();
    // The screen the console is drawn on and takes input from: 0 (the default screen) or a
    // screen id 0x04000000..0x04FFFFFF, which need not exist yet; -511 otherwise. Once that
    // screen exists, and again whenever its size or logical size changes, the frame takes
    // the width and three quarters of the height the screen draws in (its logical size while
    // a logical presentation is set, else its window's) and its position is resolved against
    // that area; size it after attaching for another size.
    int attachTo(int screenId);
    int getScreen() const;

    class PIMPL;

private:
    friend class GUIMgr;
    Console(int id, const string& name);
    // The GUI manager's pass: one routed event (bits as for panels) and one drawn frame.
    int update(SDL_Event* event, int mouseFree);
    int render();
};

}  // namespace Kestrova
