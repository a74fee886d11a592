/*
 * Sends each message to the outputs of a log: standard output, a file, the default console, or the
 * console that is capturing at the moment. write does the choosing: a capturing console gets the
 * message first, then status, mode and level decide about the rest, and the outputs in mode are
 * served under the lock. setMode opens the file, fixes which outputs are in force and points the
 * memory report of CMem at the default log. It needs a status other than GS_NONE, so init comes
 * first.
 */
#include "core/log/log_pimpl.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>

#include "core/commands/current_console.h"
#include "core/framework/terminal_colour.h"
#include "core/log/default_log.h"
#include "core/main/main_pimpl.h"
#include "core/platform/local_time.h"
#include "core/platform/paths.h"

#include <SDL3/SDL_cpuinfo.h>

#include <cstring>
#include <mutex>

namespace Kestrova {

namespace {

constexpr int kFileBits = LM_FILE | LM_FILEAPPEND;
// The console Main creates first, and the one LM_CONSOLE writes to.
constexpr int kDefaultConsoleId = GUIMgr::KIND_CONSOLE;
constexpr const char* kMakerWebAddress = "https://kestrova.example";

// The log whose outputs the memory report follows; only it may take the report back.
std::atomic<const Log::PIMPL*> memoryReportOwner{nullptr};

void memoryReportToDefaultLog(const char* text) {
    if (!Main::isInit()) return;
    // Passed as an argument, so percent signs in the text are not read as a format.
    if (Log* log = defaultLog()) log->msg(LL_INFO, "%s", text);
}

const char* levelColour(eLogLevel level) {
    switch (level) {
        case LL_CRITICAL: return "\x1b[1;35m";
        case LL_ERROR: return "\x1b[31m";
        case LL_WARNING: return "\x1b[33m";
        case LL_DEBUG: return "\x1b[36m";
        case LL_TRACE: return "\x1b[90m";
        default: return nullptr;
    }
}

// Gives 0 while there is no kit or timer, so such early lines are stamped {0.000s}.
uint64_t timerTicksNow() {
    Main::PIMPL* kit = mainPartOrNull();
    return kit && kit->timer ? kit->timer->getTicksNow() : 0;
}

Console* defaultConsole() {
    Main::PIMPL* kit = mainPartOrNull();
    return kit && kit->guiMgr ? kit->guiMgr->getConsole(kDefaultConsoleId) : nullptr;
}

}  // namespace

Log::PIMPL::~PIMPL() {
    const PIMPL* self = this;
    // Succeeds only if this log still owns the report; when another log's setMode has taken it
    // since, that log's report is left alone.
    if (memoryReportOwner.compare_exchange_strong(self, nullptr))
        CMem::setReportOutput(nullptr, mode, (mode & kFileBits) ? fileName.c_str() : nullptr);
    if (file) std::fclose(file);
}

void Log::PIMPL::rebuildLinePrefix() {
    linePrefix = userPrefix;
    // A negative total, possible because pushIndent takes any amount, adds no spaces.
    if (totalIndent > 0) linePrefix.append(static_cast<size_t>(totalIndent), ' ');
}

bool Log::PIMPL::write(eLogLevel messageLevel, const char* format, va_list args) {
    if (!format) return false;
    Console* capturing = currentConsole();
    bool accepted = false;
    if (capturing) {
        va_list copy;
        // Printing uses up a va_list, so each output formats its own copy and args stays usable
        // for the next one.
        va_copy(copy, args);
        accepted = capturing->vPrint(format, copy) == 0;
        va_end(copy);
    }
    // These messages skip the prefix and the level check, since neither outputs nor level have
    // been set up by init yet.
    if (status == GS_NONE && standardErrorUntilInit && messageLevel >= LL_CRITICAL && messageLevel <= LL_WARNING) {
        std::lock_guard guard(lock);
        writeStandardError(format, args);
        return true;
    }
    // A log that is not enabled or has no outputs reports success only if the capturing console
    // took the message.
    if (status != GS_ENABLED || mode == 0) return accepted;
    int threshold = level.load();
    // A message filtered out by level counts as handled, not as a failure.
    if (threshold == LL_OFF || messageLevel > threshold) return true;

    std::lock_guard guard(lock);
    if (mode & LM_STDOUT) writeStdout(messageLevel, format, args);
    if ((mode & kFileBits) && file) writeFile(messageLevel, format, args);
    // A capturing console has already been given the text, so LM_CONSOLE is skipped to avoid
    // showing it twice.
    if ((mode & LM_CONSOLE) && !capturing) return writeConsole(format, args);
    return true;
}

void Log::PIMPL::writeStdout(eLogLevel messageLevel, const char* format, va_list args) {
    const char* colour = levelColour(messageLevel);
    if (colour) writeTerminalColour(colour);
    if (!linePrefix.empty()) std::fputs(linePrefix.c_str(), stdout);
    va_list copy;
    va_copy(copy, args);
    std::vfprintf(stdout, format, copy);
    va_end(copy);
    if (colour) writeTerminalColour("\x1b[0m");
}

void Log::PIMPL::writeStandardError(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    std::vfprintf(stderr, format, copy);
    va_end(copy);
}

void Log::PIMPL::writeFile(eLogLevel messageLevel, const char* format, va_list args) {
    // LL_INFO lines carry no stamp, which also keeps it out of reports and the banner; on other
    // levels 1234 ticks give {1.234s}.
    if (timeStamp && messageLevel != LL_INFO)
        std::fprintf(file, "{%.3fs}", static_cast<double>(static_cast<float>(timerTicksNow()) / 1000.0f));
    if (!linePrefix.empty()) std::fputs(linePrefix.c_str(), file);
    va_list copy;
    va_copy(copy, args);
    std::vfprintf(file, format, copy);
    va_end(copy);
    // Flushed after each message, so the last lines are not lost in the buffer if the program then
    // crashes.
    std::fflush(file);
}

bool Log::PIMPL::writeConsole(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures: a 3-character prefix and a 10-character message need 14 bytes
    // with the terminator.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return false;
    Console* console = defaultConsole();
    if (!console) return true;
    size_t size = linePrefix.size() + static_cast<size_t>(length) + 1;
    char* text = static_cast<char*>(CMem::alloc(size, MM_ZOV));
    if (!text) return true;
    std::memcpy(text, linePrefix.data(), linePrefix.size());
    va_copy(copy, args);
    std::vsnprintf(text + linePrefix.size(), static_cast<size_t>(length) + 1, format, copy);
    va_end(copy);
    console->print("%s", text);
    CMem::free(text);
    return true;
}

bool Log::PIMPL::openFile(int wanted, const string& requestedFile) {
    // The name is kept after the first successful open, and later opens reuse it and ignore
    // requestedFile. A failed open leaves it empty, so another path can be tried.
    if (fileName.empty()) {
        if (requestedFile.empty()) return false;
        string path = platform::forwardSlashes(requestedFile);
        if (!platform::createParentDirectories(path)) return false;
        string absolute;
        // The absolute form keeps a later reopening on the same file if the working directory
        // changes.
        const string& chosen = platform::absolutePath(path, absolute) ? absolute : path;
        // With both file bits set LM_FILE wins and the file is emptied; LM_FILEAPPEND alone keeps
        // its contents.
        file = std::fopen(chosen.c_str(), (wanted & LM_FILE) ? "w" : "a");
        if (file) fileName = chosen;
    } else {
        file = std::fopen(fileName.c_str(), (wanted & LM_FILE) ? "w" : "a");
    }
    return file != nullptr;
}

int Log::PIMPL::setMode(int wanted, const string& requestedFile) {
    if (status == GS_NONE) return EC_REFUSED;
    if (wanted == LM_NULL) {
        if (file) std::fclose(file);
        file = nullptr;
        mode = LM_NULL;
        memoryReportOwner.store(nullptr);
        CMem::setReportOutput(nullptr, 0, nullptr);
        return 0;
    }
    if ((wanted & (kFileBits | LM_STDOUT | LM_CONSOLE)) == 0) return EC_BAD_ARGUMENT;

    int inForce = wanted & (LM_STDOUT | LM_CONSOLE);
    bool fileRefused = false;
    if (wanted & kFileBits) {
        // A file already open is used as it is, so going from LM_FILE to LM_FILEAPPEND changes the
        // bit without reopening it.
        if (file || openFile(wanted, requestedFile))
            inForce |= wanted & kFileBits;
        else
            fileRefused = true;
    }
    // If the file was the sole output asked for and cannot be opened, the earlier mode stays in
    // place. With LM_FILE and LM_STDOUT the log goes on with LM_STDOUT and the result is 0.
    if (inForce == 0) return EC_FILE_OPEN;

    memoryReportOwner.store(this);
    CMem::setReportOutput(memoryReportToDefaultLog, inForce, (inForce & kFileBits) ? fileName.c_str() : nullptr);
    // Set before the warning below, so that the warning goes to the new outputs.
    mode = inForce;
    if (fileRefused)
        writef(LL_WARNING,
               "[Log] Warning: file output backend requested but could not be enabled. Continuing with available "
               "log modes.\n");
    return 0;
}

bool Log::PIMPL::writef(eLogLevel messageLevel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool written = write(messageLevel, format, args);
    va_end(args);
    return written;
}

// Written at LL_INFO through write, so it goes to the outputs in force, not just the file, and a
// stricter level drops it.
void Log::PIMPL::writeBanner(Log& self, const string& appName, const string& author, const string& email,
                             const string& webSite) {
    const char* rule = "==============================================================\n";
    Main::PIMPL* kit = mainPartOrNull();
    writef(LL_INFO, "%s", rule);
    writef(LL_INFO, "  %s\n", kit ? kit->versionText.c_str() : "");
    writef(LL_INFO, "  %s\n", kit ? kit->copyrightText.c_str() : "");
    writef(LL_INFO, "  %s\n", kMakerWebAddress);
    writef(LL_INFO, "%s", rule);
    writef(LL_INFO, "\n");
    writef(LL_INFO, "Application: %s\n", appName.c_str());
    if (!author.empty()) {
        writef(LL_INFO, "Author:      %s", author.c_str());
        if (!email.empty()) writef(LL_INFO, " <%s>", email.c_str());
        writef(LL_INFO, "\n");
    }
    if (!webSite.empty()) writef(LL_INFO, "Website:     %s\n", webSite.c_str());

    writef(LL_INFO, "\n");
    writef(LL_INFO, "System Information:\n");
    // Frames the system lines alone; prefix and indent are undone below, before the application
    // writes its own messages.
    self.setPrefix("|");
    self.pushIndent(2);
    writef(LL_INFO, "Date: %s\n", platform::localTimeText().c_str());
    writef(LL_INFO, "CPU: %s (%d cores)\n", getCpuName().c_str(), SDL_GetNumLogicalCPUCores());
    string extensions;
    // Each name brings its own leading space, since the line's format has none after the colon.
    if (SDL_HasSSE3()) extensions += " SSE3";
    if (SDL_HasSSE41()) extensions += " SSE4.1";
    if (SDL_HasSSE42()) extensions += " SSE4.2";
    if (SDL_HasAVX()) extensions += " AVX";
    if (SDL_HasAVX2()) extensions += " AVX2";
    if (SDL_HasAVX512F()) extensions += " AVX-512F";
    if (SDL_HasARMSIMD()) extensions += " ARM-SIMD";
    // The fallback text is used only when neither NEON nor an earlier check added a name.
    if (SDL_HasNEON())
        extensions += " NEON";
    else if (extensions.empty())
        extensions = " None detected";
    writef(LL_INFO, "Instructions:%s\n", extensions.c_str());
    writef(LL_INFO, "Memory: %d MB\n", SDL_GetSystemRAM());
    self.popIndent();
    self.clearPrefix();
    writef(LL_INFO, "\n");
}

}  // namespace Kestrova
