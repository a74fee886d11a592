// A text-file tab's widgets, its list, and the item it shows: loading a block, no item, and
// the labels that describe the item.
#include "tabs/ctrl_text_file.h"

#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <string_view>
#include <utility>

#include "core/tool/utf8.h"
#include "shell/edit_scroll.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/tab_fields.h"
#include "tabs/xml_text_utf8.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr uint8_t LABEL_GREY = 225;
// The three label rows lie 16 px apart. showNoItem and showItemInfo share these offsets, so the
// labels do not jump when an item comes or goes.
constexpr float TYPE_TOP = 241;
constexpr float SIZE_TOP = 257;
constexpr float BLOCK_SIZE_TOP = 273;
const char* const SCENE_EXTENSIONS[] = {"tmx", "tsx", "tx"};

// Calls enable or disable only when the state really changes, and ignores a missing widget, so it
// can run after every action.
void setEnabled(Widget* widget, bool enabled) {
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

string byteSize(int64_t bytes) {
    char text[32];
    formatByteSize(bytes, text, sizeof text, true);
    return text;
}

}  // namespace

CtrlTextFile::CtrlTextFile(const Descriptor& source, ResourceManager* resources, GlobalStatus* status)
    : CtrlBase(source.tabName, source.tabId, resources, status), descriptor(source) {
    // At most the array size less one is copied, so a longer type would be cut.
    std::strncpy(blockType, descriptor.blockType, sizeof blockType - 1);
    block.store = ABS_ZLIB;
    block.data = nullptr;
    block.size = 0;
    block.storedSize = 0;
    // The widgets must exist before newItem, which writes the labels and checks the storage box.
    createWidgets();
    newItem();
}

// The item's bytes are owned by this object, and closeItem frees them.
CtrlTextFile::~CtrlTextFile() { closeItem(); }

void CtrlTextFile::createWidgets() {
    const int font = editorFont();
    const auto spriteButton = [&](const char* widgetName, int id, int spriteCode, const Position& x,
                                  const char* tooltip) {
        WidgetButton* button = panel->createButton(widgetName, id);
        if (!button) return;
        button->setText("", centre(0), centre(0));
        const int sprite = resourceManager->getSpriteChild(spriteCode);
        if (sprite > 0) button->setBackgroundSprite(sprite, -1, 0);
        button->setTooltip(tooltip);
        button->setPosition(x, top(240));
    };
    spriteButton("Import", descriptor.importId, ResourceManager::kWgtImportFile, left(10), descriptor.importTooltip);
    spriteButton("Export", descriptor.exportId, ResourceManager::kWgtExportFile, right(-10),
                 descriptor.exportTooltip);
    const std::pair<const char*, int> labels[] = {
        {"Type", descriptor.typeLabelId}, {"Size", descriptor.sizeLabelId}, {"Blocksize", descriptor.blockSizeLabelId}};
    for (const auto& [labelName, id] : labels) {
        WidgetLabel* label = panel->createLabel(labelName, id);
        if (!label) continue;
        if (font > 0) label->setFont(font, -1);
        label->setBackgroundColor(LABEL_GREY, LABEL_GREY, LABEL_GREY, -1);
    }
    const std::pair<const char*, int> boxes[] = {
        {"Raw", descriptor.rawId}, {"Compressed", descriptor.compressedId}, {"Crypted", descriptor.cryptedId}};
    // The boxes stand at 300, 327 and 354. The step is taken even when a box could not be created,
    // so the others keep their places.
    float boxTop = 300;
    for (const auto& [caption, id] : boxes) {
        WidgetCheckBox* box = panel->createCheckBox(caption, id);
        if (box) {
            if (font > 0) box->setFont(font, -1);
            box->setSize(80, 22);
            box->setText(caption, centre(0), centre(0));
            box->setPosition(centre(0), top(boxTop));
        }
        boxTop += 27;
    }
    // The edit and its slider share the width without overlapping. On a screen 1280 wide the edit
    // is 1057 wide and runs from 204 to 1261, where the slider starts and runs to 1276.
    const int width = globalStatus->screenWidth;
    const int height = globalStatus->screenHeight;
    if (WidgetTextEdit* edit = panel->createTextEdit("ASCIIBox", descriptor.textEditId)) {
        if (font > 0) edit->setFont(font, -1);
        edit->setText("");
        edit->setFeatures(WF_ENCLOSE | WF_DETACH, true);
        edit->setMultiline(true);
        edit->setSize(width - 223, height - 48);
        edit->setPosition(left(204), top(4));
        // The field reports its commit only when it loses the keyboard; the unsaved mark must
        // show from the first key, and go with the key that gives the text back.
        edit->setOnValueChanged([this](Widget&) { noteFieldTyped(); });
    }
    if (WidgetSlider* slider = panel->createSlider("TextScroll", ID_TEXT_SCROLL, SA_VERTICAL)) {
        slider->setFeatures(WF_DETACH, true);
        slider->setSize(15, height - 48);
        // Dragging the slider moves the text; render does the opposite and makes the slider follow
        // the text.
        slider->setOnValueChanged([this](Widget&) {
            applySliderToEditScroll(panel->getTextEdit(descriptor.textEditId), panel->getSlider(ID_TEXT_SCROLL));
        });
        // Hidden until render finds that the item is text.
        slider->hide();
        slider->setPosition(left(static_cast<float>(width - 19)), top(4));
    }
}

