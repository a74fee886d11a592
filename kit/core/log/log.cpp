/*
 * Public face of a log: its methods fetch the private part and change its settings or hand a
 * message to its write. init starts from GS_NONE and sets level, status and outputs; after that
 * pause and resume switch between GS_PAUSED and GS_ENABLED. Prefix and indent stack are changed
 * under the part's lock and folded into one ready line prefix. info describes this log on the
 * default log.
 */
#include "core/log/log_pimpl.h"

#include <Kestrova/Routines.h>

#include "core/log/default_log.h"

#include <mutex>

namespace Kestrova {

Log::Log(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!pImpl) fatalError("Out of memory for Log allocation.");
}

Log::~Log() = default;

bool Log::init(const string& appName, eLogLevel level, eLogMode mode, const string& fileName,
               const string& author, const string& email, const string& webSite) {
    PIMPL& p = partOf<PIMPL>(*this);
    // Once an init has succeeded, another is refused; a failed one goes back to GS_NONE and may be
    // tried again.
    if (p.status != GS_NONE || appName.empty()) return false;
    setLogLevel(level);
    // Set before setMode, which refuses a log in GS_NONE and may write a warning through this log.
    p.status = GS_ENABLED;
    if (p.setMode(mode, fileName) != 0) {
        p.status = GS_NONE;
        return false;
    }
    // mode holds the outputs in force, so a log whose file could not be opened but that writes
    // elsewhere gets no banner.
    if (p.mode & (LM_FILE | LM_FILEAPPEND)) p.writeBanner(*this, appName, author, email, webSite);
    return true;
}

bool Log::msg(eLogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    bool written = partOf<PIMPL>(*this).write(level, format, args);
    va_end(args);
    return written;
}

int Log::setLogMode(eLogMode mode, const string& fileName) { return partOf<PIMPL>(*this).setMode(mode, fileName); }

int Log::setLogLevel(eLogLevel level) {
    // The cast turns a negative level into a large number, so one comparison refuses both ends.
    if (static_cast<unsigned>(level) > LL_TRACE) return EC_BAD_ARGUMENT;
    partOf<PIMPL>(*this).level.store(level);
    return 0;
}

eLogLevel Log::getLogLevel() const { return static_cast<eLogLevel>(partOf<PIMPL>(*this).level.load()); }

eLogMode Log::getLogMode() const { return static_cast<eLogMode>(partOf<PIMPL>(*this).mode); }

eGeneralStatus Log::status() const { return static_cast<eGeneralStatus>(partOf<PIMPL>(*this).status); }

bool Log::pause() {
    PIMPL& p = partOf<PIMPL>(*this);
    // Only an enabled log becomes paused, so resume cannot enable a log that init has not.
    if (p.status == GS_ENABLED) p.status = GS_PAUSED;
    return true;
}

bool Log::resume() {
    PIMPL& p = partOf<PIMPL>(*this);
    if (p.status == GS_PAUSED) p.status = GS_ENABLED;
    return true;
}

bool Log::setPrefix(const char* prefix) {
    PIMPL& p = partOf<PIMPL>(*this);
    std::lock_guard guard(p.lock);
    // Null means no prefix, which clearPrefix relies on.
    p.userPrefix = prefix ? prefix : "";
    p.rebuildLinePrefix();
    return true;
}

bool Log::clearPrefix() { return setPrefix(nullptr); }

bool Log::pushIndent(int amount) {
    PIMPL& p = partOf<PIMPL>(*this);
    std::lock_guard guard(p.lock);
    // Amounts are stacked so that popIndent can undo the latest one: pushes of 2 and 4 give 6, and
    // one pop returns to 2.
    p.indents.push_back(amount);
    p.totalIndent += amount;
    p.rebuildLinePrefix();
    return true;
}

bool Log::popIndent() {
    PIMPL& p = partOf<PIMPL>(*this);
    std::lock_guard guard(p.lock);
    // An extra pop changes nothing, so totalIndent stays the sum of the stack.
    if (p.indents.empty()) return false;
    p.totalIndent -= p.indents.back();
    p.indents.pop_back();
    p.rebuildLinePrefix();
    return true;
}

bool Log::resetIndent() {
    PIMPL& p = partOf<PIMPL>(*this);
    std::lock_guard guard(p.lock);
    p.indents.clear();
    p.totalIndent = 0;
    p.rebuildLinePrefix();
    return true;
}

int Log::getIndent() const { return partOf<PIMPL>(*this).totalIndent; }

bool Log::setTimeStamp(bool on) {
    partOf<PIMPL>(*this).timeStamp = on ? 1 : 0;
    return true;
}

bool Log::getTimeStamp() const { return partOf<PIMPL>(*this).timeStamp != 0; }

const string& Log::getFilename() const { return partOf<PIMPL>(*this).fileName; }

static const char* levelText(int level) {
    switch (level) {
        case LL_OFF: return "LL_OFF";
        case LL_CRITICAL: return "LL_CRITICAL";
        case LL_ERROR: return "LL_ERROR";
        case LL_WARNING: return "LL_WARNING";
        case LL_INFO: return "LL_INFO";
        case LL_DEBUG: return "LL_DEBUG";
        case LL_TRACE: return "LL_TRACE";
        default: return "UNKNOWN";
    }
}

static const char* statusText(int status) {
    switch (status) {
        case GS_NONE: return "disabled";
        case GS_ENABLED: return "enabled";
        case GS_PAUSED: return "enabled but is paused";
        default: return "unknown";
    }
}

bool Log::info(int) {
    // The default log may be this very log; without one nothing is written and the result is still
    // true.
    Log* out = defaultLog();
    if (!out) return true;
    const PIMPL& p = partOf<PIMPL>(*this);
    string modes;
    if (p.mode & LM_FILE) modes += "LM_FILE ";
    if (p.mode & LM_FILEAPPEND) modes += "LM_FILEAPPEND ";
    if (p.mode & LM_STDOUT) modes += "LM_STDOUT ";
    if (p.mode & LM_CONSOLE) modes += "LM_CONSOLE ";
    if (p.mode == 0) modes = "LM_NULL";
    out->msg(LL_INFO, "\n");
    out->msg(LL_INFO, "- Log id %#6x '%s': \n", p.id, p.name.c_str());
    out->pushIndent(2);
    out->msg(LL_INFO, "LogMode: %s - LogLevel: %s\n", modes.c_str(), levelText(p.level.load()));
    out->msg(LL_INFO, "Status: %s - TimeStamp: %s\n", statusText(p.status), p.timeStamp ? "enabled" : "disabled");
    out->msg(LL_INFO, "File '%s'\n", p.fileName.c_str());
    out->popIndent();
    return true;
}

}  // namespace Kestrova
