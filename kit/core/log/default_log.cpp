/*
 * Looks the default log up afresh on each call, caching nothing.
 */
#include "core/log/default_log.h"

#include "core/main/main_pimpl.h"

namespace Kestrova {

Log* defaultLog() {
    Main::PIMPL* kit = mainPartOrNull();
    return kit && kit->logMgr ? kit->logMgr->get(0) : nullptr;
}

}  // namespace Kestrova
