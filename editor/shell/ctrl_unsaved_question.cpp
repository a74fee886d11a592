// The question before unsaved changes of a tab would be lost: it names the tab and the item,
// says that the changes go, and No leaves everything as it was.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "shell/ctrl_base.h"

using namespace Kestrova;

Kestrova::string CtrlBase::unsavedItemLabel() const {
    return "the " + name + " tab (" + (currentName.empty() ? Kestrova::string("a new item, not saved yet")
                                                             : "\"" + currentName + "\"") + ")";
}

bool CtrlBase::confirmLoseChanges(const Kestrova::string& consequence) {
    if (!modified) return true;
    const Kestrova::string text = "Unsaved changes in " + unsavedItemLabel() + "\nwould be lost by " + consequence +
                                  ".\n\nLose them? No goes back to them.";
    return Main::instance().tool().messageBox("Unsaved changes", text, MB_BUTTON_YES | MB_BUTTON_NO,
                                              MB_TYPE_WARNING) == MB_BUTTON_YES;
}
