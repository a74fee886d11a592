#pragma once
// The base of the editor's tab controllers. A tab is a check box in the Menu panel (its
// widget id is the tab id) and a tab panel with the standard widgets every tab shares; the
// base lists the tab's blocks of the open archive, keeps the selection and the name field,
// pulses the unsaved-changes frame, and shows the standard notes of saving and deleting. The
// application drives a controller only through the virtual operations and the accessors.
// Application thread only.
#include <Kestrova/Archive.h>
#include <Kestrova/Memory.h>
#include <SDL3/SDL_rect.h>

#include <functional>

#include "shell/editor_memory.h"
#include "shell/suggested_name.h"
#include "tabs/choice_box.h"

union SDL_Event;
namespace Kestrova {
class Panel;
class Screen;
class Widget;
class WidgetTextEdit;
}  // namespace Kestrova

class ResourceManager;
struct GlobalStatus;

// The kit's managers a tab renames its item in as it stores it: each answers a refused name
// with codes of its own.
enum class NameKeeper { IMAGES, CURSORS, FONTS, SPRITES, TILE_SETS, SOUNDS, VIDEOS, EFFECTS, PANELS };

class CtrlBase : public CMemEditorZov {
public:
    // Widget ids of every tab panel.
    static constexpr int ID_LIST = 105;
    static constexpr int ID_LIST_SLIDER = 106;
    static constexpr int ID_NEW = 107;
    static constexpr int ID_SAVE = 108;
    static constexpr int ID_DELETE = 109;
    static constexpr int ID_TITLE = 110;
    static constexpr int ID_NAME_LABEL = 111;
    static constexpr int ID_NAME_FIELD = 112;
    static constexpr int ID_SAVE_DIRTY_FRAME = 115;

    // Logs a critical line when the tab still holds an open kit object (the subclass closes
    // it first). The panel and check box belong to the GUI manager and stay.
    virtual ~CtrlBase();
    CtrlBase(const CtrlBase&) = delete;
    CtrlBase& operator=(const CtrlBase&) = delete;

    int getTabId() const { return tabId; }
    const Kestrova::string& getName() const { return name; }
    // Show or hide the tab panel.
    void show();
    void hide();
    // Entries of the block list; 0 without it.
    virtual int getListCount() const;
    bool isModified() const { return modified; }
    // Stores the flag (false also restarts the pulse) and updates the indicator. True outside a
    // commit of one of the tab's fields is a change the fields do not show: only a save or a
    // reload takes it away.
    void setModified(bool value);
    // Once per drawn frame for the current tab: hides the frame around Save, or, while there
    // are unsaved changes and Save is enabled, pulses its alpha from 64 up to 255 and back
    // over 80 frames.
    void updateModifiedIndicator();
    // "the Images tab ("hero")", or "the Images tab (a new item, not saved yet)".
    Kestrova::string unsavedItemLabel() const;
    // True when nothing unsaved is held, or the user agreed that `consequence` ("opening
    // \"b\"") loses it; false when they chose to go back to their changes.
    bool confirmLoseChanges(const Kestrova::string& consequence);
    // True for a tab whose onDeactivate drops its unsaved changes; the others keep them for
    // the user's return.
    virtual bool dropsChangesWhenHidden() const { return false; }
    // Before the tab stores, asks about or leaves its item: the field that holds the keyboard
    // commits and the tab takes the commit at once; a number the field refused counts as an
    // unsaved change, so that the questions name the tab.
    void commitFieldInHand();
    // After the user agreed to lose the unsaved changes: the tab shows the stored item again,
    // every field of it (the name included) as loading it gives them, and nothing is marked
    // unsaved; without a stored item, or when it no longer loads, an empty new item.
    void discardChanges();
    // True when the tab holds the stored item `itemName` of block type `type` open, edited or not.
    bool holdsStoredItem(const Kestrova::string& itemName, const char* type) const;
    // Before another route writes over the item the tab holds open: the tab closes it, drops
    // its unsaved changes (the user agreed) and shows no item, so that no old copy of it is
    // left for a later Save to write back, and its name is free for the new one.
    void letGoOfItem();

