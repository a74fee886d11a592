#pragma once
// A console command group described by its usage lines: the help text is built from them,
// arguments are checked against them before the group's handler runs, and their literal
// words are offered as completions.
#include <Kestrova/Console.h>

namespace Kestrova {

// One usage line: the words typed after the group's name ("<name>" any argument,
// "[name]" an optional one, "a|b|c" one of the literals) and what the command does.
struct CommandUsage {
    string usage;
    string description;
    // The literal alternatives are only suggestions: any word fits them, and the handler
    // decides what a word outside them means.
    bool openLiterals = false;
};

using CommandUsages = vector<CommandUsage>;

// 0, or the first error of Console::addCmdHandler or Console::setCmdCompletion.
int addCommandGroup(Console* console, const string& group, const string& description, const CommandUsages& usages,
                    Console::Handler handler, Console::CompletionFunction completion);

// Appends each literal alternative of a usage word; placeholders offer nothing.
void appendCompletionAlternatives(const string& word, vector<Console::Completion>& out, const string& description);

// Whether an argument fits a usage word: any text fits a placeholder, otherwise it must
// equal one of the word's literal alternatives exactly.
bool argumentFitsWord(const string& argument, const string& word);

}  // namespace Kestrova
