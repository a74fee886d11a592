// A tab letting go of the stored item it holds open, for a route that replaces that item.
#include <cstring>

#include "shell/ctrl_base.h"

bool CtrlBase::holdsStoredItem(const Kestrova::string& itemName, const char* type) const {
    return !currentName.empty() && currentName == itemName && std::strcmp(blockType, type) == 0;
}

void CtrlBase::letGoOfItem() {
    setModified(false);
    closeItem();
    newItem();
    updateModifiedIndicator();
}
