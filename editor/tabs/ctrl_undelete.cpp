// The Undelete tab's widgets, its list of deleted entries and the entry it shows.
#include "tabs/ctrl_undelete.h"

#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "scenes/ctrl_scenes.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "tabs/list_entry_rows.h"
#include "tabs/tab_fields.h"
#include "tabs/undelete_item_parts.h"
#include "tabs/undelete_row_owner.h"
#include "tabs/undelete_same_name_notes.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Lists the deleted entries of the open archive and shows the details of the selected one.
// refreshList fills the list and, in step with it, entries, which maps a row to its place in the
// archive index; loadItem goes back from the selected row through entries and reads that entry
// into block. shownEntry is the index on show, or -1 for none, and shownSize its size. onAction
// takes the text of the type label as the sign of whether a block is shown, so the label and these
// fields must change together.
constexpr uint8_t LABEL_GREY = 225;
constexpr float TYPE_TOP = 241;
constexpr float SIZE_TOP = 257;
constexpr float BLOCK_SIZE_TOP = 273;

// Calls enable or disable just when the state really changes, and accepts a null widget so that
// lookups can be passed straight in.
void setEnabled(Widget* widget, bool enabled) {
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

// Which owner a part's row names when several deleted documents name it: a map first.
int ownerRank(const string& owner) {
    // A lower rank wins: 0 for a tmx map, 1 for a tx template, 2 for the rest, a tile set among
    // them.
    const string extension = CtrlScenes::getLowerExtension(owner);
    return extension == "tmx" ? 0 : extension == "tx" ? 1 : 2;
}

// One parenthesis after the name: what sets the entry apart from others of its name, then whose
// part it is (" (image, 96 B; part of map lvl.tmx)").
string rowNote(const string& apart, const string& ownerMark) {
    if (apart.empty()) return ownerMark;
    // Also guards the line below: a shorter mark has no text inside its parentheses, and size() -
    // 3 would wrap round to a huge unsigned number.
    if (ownerMark.size() < 3) return " (" + apart + ")";
    // Strips the leading space and parenthesis and the closing parenthesis. The mark " (part of
    // map lvl.tmx)" has 22 characters, so 19 are taken from position 2, leaving "part of map
    // lvl.tmx".
    return " (" + apart + "; " + ownerMark.substr(2, ownerMark.size() - 3) + ")";
}

string byteSize(int64_t bytes) {
    char text[32];
    formatByteSize(bytes, text, sizeof text, true);
    return text;
}

}  // namespace

CtrlUndelete::CtrlUndelete(ResourceManager* resources, GlobalStatus* status)
    : CtrlUndelete("Undelete", TAB_ID, resources, status) {}

CtrlUndelete::CtrlUndelete(const char* tabName, int tabId, ResourceManager* resources, GlobalStatus* status)
    : CtrlBase(tabName, tabId, resources, status) {
    // This tab shows a block's details and not its contents, so the data pointer stays null.
    block.data = nullptr;
    createWidgets();
    for (int id : {ID_SAVE, ID_DELETE, ID_NEW, ID_UNDELETE}) setEnabled(panel->getWidgetByID(id), false);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) {
        field->setFeatures(WF_EVENTS, true);
        field->setReadOnly(true);
    }
    // List row n stands for entries[n - 1], so the list keeps the index order.
    if (WidgetList* list = panel->getList(ID_LIST)) list->setAutoSort(false);
    // Needs the widgets made above, since it writes the labels. During construction this runs
    // CtrlUndelete's own newItem, even when a derived object is being built.
    newItem();
}

void CtrlUndelete::createWidgets() {
    const int font = editorFont();
    const std::pair<const char*, int> labels[] = {{"Type", ID_TYPE}, {"Size", ID_SIZE}, {"Blocksize", ID_BLOCK_SIZE}};
    for (const auto& [labelName, id] : labels) {
        WidgetLabel* label = panel->createLabel(labelName, id);
        if (!label) continue;
        if (font > 0) label->setFont(font, -1);
        label->setBackgroundColor(LABEL_GREY, LABEL_GREY, LABEL_GREY, -1);
    }
    const std::pair<const char*, int> boxes[] = {{"Raw", ID_RAW}, {"Compressed", ID_COMPRESSED}, {"Crypted", ID_CRYPTED}};
    float boxTop = 300;
    for (const auto& [caption, id] : boxes) {
        WidgetCheckBox* box = panel->createCheckBox(caption, id);
        if (box) {
            if (font > 0) box->setFont(font, -1);
            box->setSize(80, 22);
            box->setText(caption, centre(0), centre(0));
            box->setFeatures(WF_EVENTS, true);
            box->setPosition(centre(0), top(boxTop));
        }
        // Advances even when a box could not be made, so the others keep their places at 300, 327
        // and 354.
        boxTop += 27;
    }
    if (WidgetButton* button = panel->createButton("UndeleteButton", ID_UNDELETE)) {
        if (font > 0) button->setFont(font, -1);
        button->setSize(70, 20);
        button->setText("Undelete", centre(0), centre(0));
        button->setTooltip("Restore the selected deleted block");
        button->setPosition(centre(0), bottom(-15));
    }
}

