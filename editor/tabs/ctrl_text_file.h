#pragma once
// The controller of the tabs that hold files as archive blocks (XML documents, any file): the
// block's bytes are kept as they are, shown line by line in a text edit when they are text,
// imported from a file, exported beside the archive, and stored raw, compressed or encrypted
// with the session key. Each tab is this class with its own Descriptor. Application thread only.
#include <Kestrova/Archive.h>

#include "shell/ctrl_base.h"

class CtrlTextFile : public CtrlBase {
public:
    // What makes one text-file tab: its names, block type, widget ids and texts.
    struct Descriptor {
        const char* tabName;  // name of the tab, its panel and its caption
        int tabId;
        const char* blockType;  // up to 15 characters
        const char* noun;       // the item's word in messages ("XML", "File")
        int importId;
        int exportId;
        int typeLabelId;
        int sizeLabelId;
        int blockSizeLabelId;
        int rawId;
        int compressedId;
        int cryptedId;
        int textEditId;
        const char* dialogFilter;  // in the form of Kestrova::Tool::fileOpenDialog
        const char* importTitle;
        const char* importDialogTitle;
        const char* exportTitle;
        const char* importTooltip;
        const char* exportTooltip;
        // Leaves blocks named *.tmx, *.tsx and *.tx (any case) to the Scenes tab.
        bool xml;
        const char* kind;  // the item's kind in questions ("document", "file")
    };
    // The slider beside the text edit.
    static constexpr int ID_TEXT_SCROLL = 116;
    // Type label texts.
    static constexpr const char* NO_FILE = "No file";
    static constexpr const char* BINARY_FILE = "Binary file";
    // Text is labelled by what its bytes are: ASCII alone, UTF-8 holding more, or text in
    // another encoding (a stored document in ISO-8859-1, a file of any code page).
    static constexpr const char* ASCII_FILE = "ASCII file";
    static constexpr const char* UTF8_FILE = "UTF-8 file";
    static constexpr const char* TEXT_FILE = "Text file";
    // Blocks larger than this are not loaded.
    static constexpr uint64_t LOAD_LIMIT = 1073741824;

    ~CtrlTextFile() override;

    // The blocks acceptsBlock takes, in index order.
    int refreshList() override;
    // The base's controls, then Save, Export, the storage boxes and the text edit enabled as
    // the item allows (nothing to save or export while the tab shows "No file").
    int updateControls() override;
    bool scrollsAView(int widgetId) const override { return widgetId == ID_TEXT_SCROLL; }
    // The standard widgets, Import, Export, the storage boxes (one choice) and the text edit;
    // -1 without the list, 4 when the tab shows no item afterwards, else 0.
    int onAction(int widgetId, int value) override;
    // Grey background; the scroll slider beside text, hidden for binary items.
    int render(int logicTicked) override;
    int reset() override;
    // Opens the selected block (not again when it is the current item). A block that cannot be
    // loaded leaves the tab with no item ("No file", nothing to save) and -1.
    int loadItem() override;
    // No item; the storage choice back to Compressed. -1 when the base refuses.
    int newItem() override;
    // Writes the item under the name field's name with the chosen storage; -1 after a message
    // box on failure, leaving the item as it was.
    int saveItem() override;
    // Deletes the selected block after the user's Yes; -1 otherwise.
    int deleteItem() override;
    // Type, size, stored size and storage box of the item; nothing without an item.
    int showItemInfo() override;
    // Frees the item's bytes.
    int closeItem() override;

    // Reads a file the user picks as a new, unsaved item; in the XML tab, a document in
    // another encoding the kit reads becomes its UTF-8 form, and one the kit does not read is
    // refused in a box that says why. 0, or -1 (cancelled, or after a message box).
    int importFile();
    // Writes the item into the directory of archivePath under the last path component of its
    // name, after the overwrite question; the item's own bytes while the text edit still
    // shows them. 0, or -1 after a message box or a No.
    int exportFile(const Kestrova::string& archivePath);
    // Shows the item's bytes in the text edit and its kind in the Type label.
    void loadTextView();
    // The list filter: the tab's type, no '#' name, and for XML no scene file.
    bool acceptsBlock(const Kestrova::Archive::Block& candidate) const;

    // For tests and the application: the item's bytes (null without an item) and line ending.
    const uint8_t* itemBytes() const { return itemBuffer; }
    int itemLength() const { return itemSize; }
    int itemLineEnding() const { return lineEnding; }
    Kestrova::eArchiveBlockStore storeMode() const { return block.store; }

protected:
    CtrlTextFile(const Descriptor& descriptor, ResourceManager* resources, GlobalStatus* status);

private:
    void createWidgets();
    // Type, Size and Blocksize labels for no item, the text edit emptied.
    void showNoItem();
    // Save, Export, the storage boxes and the text edit as the Type label allows.
    void syncItemWidgets();
    void setLabel(int widgetId, const Kestrova::string& text, float top);
    // The Type label of a text item: ASCII_FILE, UTF8_FILE or TEXT_FILE by its own bytes.
    const char* textKind() const;
    void checkStoreBox(int store);
    // Whether the open archive holds a block of the tab's type under `name`.
    bool storedUnder(const Kestrova::string& name);
    // True while the text edit holds exactly the lines of the item's text.
    bool textEditShowsItem();
    // The bytes to write: the item's own (out null) while the text edit shows them, else the
    // text rebuilt from the edit (out, freed by the caller). joinTextEdit's result. An export
    // of a stored document in another encoding writes its UTF-8 form, as the edit shows it.
    int bytesToWrite(char** out, int* outLength, bool exporting);
    // The item's text as the edit shows it: its UTF-8 form, or its own bytes.
    const uint8_t* shownBytes() const;
    int shownLength() const;

    Descriptor descriptor;
    Kestrova::Archive::Block block;
    uint8_t* itemBuffer = nullptr;
    int itemSize = 0;
    int lineEnding = -1;
    bool trailingNewline = false;
    // For a stored XML document written in another encoding the kit reads, its UTF-8 form,
    // which the edit shows while the block keeps its bytes until the text changes; else empty.
    Kestrova::string utf8Form;
};
