#pragma once
// A console's commands, kept sorted by name so that look-ups are binary searches.
#include <Kestrova/Console.h>

#include <string_view>

namespace Kestrova {

struct Console::CommandEntry {
    string name;
    string help;
    Handler handler;
    CompletionFunction completion;
};

class CommandRegistry {
public:
    int add(const string& name, const string& help, Console::Handler handler,
            Console::CompletionFunction completion);
    int setCompletion(const string& name, Console::CompletionFunction completion);
    const Console::CommandEntry* find(std::string_view name) const;
    const vector<Console::CommandEntry>& entries() const { return commands; }

    // Names must survive being typed and completed: no blanks, control characters,
    // quotes or backslashes.
    static bool isValidName(const string& name);

private:
    vector<Console::CommandEntry>::const_iterator lowerBound(std::string_view name) const;

    vector<Console::CommandEntry> commands;
};

}  // namespace Kestrova
