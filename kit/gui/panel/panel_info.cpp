// The panel's report in the default log.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>

#include "core/log/default_log.h"
#include "gui/panel/panel_pimpl.h"

namespace Kestrova {

// The int argument is not used, and the result is true even when there is no log to write to.
bool Panel::info(int) {
    Log* log = defaultLog();
    if (!log) return true;
    PIMPL& p = partOf<PIMPL>(*this);
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- Panel id %#6x '%s': \n", p.id, p.name.c_str());
    // Matched by popIndent at the end; a return added between the two would leave later log lines
    // indented.
    log->pushIndent(2);

    // The longest text, "Ephemeral (TTL 2147483647ms)", needs 29 bytes with its terminator.
    char typeText[48];
    switch (p.panelType) {
        case PT_MODELESS: std::snprintf(typeText, sizeof typeText, "Modeless"); break;
        case PT_MODAL: std::snprintf(typeText, sizeof typeText, "Modal"); break;
        case PT_EPHEMERAL: std::snprintf(typeText, sizeof typeText, "Ephemeral (TTL %dms)", getPanelTTL()); break;
        default: std::snprintf(typeText, sizeof typeText, "Unknown"); break;
    }
    Screen* screen = p.screen();
    const char* screenName = screen ? screen->getName().c_str() : "no screen";
    // The low 24 bits of the attached id are compared with the desired index. 0x04000002 gives 2,
    // so a desired 2 is not mentioned but a desired 3 is. A panel attached to 0 reports any
    // desired index above 0.
    const bool otherDesired = p.desiredScreen > 0 && (p.attachedScreen == 0 || (p.attachedScreen & 0xFFFFFF) != p.desiredScreen);
    if (otherDesired)
        log->msg(LL_INFO, "RefCount: %d - %s - Attached to screen %#6x '%s' (desired %d)\n", p.refCount, typeText,
                 p.attachedScreen, screenName, p.desiredScreen);
    else
        log->msg(LL_INFO, "RefCount: %d - %s - Attached to screen %#6x '%s'\n", p.refCount, typeText,
                 p.attachedScreen, screenName);
    if (p.sizeMode == PSM_SCREEN)
        log->msg(LL_INFO, "Size mode: %s - manual %dx%d - effective %dx%d\n", "Screen", p.manualWidth, p.manualHeight,
                 p.base->getWidth(), p.base->getHeight());
    else
        log->msg(LL_INFO, "Size mode: %s - size %dx%d\n", "Manual", p.base->getWidth(), p.base->getHeight());
    p.base->info(0);
    // Children are reported in ascending id order.
    for (const auto& [id, child] : p.widgets) child->info(0);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
