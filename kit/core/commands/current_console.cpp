/*
 * Keeps one current console and one nesting depth per thread; each scope remembers the console it
 * replaces, so scopes must end in reverse order of creation.
 */
#include "core/commands/current_console.h"

namespace Kestrova {

namespace {

thread_local Console* runningConsole = nullptr;
thread_local int runningDepth = 0;

}  // namespace

Console* currentConsole() { return runningConsole; }

int commandDepth() { return runningDepth; }

CommandScope::CommandScope(Console* console) : previous(runningConsole) {
    runningConsole = console;
    ++runningDepth;
}

CommandScope::~CommandScope() {
    runningConsole = previous;
    --runningDepth;
}

}  // namespace Kestrova
