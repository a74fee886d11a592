#pragma once
// Reports that modules and managers write to the default log, and the warning a manager
// gives when the application leaves objects open.
#include <Kestrova/Log.h>

namespace Kestrova {

class PIMPL_M;

// Opens a report on the default log: the title, then the prefix "|" and an indentation of
// 2 that the destructor removes before the closing empty line. Without a default log the
// scope is empty and writes nothing.
class ReportScope {
public:
    explicit ReportScope(const char* title);
    ~ReportScope();
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

    explicit operator bool() const { return log != nullptr; }
    Log* operator->() const { return log; }
    Log& operator*() const { return *log; }

private:
    Log* log;
};

// The lines of a manager's report; each manager spells them its own way.
struct ManagerReportTexts {
    const char* title;
    const char* totalLine;
    const char* maximumLine;
    const char* currentLine;
    const char* sharedLine;    // null: the manager shares nothing
    const char* noObjectLead;  // written before noObjectLine; null for none
    const char* noObjectLine;
};

// The pieces of a manager's report, for managers that add lines of their own between them.
void writeCounters(Log& log, const PIMPL_M& manager, const ManagerReportTexts& texts);
// Unless key is -1: the report of every object for key 0, or of the object with that id;
// the "not any" lines when the manager holds nothing.
void writeObjectReports(Log& log, const PIMPL_M& manager, const ManagerReportTexts& texts, int key);

// The whole report: title, counters and object reports. False when there is no default log.
bool reportManager(const PIMPL_M& manager, const ManagerReportTexts& texts, int key);

// The manager's "your application has left %d elements opened" warning (a format taking the
// count) at LL_WARNING, then its full report when the default log's level is above LL_INFO.
// Nothing when count is 0.
void warnLeftOpen(ManagerBase& manager, const char* warningFormat, int count);

}  // namespace Kestrova

namespace Kestrova {

// setName of a manager: the framework's rename, and the manager's warning (a format taking
// the name; null for none) when another object holds the name.
int renameWithWarning(PIMPL_M& manager, int id, const string& name, int errorIfTaken, const char* takenWarning);

}  // namespace Kestrova
