#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "core/framework/report.h"
#include "core/tool/tool_pimpl.h"

namespace Kestrova {

Tool::Tool() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for Tool allocation.");
}

Tool::~Tool() = default;

bool Tool::info(int) {
    ReportScope report("\n[Tool Module] Info:\n");
    if (report) report->msg(LL_INFO, "- Nothing to display\n");
    return true;
}

}  // namespace Kestrova
