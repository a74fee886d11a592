/*
 * Creates, finds, renames and closes logs on top of the shared registry, with one special member:
 * the "default" log made by the constructor. That log has the bare tag as its id and answers
 * get(0). It stays until the manager itself goes, since close refuses its id and skips it when
 * closing all.
 */
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/log/log_pimpl.h"

namespace Kestrova {

namespace {

constexpr uint32_t kLogTag = 0x03000000;

const ManagerReportTexts kReportTexts = {
    "\n[Log Manager] Info:\n",       "Total elements opened: %d\n", "Maximum elements opened: %d\n",
    "Current elements opened: %d\n", nullptr,                       "\n",
    "- There is not any log created.\n"};

}  // namespace

class LogMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(kLogTag, ZeroId::FirstObject) {}
};

static LogMgr::PIMPL& part(const LogMgr& manager) { return partOf<LogMgr::PIMPL>(manager); }

LogMgr::LogMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl || create("default") < 0) fatalError("Out of memory for LogMgr allocation.");
    // Lets errors and warnings sent before init reach standard error; logs made later through
    // create do not get this flag.
    partOf<Log::PIMPL>(*get(0)).standardErrorUntilInit = true;
}

LogMgr::~LogMgr() {
    PIMPL& p = part(*this);
    // The default log is the manager's own, so it is left out of the logs the application forgot.
    int others = p.count() - (p.get(0) ? 1 : 0);
    warnLeftOpen(*this, "\n[LogMgr] Warning: your application has left %d elements opened.\n", others);
}

int LogMgr::create(const string& name, unsigned) {
    PIMPL& p = part(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (p.findIdByName(name) != 0) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[LogMgr] Warning: couldn't create new log '%s' as its name is already in use.\n",
                     name.c_str());
        return EC_REFUSED;
    }
    // The default log takes 0x03000000 and the next one 0x03000001.
    int id = p.nextObjectId();
    if (id < 0) return id;
    Log* log = new (std::nothrow) Log(id, name);
    if (!log) return EC_OUT_OF_MEMORY;
    // add deletes the log when it refuses it, so nothing is freed here.
    int added = p.add(id, log, EC_REFUSED_2);
    return added < 0 ? added : id;
}

Log* LogMgr::get(int id) { return part(*this).getAs<Log>(id); }

int LogMgr::close(int id) {
    PIMPL& p = part(*this);
    if (id < 0) return kErrBadArgument;
    if (id == 0) {
        // Not left to the shared close, whose 0 would remove the default log too.
        for (auto at = p.registry.begin(); at != p.registry.end();)
            at = at->first == p.classTag ? std::next(at) : p.erase(at);
        return 0;
    }
    if (static_cast<uint32_t>(id) == p.classTag) return EC_REFUSED;
    return p.close(id);
}

int LogMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, EC_REFUSED,
                             "\n[LogMgr] Warning: couldn't modify the log name to '%s' as it is already in use.\n");
}

int LogMgr::getCount() const { return part(*this).count(); }

bool LogMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
