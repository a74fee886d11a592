/*
 * Writes manager reports to the default log in a fixed order: title, counters, then object reports
 * inside an indented scope. reportManager joins the pieces, and ReportScope keeps the log it found
 * at the start, so prefix and indent are undone on that same log. warnLeftOpen and
 * renameWithWarning add warnings around what managers do.
 */
#include "core/framework/report.h"

#include "core/framework/pimpl_manager.h"
#include "core/log/default_log.h"

namespace Kestrova {

ReportScope::ReportScope(const char* title) : log(defaultLog()) {
    if (!log) return;
    log->msg(LL_INFO, "%s", title);
    log->setPrefix("|");
    log->pushIndent(2);
}

ReportScope::~ReportScope() {
    if (!log) return;
    log->popIndent();
    log->clearPrefix();
    log->msg(LL_INFO, "\n");
}

void writeCounters(Log& log, const PIMPL_M& manager, const ManagerReportTexts& texts) {
    log.msg(LL_INFO, texts.totalLine, manager.total);
    log.msg(LL_INFO, texts.maximumLine, manager.maximum);
    log.msg(LL_INFO, texts.currentLine, manager.current);
    if (texts.sharedLine) log.msg(LL_INFO, texts.sharedLine, manager.sharedOpened, manager.sharedClosed);
}

// A key that matches no object writes nothing, but an empty registry gives the noObjectLine for
// any key except -1.
void writeObjectReports(Log& log, const PIMPL_M& manager, const ManagerReportTexts& texts, int key) {
    if (key == -1) return;
    if (manager.registry.empty()) {
        if (texts.noObjectLead) log.msg(LL_INFO, "%s", texts.noObjectLead);
        log.msg(LL_INFO, "%s", texts.noObjectLine);
    } else if (key == 0) {
        for (const auto& entry : manager.registry) entry.second->info(0);
    } else if (ObjectBase* object = manager.get(key)) {
        object->info(0);
    }
}

bool reportManager(const PIMPL_M& manager, const ManagerReportTexts& texts, int key) {
    ReportScope report(texts.title);
    if (!report) return false;
    writeCounters(*report, manager, texts);
    writeObjectReports(*report, manager, texts, key);
    return true;
}

// Must run while the manager still holds its objects, since the full report walks them.
void warnLeftOpen(ManagerBase& manager, const char* warningFormat, int count) {
    if (count <= 0) return;
    Log* log = defaultLog();
    if (!log) return;
    log->msg(LL_WARNING, warningFormat, count);
    if (log->getLogLevel() > LL_INFO) manager.info(0);
}

}  // namespace Kestrova

namespace Kestrova {

int renameWithWarning(PIMPL_M& manager, int id, const string& name, int errorIfTaken, const char* takenWarning) {
    int result = manager.rename(id, name, errorIfTaken);
    // errorIfTaken has to differ from the bad-name and unknown-id codes, or those failures would
    // warn of a taken name as well.
    if (result == errorIfTaken && takenWarning)
        if (Log* log = defaultLog()) log->msg(LL_WARNING, takenWarning, name.c_str());
    return result;
}

}  // namespace Kestrova
