#include "gui/widget/widget_call_scope.h"

#include "core/commands/current_console.h"
#include "core/main/kit_modules.h"
#include "gui/manager/gui_mgr_pimpl.h"

namespace Kestrova {

WidgetCallScope::WidgetCallScope() {
    if (GUIMgr* gui = kitGUIMgr()) ++partOf<GUIMgr::PIMPL>(*gui).widgetCalls;
}

WidgetCallScope::~WidgetCallScope() {
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return;
    GUIMgr::PIMPL& p = partOf<GUIMgr::PIMPL>(*gui);
    if (p.widgetCalls == 0 || --p.widgetCalls > 0) return;
    // An update pass or a console command closes what waits when it ends.
    if (!p.inUpdate && commandDepth() == 0) p.runPendingCloses();
}

}  // namespace Kestrova
