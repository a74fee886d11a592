#pragma once
// The console whose command is running on this thread: what the thread logs meanwhile is
// shown in that console, and GUI objects closed meanwhile are closed later.
namespace Kestrova {

class Console;

Console* currentConsole();
int commandDepth();

// Makes a console current for the life of one command handler and restores the previous
// one afterwards, also when the handler throws, so nested commands unwind correctly.
class CommandScope {
public:
    explicit CommandScope(Console* console);
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    Console* previous;
};

}  // namespace Kestrova