    // How the application hands the tab an action: onAction, then, when the action was a
    // commit of one of the tab's fields (text, number, check box, combo box, slider) and every field
    // shows again what it showed when the item was last unchanged, with nothing else changed
    // since (no import, drag, edit by a button or refused number, each marked by setModified),
    // the item counts as unchanged again: a value typed back is no change. A tab with a stored
    // form (storedForm) compares that form after any action instead. An action that changed
    // nothing (a question answered No, a dialog cancelled) counts as nothing. Its result is
    // onAction's.
    int takeAction(int widgetId, int value);
    // For a field whose every key counts at once (the text-file tabs' text), or a value changed
    // beside the fields (the GUI tab's preview): marks the item changed as a field commit does,
    // and unchanged again when the item shows what it had when last unchanged (as takeAction
    // compares it), so that a character typed and erased is no change.
    void noteFieldTyped();
    // True for the id of a tab's own scroll bar of a view (the block list's is known): where
    // it stands is no value of the item.
    virtual bool scrollsAView(int) const { return false; }
    // The item as Save would store it, its name aside, for a tab whose item changes beside its
    // own fields (in a preview, in a floating panel): the item then counts as unchanged again
    // whenever the name and this form are what they were when it was last unchanged, whatever
    // panel or route made and undid the change, and whatever row is selected. Empty for the
    // tabs whose fields show all they store, which compare their fields.
    virtual Kestrova::string storedForm() const { return Kestrova::string(); }
    // For a change that no action handed over (a colour picked in a swatch's own dialog): the
    // item counts as unchanged again when its stored form says so.
    void settleUnsavedMark();
    // A number the field refused stays in the field as typed: an unsaved change that no stored
    // form shows, taken away only by a save or a reload.
    void holdRefusedNumber();

    // All return 0 on success and a negative value on failure; the application ignores them.
    // Lists the blocks of the tab's type whose name does not begin with '#'.
    virtual int refreshList();
    // Slider range and value, Delete and Save enabled as the selection and name allow, the
    // name cut to 63 characters. -1 when a standard widget is missing.
    virtual int updateControls();
    // The standard widgets' actions (list selection, slider, New, Save, Delete, name
    // committed), then updateControls.
    virtual int onAction(int widgetId, int value);
    // Per loop pass while the tab is current.
    virtual int update();
    // Draws the tab's view; logicTicked is 1 when logic ticks ran in this frame.
    virtual int render(int logicTicked) = 0;
    // No archive: newItem, the list emptied, the slider at 0..0.
    virtual int reset();
    // Mouse motion, button and wheel events while the tab is current.
    virtual int handleEvent(const SDL_Event& event);
    virtual int onActivate();
    virtual int onDeactivate();
    // The selected entry's name goes into the name field; a different item than the open one
    // clears the unsaved flag. The subclass then opens the block.
    virtual int loadItem();
    // No selection, empty name, nothing unsaved.
    virtual int newItem();
    virtual int saveItem() = 0;
    virtual int deleteItem() = 0;
    virtual int showItemInfo() = 0;
    // Closes itemHandle in its manager and sets it to 0.
    virtual int closeItem() = 0;

protected:
    // Makes the tab's check box and panel; a failure is fatal (exit status 1).
    CtrlBase(const Kestrova::string& name, int tabId, ResourceManager* resourceManager, GlobalStatus* globalStatus);