// Works in two passes: the first finds which deleted entries are parts of other deleted items, the
// second lists what remains with its notes. Afterwards the shown entry is dropped if the selected
// row no longer stands for it.
int CtrlUndelete::refreshList() {
    WidgetList* list = panel->getList(ID_LIST);
    if (!list) return -1;
    Archive* archive = globalStatus->archiveId > 0 ? Main::instance().archiveMgr().get(globalStatus->archiveId) : nullptr;
    list->clearItems();
    // Cleared together with the list, because a row number is used as a position in entries.
    entries.clear();
    if (archive) {
        const vector<IndexEntry> index = readIndexEntries(*archive);
        // A block that a deleted item was stored with comes back with that item, on its row; a
        // tile set, template or picture a deleted map names keeps its own row, which names the map
        // (before a template or tile set that names it too).
        vector<bool> partOfListed(index.size(), false);
        // Holds, for each index entry, the deleted document whose name its row will carry; empty
        // when there is none.
        vector<string> owners(index.size());
        for (unsigned i = 0; i < index.size(); ++i) {
            // Live entries, nameless ones and names starting with '#' get no row, so they are not
            // searched for parts either. The second pass applies the same conditions.
            if (!index[i].deleted || index[i].name.empty() || index[i].name[0] == '#') continue;
            for (const ItemPart& part : partsOfItem(globalStatus->archiveId, index, i)) {
                // A negative entry has no place in the index, and an active part is not deleted,
                // so neither can affect a row.
                if (part.entry < 0 || part.active) continue;
                const size_t at = static_cast<size_t>(part.entry);
                // Without an owner the part is hidden behind its item's row. With one it keeps its
                // row, and a better rank replaces the owner: a map displaces a tile set found
                // earlier, but a second map does not displace the first.
                if (part.owner.empty())
                    partOfListed[at] = true;
                else if (owners[at].empty() || ownerRank(part.owner) < ownerRank(owners[at]))
                    owners[at] = part.owner;
            }
        }
        vector<unsigned> listed;
        for (unsigned i = 0; i < index.size(); ++i) {
            const IndexEntry& entry = index[i];
            if (entry.deleted && !partOfListed[i] && !entry.name.empty() && entry.name[0] != '#') listed.push_back(i);
        }
        // The notes run parallel to listed, not to index, which is why they are read with at while
        // owners is read with i.
        const vector<string> notes = sameNameNotes(*archive, index, listed);
        for (size_t at = 0; at < listed.size(); ++at) {
            const unsigned i = listed[at];
            const string mark = rowNote(notes[at], partOwnerMark(globalStatus->archiveId, index, i, owners[i]));
            // A long entry goes on over the rows below it; each of its rows stands for it.
            for (const string& row : listEntryRows(*list, index[i].name, mark)) {
                list->addItem(row);
                // Pushed once per row, not once per entry: index 7 spread over two rows puts 7
                // into entries twice, so either row leads to it.
                entries.push_back(i);
            }
        }
    }
    keepListScrollWithinItems();
    if (shownEntry != -1) {
        const int selected = list->getSelectedIndex();
        // List rows count from 1 and entries from 0. The bounds are tested first because the
        // rebuilt list may be shorter than the selection, or empty when no archive is open.
        const bool stillShown = selected > 0 && static_cast<size_t>(selected) <= entries.size() &&
                                entries[static_cast<size_t>(selected) - 1] == static_cast<unsigned>(shownEntry);
        if (!stillShown) newItem();
    }
    return 0;
}

int CtrlUndelete::getListCount() const {
    // An entry may take several rows; the tab counts entries, as every other tab does.
    int count = 0;
    // The rows of an entry are adjacent and an entry is listed once, so counting the changes is
    // enough: rows holding 7, 7 and 9 make 2 entries.
    for (size_t row = 0; row < entries.size(); ++row)
        if (row == 0 || entries[row] != entries[row - 1]) ++count;
    return count;
}

int CtrlUndelete::updateControls() {
    const int result = CtrlBase::updateControls();
    // Follows the base class call so that whatever it enabled is switched off again; saving,
    // deleting and creating have no place in this tab.
    for (int id : {ID_SAVE, ID_DELETE, ID_NEW}) setEnabled(panel->getWidgetByID(id), false);
    return result;
}

int CtrlUndelete::onAction(int widgetId, int value) {
    WidgetList* list = panel->getList(ID_LIST);
    WidgetSlider* slider = panel->getSlider(ID_LIST_SLIDER);
    if (!list || !slider) return -1;
    switch (widgetId) {
    case ID_LIST: loadItem(); break;
    case ID_LIST_SLIDER: scrollListTo(value); break;
    case ID_UNDELETE: restoreBlock(); break;
    case ID_RAW:
    case ID_COMPRESSED:
    case ID_CRYPTED:
        // The boxes show the entry's storage; a click does not change it.
        if (shownEntry != -1)
            checkStoreBox();
        else
            uncheckStoreBoxes();
        break;
    default: break;
    }
    string type;
    if (WidgetLabel* label = panel->getLabel(ID_TYPE)) label->getText(type);
    // Read after the action has run, since a load or a restore may have changed what is shown. The
    // result is 0 with a block on show and 4 without one.
    const bool shown = type != NO_BLOCK;
    for (int id : {ID_RAW, ID_COMPRESSED, ID_CRYPTED, ID_UNDELETE}) setEnabled(panel->getWidgetByID(id), shown);
    return shown ? 0 : 4;
}

