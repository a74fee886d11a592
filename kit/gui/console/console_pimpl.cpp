/*
 * Builds the frame widget the console is drawn in, a blue box at alpha 192 that takes events, and
 * destroys it with the console. A failed creation ends in fatalError, so other methods use
 * baseWidget without a null test.
 */
#include "gui/console/console_pimpl.h"

#include <Kestrova/Routines.h>
#include <Kestrova/Widget.h>

#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

Console::PIMPL::PIMPL(uint32_t id, const string& name) : PIMPL_O(id, name), output(name) {
    blankEvent.type = kGuiNeutralEventType;
    baseWidget = WidgetAccess::createPlain(static_cast<int>(id), name, nullptr);
    if (!baseWidget) fatalError("Out of memory for Console BaseWidget allocation.");
    baseWidget->setFeatures(WF_BGFIT | WF_EVENTS, true);
    baseWidget->setAlphaMod(192);
    baseWidget->setBackgroundColor(0, 0, 200, -1);
    baseWidget->setBorderColor(0, 0, 255, 255, -1);
}

Console::PIMPL::~PIMPL() { WidgetAccess::destroy(baseWidget); }

}  // namespace Kestrova
