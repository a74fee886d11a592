/*
 * Registers a command group whose usage lines drive its help, its argument check and its
 * completions. The lines are split into words once, and two callbacks keep the result: one runs
 * the group's handler only when the arguments fit a usage line, the other offers the literal words
 * that can stand at the current position. The handler is registered first, and an error there
 * leaves the completion unset.
 */
#include "core/commands/command_group.h"

#include <string_view>

#include "core/commands/command_line.h"

namespace Kestrova {

namespace {

bool isPlaceholder(std::string_view word) { return !word.empty() && (word[0] == '<' || word[0] == '['); }

// A usage line split into its words once, at registration.
struct ParsedUsage {
    // The group's name is not among them, so args[j] is compared with words[j - 1].
    vector<string> words;
    size_t required = 1;  // the group's name counts
    string description;
    bool openLiterals = false;
};

vector<ParsedUsage> parseUsages(const CommandUsages& usages) {
    vector<ParsedUsage> parsed;
    parsed.reserve(usages.size());
    vector<CommandLineToken> tokens;
    for (const CommandUsage& usage : usages) {
        ParsedUsage entry;
        // Open quotes are allowed, so an apostrophe in a usage line does not stop the split,
        // though it joins what follows into one word.
        tokenizeCommandLine(usage.usage, tokens, true);
        for (CommandLineToken& token : tokens) {
            // Each word that does not start with "[" must be typed. "mode [id]" gives required = 2
            // and two words, so two or three arguments pass, the group's name included. The test
            // comes before the text is moved away.
            if (token.text.empty() || token.text[0] != '[') ++entry.required;
            entry.words.push_back(std::move(token.text));
        }
        entry.description = usage.description;
        entry.openLiterals = usage.openLiterals;
        parsed.push_back(std::move(entry));
    }
    return parsed;
}

// Arguments 1 to count-1 each fit the word before them.
bool leadingArgumentsFit(const vector<string>& args, size_t count, const ParsedUsage& usage) {
    for (size_t j = 1; j < count; ++j) {
        // The command word must match even where the arguments are open.
        if ((j == 1 || !usage.openLiterals) && !argumentFitsWord(args[j], usage.words[j - 1])) return false;
    }
    return true;
}

string buildHelp(const string& group, const string& description, const CommandUsages& usages) {
    string help = description;
    for (const CommandUsage& usage : usages) {
        help += "\n  ";
        help += group;
        help += ' ';
        help += usage.usage;
        help += " - ";
        help += usage.description;
    }
    return help;
}

}  // namespace

// For "on|off" the first bar is at 2, so "on" is tried, then the search goes on from 3. With no
// further bar, the length passed to substr reaches past the end and is cut there, which leaves
// "off".
bool argumentFitsWord(const string& argument, const string& word) {
    if (isPlaceholder(word)) return true;
    const std::string_view all(word);
    size_t start = 0;
    for (;;) {
        const size_t bar = all.find('|', start);
        if (all.substr(start, bar - start) == argument) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

void appendCompletionAlternatives(const string& word, vector<Console::Completion>& out, const string& description) {
    const std::string_view all(word);
    size_t start = 0;
    for (;;) {
        const size_t bar = all.find('|', start);
        const std::string_view piece = all.substr(start, bar - start);
        // Placeholders are tested piece by piece, so a word that mixes literals and a placeholder
        // still offers its literals.
        if (!piece.empty() && !isPlaceholder(piece)) out.push_back(Console::Completion{string(piece), description});
        if (bar == std::string_view::npos) return;
        start = bar + 1;
    }
}

int addCommandGroup(Console* console, const string& group, const string& description, const CommandUsages& usages,
                    Console::Handler handler, Console::CompletionFunction completion) {
    if (!console) return EC_BAD_ARGUMENT;
    const string help = buildHelp(group, description, usages);
    vector<ParsedUsage> parsed = parseUsages(usages);

    Console::Handler checked;
    if (handler) {
        // Takes a copy of parsed, because the original is moved into the completion callback
        // further down.
        checked = [parsed, help, handler = std::move(handler)](vector<string>* args, Console* target) -> int {
            const size_t count = args->size();
            if (count == 1) {
                bool hasBareUsage = false;
                // A usage line without words means that the group's name alone is a command. Only
                // without such a line does typing just the name print the help.
                for (const ParsedUsage& usage : parsed) hasBareUsage = hasBareUsage || usage.words.empty();
                if (!hasBareUsage) {
                    target->print(" %s\n", help.c_str());
                    return 0;
                }
            }
            for (const ParsedUsage& usage : parsed) {
                // Besides refusing too few or too many arguments, this keeps words[j - 1] in range
                // for the check that follows.
                if (count < usage.required || count > usage.words.size() + 1) continue;
                // The first usage line that fits decides, and the handler is not told which one it
                // was.
                if (leadingArgumentsFit(*args, count, usage)) return handler(args, target);
            }
            return EC_BAD_ARGUMENT;
        };
    }
    const int registered = console->addCmdHandler(group, help, std::move(checked), Console::CompletionFunction());
    if (registered != 0) return registered;

    return console->setCmdCompletion(
        group, [parsed = std::move(parsed), completion = std::move(completion)](
                   const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
            const size_t index = argIndex < 0 ? 0 : static_cast<size_t>(argIndex);
            // Position 0 is the group's name and has no usage word. The upper limit keeps the
            // check of the arguments before the cursor inside args.
            if (index >= 1 && index <= args.size()) {
                for (const ParsedUsage& usage : parsed) {
                    if (usage.words.size() < index) continue;
                    if (index == 1 || leadingArgumentsFit(args, index, usage))
                        appendCompletionAlternatives(usage.words[index - 1], out, usage.description);
                }
            }
            // The group's own completion adds to the literals and receives argIndex unchanged,
            // even when it is negative.
            if (completion) completion(args, argIndex, out);
        });
}

}  // namespace Kestrova
