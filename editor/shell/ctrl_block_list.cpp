// A tab's block list: the open archive's blocks that belong to the tab, and the selection.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetList.h>

#include <algorithm>
#include <cstring>

#include "shell/ctrl_base.h"
#include "shell/global_status.h"
#include "tabs/effect_companion_note.h"

using namespace Kestrova;

// Rebuilds the tab's list from the open archive's index and keeps the selection and scroll
// position usable afterwards. A refresh passes a filter to the fill, which empties the list, adds
// the accepted blocks, pulls the scroll back in range and reselects the earlier text. Selecting
// only moves the highlight; refreshAndSelect also makes currentName agree with it and clears the
// modified mark.
int CtrlBase::refreshList() {
    return fillBlockList([this](const Archive::Block& block) {
        // An effect's picture is the effect's own: opened here, it could be deleted or replaced
        // under the effect.
        return std::strncmp(block.type, blockType, sizeof blockType) == 0 && block.name[0] != '#' &&
               !isEffectPicture(globalStatus->archiveId, block.name, blockType);
    });
}

int CtrlBase::fillBlockList(const std::function<bool(const Archive::Block&)>& filter) {
    WidgetList* list = panel->getList(ID_LIST);
    if (!list) return -1;
    Kestrova::string selected;
    list->getSelectedText(&selected);
    list->clearItems();
    // Without an open archive the list stays empty, and the fill still returns 0.
    Archive* archive = globalStatus->archiveId > 0 ? Main::instance().archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (archive) {
        const unsigned count = archive->getIndexCount();
        for (unsigned i = 0; i < count; ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) != 0 || block.deleted) continue;
            // Ends the name inside its array before the filter and the list read it as a C string.
            block.name[sizeof block.name - 1] = '\0';
            if (filter(block)) list->addItem(block.name);
        }
    }
    keepListScrollWithinItems();
    if (!selected.empty()) selectListItem(selected);
    return 0;
}

void CtrlBase::keepListScrollWithinItems() {
    WidgetList* list = panel->getList(ID_LIST);
    if (!list) return;
    int first = 0;
    int visible = 0;
    list->getScroll(&first);
    list->getVisibleItems(&visible);
    // The highest first row that still fills the view: 10 items with 4 visible give 6, so a first
    // row of 8 moves by -2. A list shorter than the view gives 0.
    const int last = std::max(list->getItemCount() - visible, 0);
    if (first > last) list->setScroll(last - first, nullptr);
}

void CtrlBase::scrollListTo(int first) {
    WidgetList* list = panel->getList(ID_LIST);
    if (!list) return;
    int shown = 0;
    list->getScroll(&shown);
    list->setScroll(first - shown, nullptr);
}

bool CtrlBase::selectListItem(const Kestrova::string& itemName) {
    WidgetList* list = panel->getList(ID_LIST);
    if (!list) return false;
    const int count = list->getItemCount();
    // Items count from 1; index 0 means no selection, which is also the result when no text
    // matches.
    for (int i = 1; i <= count; ++i) {
        Kestrova::string text;
        list->getItemText(i, &text);
        if (text == itemName) {
            list->setSelectedIndex(i);
            return true;
        }
    }
    list->setSelectedIndex(0);
    return false;
}

int CtrlBase::refreshAndSelect(const Kestrova::string& itemName) {
    const int listed = refreshList();
    if (listed != 0) return listed;
    WidgetList* list = panel->getList(ID_LIST);
    if (!list) return -1;
    const bool found = !itemName.empty() && selectListItem(itemName);
    if (!found) {
        list->setSelectedIndex(0);
        currentName.clear();
    } else {
        currentName = itemName;
    }
    // Runs even when the name was not found, so unsaved changes must be settled before the call.
    setModified(false);
    return found ? 0 : -1;
}
