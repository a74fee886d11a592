/*
 * Implements the console's public calls on top of its PIMPL part, which holds the command
 * registry, the output and the base widget. Running a line splits it into words, finds the entry
 * of the first word and calls its handler; a failing handler is both printed and reported by the
 * return code. Completion splits the line at the cursor, takes candidates from the registry or
 * from the command itself, and filters them by the typed word.
 */
#include <Kestrova/Console.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Widget.h>

#include <algorithm>
#include <string_view>

#include "core/commands/command_line.h"
#include "core/commands/current_console.h"
#include "core/log/default_log.h"
#include "gui/console/argument_splitter.h"
#include "gui/console/console_pimpl.h"
#include "gui/console/utf8_index.h"

namespace Kestrova {

namespace {

// Codes from -512 to -257 say the arguments were wrong, so the usage is worth showing.
bool isArgumentError(int code) { return code >= -512 && code <= -257; }

// The view points into the given text, which must outlive it. Text without a line break is
// returned whole, because substr cuts the npos length to the end.
std::string_view firstLine(const string& text) {
    const std::string_view all(text);
    return all.substr(0, all.find('\n'));
}

}  // namespace

Console::Console(int id, const string& name) {
    // The non-throwing new returns null when memory runs out, so that the failure reaches
    // fatalError and not an exception handler.
    pImpl = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!pImpl) fatalError("Out of memory for Console allocation.");
}

Console::~Console() = default;

int Console::addCmdHandler(const string& name, const string& help, Handler handler,
                           CompletionFunction completion) {
    return partOf<PIMPL>(*this).commands.add(name, help, std::move(handler), std::move(completion));
}

int Console::addCmdHandler(const string& name, const string& help, PlainHandler handler) {
    // A null function becomes an empty Handler, which the registry refuses with -509 once name and
    // help have passed.
    return addCmdHandler(name, help, handler ? Handler(handler) : Handler(), CompletionFunction());
}

int Console::setCmdCompletion(const string& name, CompletionFunction completion) {
    return partOf<PIMPL>(*this).commands.setCompletion(name, std::move(completion));
}

int Console::executeCmd(const string& line) {
    PIMPL& part = partOf<PIMPL>(*this);
    // A read-only or disabled console refuses the line with a code alone and prints nothing.
    if (part.readOnly || part.baseWidget->status() == GS_NONE) return -2047;
    part.output.flush();

    vector<CommandLineToken> tokens;
    // An open quote is an error here, while splitAtCursor allows it because the line is still
    // being typed then.
    if (!tokenizeCommandLine(line, tokens, false)) {
        print(" Unclosed quote\n");
        part.output.flush();
        return -511;
    }
    // A blank line counts as success and runs nothing; past this point args[0] exists.
    if (tokens.empty()) return 0;

    vector<string> args;
    args.reserve(tokens.size());
    for (CommandLineToken& token : tokens) args.push_back(std::move(token.text));

    const CommandEntry* entry = part.commands.find(args[0]);
    if (!entry) {
        print(" Unknown command '%s'; type 'help'\n", args[0].c_str());
        part.output.flush();
        return -1791;
    }
    // A handler may register commands and so move the entry; it runs on copies.
    const Handler handler = entry->handler;
    const string help = entry->help;
    // The handler gets a pointer to args and may change them, so the name for the failure message
    // is kept apart.
    const string command = args[0];

    int result;
    {
        // The braces end the scope as soon as the handler returns, before the failure is printed.
        CommandScope scope(this);
        result = handler(&args, this);
    }
    if (result != 0) {
        print(" Command '%s' failed: %s (code %d)\n", command.c_str(), getErrorString(result), result);
        // A result of -511 lies in the argument range and adds the help text; -1791 lies outside
        // it and gets the failure line alone.
        if (isArgumentError(result)) print(" %s\n", help.c_str());
    }
    part.output.flush();
    return result;
}

int Console::getCmdCompletions(const string& line, int cursor, vector<Completion>& out) const {
    const PIMPL& part = partOf<PIMPL>(*this);
    out.clear();
    // A cursor out of range is clamped to the line and then moved back to the start of a UTF-8
    // character, so that the split does not cut one in half.
    const size_t position =
        utf8CharStartAtOrBefore(line, static_cast<size_t>(std::clamp(cursor, 0, static_cast<int>(line.size()))));
    const vector<string> tokens = splitAtCursor(line, position).tokens;

    // splitAtCursor returns at least one word, even for an empty line, so front() and back() are
    // valid. A single word means that the command name itself is still being typed.
    if (tokens.size() == 1) {
        for (const CommandEntry& entry : part.commands.entries())
            out.push_back(Completion{entry.name, string(firstLine(entry.help))});
    } else {
        const CommandEntry* entry = part.commands.find(tokens.front());
        // The index is that of the last word: "gui focus p" has three words, so the command is
        // asked about argument 2.
        if (entry && entry->completion) entry->completion(tokens, static_cast<int>(tokens.size()) - 1, out);
    }

    // A command may offer more than fits. Only candidates that start with the typed word stay,
    // with case counting; an empty word keeps them all.
    const std::string_view typed(tokens.back());
    std::erase_if(out, [typed](const Completion& c) { return !std::string_view(c.text).starts_with(typed); });
    // Sorting brings equal texts together, as unique removes only neighbours. Because the sort is
    // stable, the first one offered keeps its description. The order is that of text, so "10"
    // comes before "2".
    std::stable_sort(out.begin(), out.end(), [](const Completion& a, const Completion& b) { return a.text < b.text; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Completion& a, const Completion& b) { return a.text == b.text; }),
              out.end());
    return 0;
}

int Console::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = vPrint(format, args);
    va_end(args);
    return result;
}

int Console::vPrint(const char* format, va_list args) { return partOf<PIMPL>(*this).output.vPrint(format, args); }

int Console::setReadOnly(bool readOnly) {
    partOf<PIMPL>(*this).readOnly = readOnly;
    return 0;
}

bool Console::isReadOnly() const { return partOf<PIMPL>(*this).readOnly; }

Widget& Console::baseWidget() { return *partOf<PIMPL>(*this).baseWidget; }

// The argument is ignored. A missing log still returns true, since infoCommand would turn false
// into EC_REFUSED.
bool Console::info(int) {
    const PIMPL& part = partOf<PIMPL>(*this);
    Log* log = defaultLog();
    if (!log) return true;
    string names = "Commands: ";
    for (const CommandEntry& entry : part.commands.entries()) {
        names += '\'';
        names += entry.name;
        names += "' ";
    }
    log->msg(LL_INFO, "\n- Console id %#6x '%s': \n", part.id, part.name.c_str());
    // The indent must be popped again below, or later messages in the log would stay shifted.
    log->pushIndent(2);
    log->msg(LL_INFO, "%s\n", names.c_str());
    part.baseWidget->info(1);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