    // The standard notes; noun is the resource word ("Image", "AudioTrack").
    void notifySaved(const Kestrova::string& noun);
    // Saved as it was, with why what was stored is still faulty, in an error box the user closes.
    void notifySavedWithFault(const Kestrova::string& noun, const Kestrova::string& text);
    // Nothing unsaved any more: the mark taken away.
    void markSaved();
    void notifyExported(const Kestrova::string& noun, const Kestrova::string& path);
    void showSaveWarning(const Kestrova::string& noun, const Kestrova::string& text, int lifetime);
    void showSaveError(const Kestrova::string& noun, const Kestrova::string& text, int lifetime);
    // The name in the name field: what was typed, pasted or suggested there without the white
    // space around it, which is no part of a name (a name that differs from a stored one only by
    // a trailing space would read like it in every list). The field is made to show it so, so
    // that what the user sees is what is stored. Empty when the field is empty or missing.
    Kestrova::string typedName() const;
    // The name proposed for a file just imported, shown in the name field unless the field holds
    // a name of the user's: one typed there, or the name of the stored item open until this
    // import (a save then replaces that item). Called before the import clears currentName.
    void suggestName(const Kestrova::string& proposal);
    // The name field's name (typedName) into out; when it is empty, the warning `text` for
    // 2000 ms and false; a name beginning with '#' or '@', kept for the editor's own resources,
    // is refused the same way with a warning that says so.
    bool requireName(Kestrova::string& out, const Kestrova::string& noun, const Kestrova::string& text);
    // The item's rename to `itemName`, refused by `keeper` with `code` as the item was to be
    // stored: a box titled "<noun>: save to KDC" says why in the user's words (another open
    // object holds the name and where, the item is shared, the name is one the kit refuses, or
    // the kit's number) and that nothing was saved. -1.
    int refuseRename(const Kestrova::string& noun, NameKeeper keeper, int code, const Kestrova::string& itemName);
    // The same for a new item the kit would not create under `itemName`.
    int refuseNewName(const Kestrova::string& noun, NameKeeper keeper, int code, const Kestrova::string& itemName);
    // The item's write refused by the kit with `code`: a box to close titled "<noun>: save to KDC"
    // says `what` failed, why (the user's words for the code, or the kit's name and number for
    // it) and that nothing was saved; the archive's codes -72 (full) and -477 (key needed) have
    // texts of their own that say what to do. -1.
    int refuseSave(const Kestrova::string& noun, const Kestrova::string& what, int code);
    // Gives the session key to the archive before an encrypted block is written; false, after
    // a waiting message box titled `title`, without a key or when the archive refuses it.
    bool applySessionKey(Kestrova::Archive* archive, const Kestrova::string& title);

    // Fills the list with the open archive's active blocks the filter accepts, keeping the
    // selection when its name is still there. -1 without the list.
    int fillBlockList(const std::function<bool(const Kestrova::Archive::Block&)>& filter);
    // A list keeps its scroll when it is emptied: after a refill with fewer rows it would start
    // past rows that are there and show empty space below, so it is scrolled back within them.
    void keepListScrollWithinItems();
    // The block list scrolled to show row `first` (from 0) at its top, as the scroll bar's
    // value says.
    void scrollListTo(int first);
    // Selects the first entry equal to name; false (selection none) when there is none.
    bool selectListItem(const Kestrova::string& itemName);
    // Re-lists, then makes name the current item (0) or clears the current item (-1).
    int refreshAndSelect(const Kestrova::string& itemName);
    // Bookkeeping after a save and a delete.
    int finishSave(const Kestrova::string& noun, const Kestrova::string& itemName);
    int finishDelete();
    // A delete the kit refused with `code`: a box titled `title` with `text` and the reason in
    // the user's words (another tab's item holds it open, the archive is read-only or held by
    // another writer, the block is gone); the item is listed and opened again. -1.
    int finishDeleteRefused(const Kestrova::string& title, const Kestrova::string& text,
                            const Kestrova::string& itemName, int code);

