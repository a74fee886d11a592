// The question before unsaved changes of a tab would be lost: it names the tab and the item,
// says that the changes go, and No leaves everything as it was; once the user agreed, the
// changes go for good.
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

void CtrlBase::discardChanges() {
    const Kestrova::string stored = currentName;
    setModified(false);
    // Every field comes from the stored item as a load gives it. The edited object goes first:
    // a load by its name could hand it back, and a load of the open item is skipped.
    closeItem();
    currentName.clear();
    if (stored.empty() || !selectListItem(stored) || loadItem() != 0 || currentName != stored) newItem();
    updateModifiedIndicator();
}