bool CtrlTextFile::acceptsBlock(const Archive::Block& candidate) const {
    // Comparing over the whole array demands equal types, not just a common beginning.
    if (std::strncmp(candidate.type, blockType, sizeof blockType) != 0) return false;
    if (candidate.name[0] == '#') return false;
    if (!descriptor.xml) return true;
    string extension;
    // strnlen bounds the name by its array, so a name that fills it without a terminator is still
    // read correctly.
    Main::instance().tool().fileGetExtension(string(candidate.name, strnlen(candidate.name, sizeof candidate.name)),
                                             extension);
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // bytes above 0x7F can be in a plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::none_of(std::begin(SCENE_EXTENSIONS), std::end(SCENE_EXTENSIONS),
                        [&](const char* scene) { return extension == scene; });
}

int CtrlTextFile::refreshList() {
    return fillBlockList([this](const Archive::Block& candidate) { return acceptsBlock(candidate); });
}

// The base has to run first, because syncItemWidgets then switches off what the current item does
// not allow, Save included.
int CtrlTextFile::updateControls() {
    const int result = CtrlBase::updateControls();
    syncItemWidgets();
    return result;
}

int CtrlTextFile::onAction(int widgetId, int value) {
    if (!panel->getList(ID_LIST) || !panel->getSlider(ID_LIST_SLIDER)) return -1;
    CtrlBase::onAction(widgetId, value);
    if (widgetId == descriptor.importId) {
        // Only an import that returns 0 marks the tab as modified; a cancelled or failed one
        // leaves the mark alone.
        if (importFile() == 0) setModified(true);
    } else if (widgetId == descriptor.exportId) {
        exportFile(globalStatus->filePath);
    } else if (widgetId == descriptor.rawId || widgetId == descriptor.compressedId ||
               widgetId == descriptor.cryptedId) {
        // The clicked box becomes the storage used by the next save. The group is then checked
        // again from that value, so exactly the chosen box shows.
        block.store = static_cast<eArchiveBlockStore>(
            checkGroupIndex(widgetId, descriptor.rawId, descriptor.compressedId, descriptor.cryptedId, 0, ABS_ZLIB));
        checkStoreBox(block.store);
        setModified(true);
    } else if (widgetId == descriptor.textEditId) {
        setModified(true);
    }
    // An import or a choice may have changed what Save and Export can do.
    updateControls();
    string type;
    if (WidgetLabel* label = panel->getLabel(descriptor.typeLabelId)) label->getText(type);
    return type == NO_FILE ? 4 : 0;
}