    // The modal choice of up to three actions (ids 1, 4, 8) in the editor font: the pressed
    // item's id, or 2 for Cancel, a quit request or no items (tabs/choice_box.h).
    int showChoiceBox(const Kestrova::string& title, const Kestrova::string& message,
                      const Kestrova::vector<ChoiceBoxItem>& items, const Kestrova::string& cancelText);
    // A colour field (icon, hex text field, swatch) at (x, y) of `target` in the editor font
    // with the colour icon; the text field, or null without panel or resource manager
    // (tabs/color_swatch.h).
    Kestrova::WidgetTextEdit* addColorSwatch(Kestrova::Panel* target, ResourceManager* resources,
                                             const Kestrova::string& fieldName, int iconId, int fieldId, int swatchId,
                                             int x, int y, const Kestrova::string& tooltip,
                                             const Kestrova::string& colourText, int fieldWidth,
                                             const std::function<void(Kestrova::Widget&)>& onPicked);
    // Runs the colour picker for hex field fieldId and swatch swatchId of `target`; true when
    // the user pressed OK (tabs/color_picker.h).
    bool openColorPicker(Kestrova::Panel* target, int fieldId, int swatchId, bool alpha);
    // The tab panel's utilities (tabs/tab_fields.h, tabs/text_block.h, tabs/overwrite_question.h,
    // tabs/preview_area.h).
    int readIntField(int widgetId, int fallback, int max, int min, bool justTyped = false);
    int loadTextEdit(const uint8_t* data, int length, int* lineEnding, bool* trailingNewline, int widgetId);
    int joinTextEdit(int widgetId, int lineEnding, bool trailingNewline, char** out, int* outLength);
    int confirmOverwrite(const Kestrova::string& path);
    // Right of the tab panel and below the menu bar, within the window size of the global status.
    bool isInPreviewArea(float x, float y) const;
    void drawPreviewBackground(const SDL_FRect& area, int blackId, int whiteId, int checkerId, int checkerImageId);
    // The editor font's id; 0 without the resource manager or the font.
    int editorFont() const;

    Kestrova::string currentName;
    char blockType[16] = {};
    Kestrova::Panel* panel = nullptr;
    Kestrova::Screen* screen = nullptr;
    ResourceManager* resourceManager = nullptr;
    int itemHandle = 0;
    GlobalStatus* globalStatus = nullptr;
    int tabId = 0;
    int pulseCounter = 0;
    bool modified = false;
    Kestrova::string name;

private:
    // The last name suggestName proposed, until the user or a stored item takes the field.
    SuggestedName suggestion;
    // What a field of the tab panel shows: its id and its value as text.
    struct FieldValue {
        int id;
        Kestrova::string value;
        bool operator==(const FieldValue&) const = default;
    };
    // Every field's and list's value in id order (the tab's block list and its slider aside).
    Kestrova::vector<FieldValue> fieldValues() const;
    bool isField(int widgetId) const;

    // The fields as the unchanged item showed them, taken after an action that left the item
    // unchanged; forgotten whenever the item becomes unchanged by other means, so that a value
    // is only ever compared with the item it belongs to.
    Kestrova::vector<FieldValue> unchangedFields;
    bool unchangedFieldsKnown = false;
    // A change the fields do not show was made since the item was last unchanged.
    bool changedBesideFields = false;
    // A field's commit is being handled: a change it marks is one the fields show.
    bool inFieldAction = false;
    // The name and storedForm as the unchanged item had them, taken with unchangedFields; empty
    // for a tab without a stored form.
    Kestrova::string unchangedForm;
    // A refused number is held since the item was last unchanged (holdRefusedNumber).
    bool refusedNumberHeld = false;
    // The name field's text and storedForm as one text; empty without a stored form.
    Kestrova::string nameAndStoredForm() const;
    void takeUnchangedSnapshot();
    // Whether the item shows what it had when last unchanged: by its stored form when the tab
    // has one, else, after a commit of a field, by its fields with nothing changed beside them.
    bool showsUnchangedItem(bool fieldCommit) const;
};