int CtrlUndelete::render(int) {
    screen->clear(128, 128, 128, 255);
    return 0;
}

int CtrlUndelete::reset() {
    CtrlBase::reset();
    // Indexes kept from the previous archive would otherwise point to unrelated entries of the
    // next one.
    entries.clear();
    return newItem();
}

int CtrlUndelete::loadItem() {
    if (CtrlBase::loadItem() != 0) return -1;
    WidgetList* list = panel->getList(ID_LIST);
    string selected;
    if (!list) return -1;
    list->getSelectedText(&selected);
    const int n = list->getSelectedIndex();
    if (n <= 0 || static_cast<size_t>(n) > entries.size()) return -1;
    const unsigned index = entries[static_cast<size_t>(n) - 1];
    // Moving between rows of one long entry lands here and leaves the display as it is.
    if (shownEntry != -1 && index == static_cast<unsigned>(shownEntry)) return 0;
    currentName = selected;
    // Comes before the read, so that a failure below leaves shownEntry at -1.
    closeItem();
    Archive* archive = globalStatus->archiveId > 0 ? Main::instance().archiveMgr().get(globalStatus->archiveId) : nullptr;
    // The entry is checked again because the index may have changed since the list was built.
    // Sizes above INT32_MAX are turned away because shownSize is an int.
    if (!archive || archive->blockAt(index, block) != 0 || !block.deleted || block.size > INT32_MAX) {
        // Nothing may stay on show that a restore would then act on.
        showNoBlock();
        return -1;
    }
    block.data = nullptr;
    // The names are fixed arrays that may be filled to the last byte, so they are terminated
    // before being used as strings.
    block.name[sizeof block.name - 1] = '\0';
    block.type[sizeof block.type - 1] = '\0';
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(block.name);
    shownEntry = static_cast<int>(index);
    shownSize = static_cast<int>(block.size);
    setLabel(ID_TYPE, block.type, TYPE_TOP);
    // Needs shownSize and block to be set already, as it takes the figures and the storage from
    // them.
    showItemInfo();
    return 0;
}

int CtrlUndelete::newItem() {
    if (CtrlBase::newItem() != 0) return -1;
    closeItem();
    // closeItem resets the fields but leaves the widgets alone; this brings the labels, boxes and
    // button into line with them.
    showNoBlock();
    return 0;
}

void CtrlUndelete::showNoBlock() {
    // This exact text is what onAction compares with to tell that nothing is shown.
    setLabel(ID_TYPE, NO_BLOCK, TYPE_TOP);
    setLabel(ID_SIZE, "Size: 0 B", SIZE_TOP);
    setLabel(ID_BLOCK_SIZE, "KDC Blocksize: 0 B", BLOCK_SIZE_TOP);
    uncheckStoreBoxes();
    setEnabled(panel->getButton(ID_UNDELETE), false);
}

int CtrlUndelete::showItemInfo() {
    // Zero is the value closeItem leaves, so with nothing open the labels are not touched.
    if (shownSize == 0) return 0;
    if (WidgetLabel* label = panel->getLabel(ID_TYPE)) label->setPosition(centre(0), top(TYPE_TOP));
    setLabel(ID_SIZE, "Size: " + byteSize(shownSize), SIZE_TOP);
    setLabel(ID_BLOCK_SIZE, "KDC Blocksize: " + byteSize(static_cast<int64_t>(block.storedSize)), BLOCK_SIZE_TOP);
    checkStoreBox();
    setEnabled(panel->getButton(ID_UNDELETE), true);
    return 0;
}

void CtrlUndelete::setLabel(int widgetId, const string& text, float topOffset) {
    WidgetLabel* label = panel->getLabel(widgetId);
    if (!label) return;
    label->setText(text, centre(0), centre(0));
    label->setPosition(centre(0), top(topOffset));
}

void CtrlUndelete::checkStoreBox() {
    // A storage value other than raw or zlib is shown as Crypted, so one of the three boxes is
    // chosen whatever the block holds.
    const int choice = block.store == ABS_RAW || block.store == ABS_ZLIB ? block.store : ABS_ENCRYPTED;
    setCheckGroup(panel, choice, ID_RAW, ID_COMPRESSED, ID_CRYPTED, 0, ABS_ENCRYPTED);
}

void CtrlUndelete::uncheckStoreBoxes() {
    for (int id : {ID_RAW, ID_COMPRESSED, ID_CRYPTED})
        if (WidgetCheckBox* box = panel->getCheckBox(id)) box->setChecked(false);
}

// Nothing is freed here; the method just forgets the shown entry, so calling it repeatedly does no
// harm.
int CtrlUndelete::closeItem() {
    block.data = nullptr;
    shownSize = 0;
    shownEntry = -1;
    return 0;
}