// The Type label's text is the state tested here: everything but NO_FILE counts as an item. Save
// is only ever switched off, since enabling it is left to the base. A binary item, with line
// ending -1, keeps Export and the storage boxes but gets a disabled edit.
void CtrlTextFile::syncItemWidgets() {
    string type;
    if (WidgetLabel* label = panel->getLabel(descriptor.typeLabelId)) label->getText(type);
    const bool item = type != NO_FILE;
    if (!item) setEnabled(panel->getButton(ID_SAVE), false);
    for (int id : {descriptor.exportId, descriptor.rawId, descriptor.compressedId, descriptor.cryptedId})
        setEnabled(panel->getWidgetByID(id), item);
    setEnabled(panel->getTextEdit(descriptor.textEditId), item && lineEnding != -1);
}

int CtrlTextFile::render(int) {
    screen->clear(128, 128, 128, 255);
    WidgetSlider* slider = panel->getSlider(ID_TEXT_SCROLL);
    if (!slider) return 0;
    if (lineEnding == -1) {
        if (slider->status() == GS_SHOWN) slider->hide();
        return 0;
    }
    if (slider->status() != GS_SHOWN) slider->show();
    // Done on every frame of a text item, so the slider follows scrolling and typing in the edit.
    syncEditScrollSlider(panel->getTextEdit(descriptor.textEditId), slider);
    return 0;
}

int CtrlTextFile::reset() {
    CtrlBase::reset();
    return newItem();
}

// Copies the selected block into a buffer of its own and gives the archive's data back at once. A
// non-null itemBuffer is the sign of success, which is why the old item is closed before the load
// is tried.
int CtrlTextFile::loadItem() {
    if (CtrlBase::loadItem() != 0) return -1;
    WidgetList* list = panel->getList(ID_LIST);
    string selected;
    // With nothing selected, or with the current item selected again, nothing is reloaded and
    // edits stay. An import clears currentName, so the selected block can be opened again after
    // one.
    if (!list || list->getSelectedText(&selected) <= 0 || selected.empty() || selected == currentName) return 0;
    currentName = selected;
    closeItem();
    block.data = nullptr;
    // snprintf cuts a long name to the field and always terminates it.
    std::snprintf(block.name, sizeof block.name, "%s", selected.c_str());
    std::snprintf(block.type, sizeof block.type, "%s", blockType);

    Archive* archive = globalStatus->archiveId > 0 ? Main::instance().archiveMgr().get(globalStatus->archiveId) : nullptr;
    bool loaded = archive && archive->blockLoad(block) == 0;
    // The limit of 1073741824 bytes also keeps the size within an int, whose largest value is
    // 2147483647, so the cast below loses nothing.
    if (loaded && block.size <= LOAD_LIMIT) {
        // At least one byte is allocated, so an empty block still gets a non-null buffer and
        // counts as an item of size 0.
        itemBuffer = static_cast<uint8_t*>(CMem::alloc(std::max<uint64_t>(block.size, 1), EDITOR_MEMORY_MODULE));
        if (itemBuffer) {
            if (block.size > 0) std::memcpy(itemBuffer, block.data, block.size);
            itemSize = static_cast<int>(block.size);
        }
    }
    // Runs for a block above the limit or without memory for the copy too, as its data was loaded
    // all the same.
    if (loaded) archive->blockFree(block);
    // Reached without an open archive, after a failed load, for a block above the limit and when
    // memory ran out.
    if (!itemBuffer) {
        // The previous item's text must not stay on show, nor be saved under this name.
        currentName.clear();
        lineEnding = -1;
        block.storedSize = 0;
        showNoItem();
        return -1;
    }
    loadTextView();
    showItemInfo();
    return 0;
}

