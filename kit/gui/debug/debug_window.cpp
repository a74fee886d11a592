// The debug window's frame: a base widget drawn above the panels. What it shows arrives
// with the debug window itself.
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include "core/log/default_log.h"
#include "gui/console/console_font.h"
#include "gui/debug/debug_window_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

DebugWindow::PIMPL::PIMPL(uint32_t id, const string& name) : PIMPL_O(id, name) {
    base = WidgetAccess::createPlain(static_cast<int>(id), name, nullptr);
}

DebugWindow::PIMPL::~PIMPL() { WidgetAccess::destroy(base); }

DebugWindow::DebugWindow(int id, const string& name) {
    PIMPL* part = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!part) fatalError("Out of memory for DebugWindow allocation.");
    pImpl = part;
}

DebugWindow::~DebugWindow() = default;

Widget& DebugWindow::baseWidget() { return *partOf<PIMPL>(*this).base; }

int DebugWindow::update(SDL_Event* event, int mouseFree) {
    Widget& frame = baseWidget();
    return WidgetAccess::update(frame, event, mouseFree);
}

int DebugWindow::render() {
    if (baseWidget().status() == GS_HIDDEN) return -1;
    giveConsoleFont(baseWidget());
    return WidgetAccess::render(baseWidget(), 0, -1);
}

bool DebugWindow::info(int) {
    const PIMPL& part = partOf<PIMPL>(*this);
    if (Log* log = defaultLog()) log->msg(LL_INFO, "\n- DebugWindow id %#6x '%s':\n", part.id, part.name.c_str());
    return true;
}

}  // namespace Kestrova
