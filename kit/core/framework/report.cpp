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

bool reportManager(const PIMPL_M& manager, const ManagerReportTexts& texts, int key,
                   void (*extraLines)(Log& log)) {
    ReportScope report(texts.title);
    if (!report) return false;
    report->msg(LL_INFO, texts.totalLine, manager.total);
    report->msg(LL_INFO, texts.maximumLine, manager.maximum);
    report->msg(LL_INFO, texts.currentLine, manager.current);
    if (texts.sharedLine) report->msg(LL_INFO, texts.sharedLine, manager.sharedOpened, manager.sharedClosed);
    if (extraLines) extraLines(*report.operator->());
    if (key == -1) return true;
    if (manager.registry.empty()) {
        if (texts.noObjectLead) report->msg(LL_INFO, "%s", texts.noObjectLead);
        report->msg(LL_INFO, "%s", texts.noObjectLine);
    } else if (key == 0) {
        for (const auto& entry : manager.registry) entry.second->info(0);
    } else if (ObjectBase* object = manager.get(key)) {
        object->info(0);
    }
    return true;
}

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
    if (result == errorIfTaken && takenWarning)
        if (Log* log = defaultLog()) log->msg(LL_WARNING, takenWarning, name.c_str());
    return result;
}

}  // namespace Kestrova