// Decides which bytes the edit shows and sets lineEnding, on which render and syncItemWidgets
// depend. Call it whenever itemBuffer gets new content.
void CtrlTextFile::loadTextView() {
    if (!itemBuffer) return;
    // A stored document the kit reads in another encoding is shown as the kit reads it; one it
    // does not read is shown as its bytes are.
    string refusal;
    utf8Form.clear();
    // The form is kept only after a real conversion. In all other cases it is emptied, because an
    // empty utf8Form means that the item's own bytes are shown.
    if (descriptor.xml && xmlTextInUTF8(itemBuffer, itemSize, utf8Form, refusal) != XMLTextForm::CONVERTED)
        utf8Form.clear();
    loadTextEdit(shownBytes(), shownLength(), &lineEnding, &trailingNewline, descriptor.textEditId);
    if (WidgetLabel* label = panel->getLabel(descriptor.typeLabelId))
        label->setText(lineEnding == -1 ? BINARY_FILE : textKind(), centre(0), centre(0));
}

// Judges the item's own bytes, not the converted form. The bytes 63 61 66 E9 are not valid UTF-8
// and give TEXT_FILE, 63 61 66 C3 A9 give UTF8_FILE, and 63 61 66 gives ASCII_FILE. An empty item
// counts as ASCII.
const char* CtrlTextFile::textKind() const {
    const std::string_view bytes(reinterpret_cast<const char*>(itemBuffer), size_t(std::max(itemSize, 0)));
    if (firstNonUtf8(bytes) != std::string_view::npos) return TEXT_FILE;
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? ASCII_FILE : UTF8_FILE;
}

int CtrlTextFile::newItem() {
    // The base may refuse, and then the current item must survive, so nothing is closed before
    // this test.
    if (CtrlBase::newItem() != 0) return -1;
    closeItem();
    block.store = ABS_ZLIB;
    block.storedSize = 0;
    showNoItem();
    checkStoreBox(ABS_ZLIB);
    return 0;
}

void CtrlTextFile::showNoItem() {
    setLabel(descriptor.typeLabelId, NO_FILE, TYPE_TOP);
    setLabel(descriptor.sizeLabelId, "Size: 0 B", SIZE_TOP);
    setLabel(descriptor.blockSizeLabelId, "KDC Blocksize: 0 B", BLOCK_SIZE_TOP);
    if (WidgetTextEdit* edit = panel->getTextEdit(descriptor.textEditId)) edit->setText("");
}

// The Type label is only positioned here, because its text was set by loadTextView. Size is the
// length of the item's bytes, while Blocksize is what the block takes up in the archive and is 0
// for an item not stored yet.
int CtrlTextFile::showItemInfo() {
    if (!itemBuffer) return 0;
    if (WidgetLabel* label = panel->getLabel(descriptor.typeLabelId)) label->setPosition(centre(0), top(TYPE_TOP));
    setLabel(descriptor.sizeLabelId, "Size: " + byteSize(itemSize), SIZE_TOP);
    setLabel(descriptor.blockSizeLabelId, "KDC Blocksize: " + byteSize(static_cast<int64_t>(block.storedSize)),
             BLOCK_SIZE_TOP);
    checkStoreBox(block.store);
    return 0;
}

void CtrlTextFile::setLabel(int widgetId, const string& text, float topOffset) {
    WidgetLabel* label = panel->getLabel(widgetId);
    if (!label) return;
    label->setText(text, centre(0), centre(0));
    label->setPosition(centre(0), top(topOffset));
}

void CtrlTextFile::checkStoreBox(int store) {
    // Every storage other than raw and zlib is shown as Crypted, so one box is always checked.
    const int choice = store == ABS_RAW || store == ABS_ZLIB ? store : ABS_ENCRYPTED;
    setCheckGroup(panel, choice, descriptor.rawId, descriptor.compressedId, descriptor.cryptedId, 0, ABS_ENCRYPTED);
}

// Frees the copy in itemBuffer. The block's data pointer is only forgotten, since loadItem returns
// that memory through the archive. The UTF-8 form goes too, as it was derived from these bytes.
int CtrlTextFile::closeItem() {
    block.data = nullptr;
    CMem::free(itemBuffer);
    itemBuffer = nullptr;
    itemSize = 0;
    trailingNewline = false;
    utf8Form.clear();
    return 0;
}
