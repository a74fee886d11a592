// The GUI tab's add-widget dialog: the kind, name and id of a new widget of the live panel. The
// name follows the kind and the id ("Button_5", then "Slider_5", then "Slider_7") until the user
// types a name of their own, and comes back when that name is emptied or already used.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_keycode.h>

#include <string>

#include "editors/ctrl_gui.h"
#include "editors/gui_form.h"
#include "editors/gui_tab_ids.h"
#include "editors/gui_widget_kinds.h"
#include "shell/placement.h"
#include "shell/spaces_around.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// Opens a modal panel, lets an AddWidgetDialog fill it with fields and react to them, and creates
// the widget once the user confirms. The callbacks hold a pointer to that object, which lives on
// the stack of runAddWidgetDialog until after the panel is closed. lastDefaultName and autoName
// decide whether a change of kind or id may overwrite the name. Callbacks correct input as it is
// committed, but the values are checked once more against the live panel before anything is
// created.
constexpr int LAST_WIDGET_ID = 2047;

struct KindChoice {
    eWidgetType type;
    const char* caption;
    const char* description;
};

// A kind's position here is also its offset from ADD_TYPE_FIRST and ADD_DESCRIPTION_FIRST, and the
// first one is the default. Rows are 22 apart from y 50, so the eleventh sits at 270; a twelfth at
// 292 would crowd the name field at 303.
constexpr KindChoice KINDS[] = {
    {WT_BUTTON, "Button", "Clickable command widget"},
    {WT_CHECKBOX, "CheckBox", "Toggleable option or radio-style choice"},
    {WT_LABEL, "Label", "Static text display"},
    {WT_IMAGE, "Image", "Image or sprite display"},
    {WT_FRAME, "Frame", "Visual container or rectangle"},
    {WT_PROGRESS, "Progress", "Numeric progress indicator"},
    {WT_SLIDER, "Slider", "Draggable numeric control"},
    {WT_TEXTEDIT, "TextEdit", "Editable text input"},
    {WT_NUMBEREDIT, "NumberEdit", "Numeric input field"},
    {WT_LIST, "List", "Scrollable selectable items"},
    {WT_COMBOBOX, "ComboBox", "Compact selectable item list"},
};
constexpr int KIND_COUNT = static_cast<int>(sizeof KINDS / sizeof KINDS[0]);

// One dialog runs at a time; every dialog panel gets a name of its own.
bool dialogRunning = false;
int dialogCounter = 0;

GUIMgr& gui() { return Main::instance().guiMgr(); }

// The smallest id from 1 up to 2047 that no child of the panel has; 0 when all are taken.
int firstFreeWidgetId(Panel& panel) {
    // With ids 1, 2 and 4 taken this returns 3, so gaps left by deleted widgets are used again.
    for (int id = 1; id <= LAST_WIDGET_ID; ++id)
        if (!panel.getWidgetByID(id)) return id;
    return 0;
}

// What the fields of one open dialog share with their callbacks.
class AddWidgetDialog {
public:
    // The starting name is made from the first kind and the first free id, which must match what
    // build() checks and fills in.
    AddWidgetDialog(Panel& dialog, int livePanelId, int firstFreeId)
        : dialog(dialog), livePanelId(livePanelId), firstFreeId(firstFreeId),
          lastDefaultName(defaultWidgetName(KINDS[0].type, firstFreeId)) {}

    Kestrova::string widgetName(const char* base) const {
        // The dialog panel's id is appended so that the fields of different dialogs do not share
        // names.
        return Kestrova::string(base) + "_" + std::to_string(dialog.getID()).c_str();
    }

    void build(ResourceManager* resources, int font) {
        Widget& base = dialog.baseWidget();
        base.setSize(430, 392);
        base.setBackgroundColor(240, 240, 240, -1);
        base.setBorderColor(116, 129, 147, 255, -1);
        base.setFeatures(WF_DRAGDROP, true);
        base.setPosition(Placement::centre(0), Placement::centre(0));
        GuiForm form(dialog, resources, font, 240);
        form.label(widgetName("AddWidgetTypeTitle").c_str(), ADD_TYPE_TITLE, "Type:", 24, 28);
        for (int i = 0; i < KIND_COUNT; ++i) {
            const int boxId = ADD_TYPE_FIRST + i;
            WidgetCheckBox* box = form.check(widgetName((Kestrova::string("AddWidgetType") + KINDS[i].caption).c_str()).c_str(),
                                             boxId, 94, KINDS[i].caption, KINDS[i].description, 24, 50 + 22 * i);
            if (box) {
                box->setGroup(ADD_TYPE_GROUP);
                // The initial state is set before the callback is attached, so filling in the
                // dialog does not count as a choice by the user. The name and id fields follow the
                // same order.
                box->setChecked(i == 0);
                box->setOnToggled([this, boxId](Widget&) { onTypeToggled(boxId); });
            }
            form.label(widgetName((Kestrova::string("AddWidgetDescription") + KINDS[i].caption).c_str()).c_str(),
                       ADD_DESCRIPTION_FIRST + i, KINDS[i].description, 130, 53 + 22 * i);
        }
        form.label(widgetName("AddWidgetNameLabel").c_str(), ADD_NAME_LABEL, "Name:", 24, 306);
        if (WidgetTextEdit* name = form.text(widgetName("AddWidgetName").c_str(), ADD_NAME, 148, "New widget name", 68, 303)) {
            name->setText(lastDefaultName);
            // Commit and focus loss share a handler, so it can run twice for one edit; the second
            // run finds the text already trimmed or replaced.
            name->setOnValueCommitted([this](Widget&) { onNameCommitted(); });
            name->setOnFocusLost([this](Widget&) { onNameCommitted(); });
        }
        form.label(widgetName("AddWidgetIDLabel").c_str(), ADD_ID_LABEL, "ID:", 230, 306);
        if (WidgetNumberEdit* id = form.number(widgetName("AddWidgetID").c_str(), ADD_ID, 58, 1, LAST_WIDGET_ID,
                                               static_cast<float>(firstFreeId), "New widget ID", 254, 303)) {
            id->setOnValueCommitted([this](Widget&) { onIdCommitted(); });
            id->setOnFocusLost([this](Widget&) { onIdCommitted(); });
        }
        form.dialogButton("Ok", DIALOG_OK, 54, "OK", SDLK_O, 15);
        form.dialogButton("Cancel", DIALOG_CANCEL, 60, "Cancel", SDLK_C, 78);
    }

    // An unusable id gives way to the first free one, and the generated name follows the id.
    void onIdCommitted() {
        WidgetNumberEdit* field = dialog.getNumberEdit(ADD_ID);
        // The live panel is looked up by id each time instead of keeping a pointer, so a panel
        // that has gone ends the handler early.
        Panel* live = gui().getPanel(livePanelId);
        if (!field || !live) return;
        int id = idValue();
        if (id <= 0 || id > LAST_WIDGET_ID || live->getWidgetByID(id)) {
            const int free = firstFreeWidgetId(*live);
            // If id 7 is taken and 3 is the first free one, the field changes to 3. When none is
            // free any more, the id found at opening is put back and the final check decides.
            id = free > 0 ? free : firstFreeId;
            field->setValue(static_cast<float>(id));
        }
        refreshDefaultName(chosenIndex());
    }

    void onNameCommitted() {
        WidgetTextEdit* field = dialog.getTextEdit(ADD_NAME);
        Panel* live = gui().getPanel(livePanelId);
        if (!field || !live) return;
        const Kestrova::string text = trimmedName();
        if (text.empty() || isWidgetNameInUse(*live, text)) {
            // Must be set before refreshDefaultName, which leaves the field alone while autoName
            // is false.
            autoName = true;
            refreshDefaultName(chosenIndex());
            return;
        }
        field->setText(text);
        // Typing exactly the generated name counts as not having chosen one, so it goes on
        // following the kind and id.
        autoName = text == lastDefaultName;
    }

    void onTypeToggled(int boxId) {
        WidgetCheckBox* box = dialog.getCheckBox(boxId);
        // Choosing a kind can also toggle the box that loses its check; only the newly checked one
        // may set the name.
        if (!box || !box->isChecked()) return;
        // Catches a name that was typed but not yet committed: with "Fire" in the field, picking
        // Slider leaves "Fire" there. The comparison has to come before refreshDefaultName
        // replaces lastDefaultName.
        if (trimmedName() != lastDefaultName) autoName = false;
        refreshDefaultName(boxId - ADD_TYPE_FIRST);
    }

    void refreshDefaultName(int index) {
        const eWidgetType type = KINDS[index >= 0 && index < KIND_COUNT ? index : 0].type;
        // Updated even when the user's own name is kept, so that later comparisons use the name
        // for the current kind and id.
        lastDefaultName = defaultWidgetName(type, idValue());
        if (!autoName) return;
        if (WidgetTextEdit* field = dialog.getTextEdit(ADD_NAME)) field->setText(lastDefaultName);
    }

    // The first checked kind; 0 when none is checked.
    int chosenIndex() const {
        for (int i = 0; i < KIND_COUNT; ++i) {
            WidgetCheckBox* box = dialog.getCheckBox(ADD_TYPE_FIRST + i);
            if (box && box->isChecked()) return i;
        }
        return 0;
    }
    eWidgetType chosenType() const { return KINDS[chosenIndex()].type; }

    int idValue() const {
        WidgetNumberEdit* field = dialog.getNumberEdit(ADD_ID);
        // A missing field gives 0, which the final check refuses because ids start at 1.
        return field ? static_cast<int>(field->getValue()) : 0;
    }

    Kestrova::string trimmedName() const {
        Kestrova::string text;
        if (WidgetTextEdit* field = dialog.getTextEdit(ADD_NAME)) field->getText(text);
        return trimSpaces(text);
    }

private:
    Panel& dialog;
    int livePanelId;
    int firstFreeId;
    Kestrova::string lastDefaultName;
    bool autoName = true;
};

}  // namespace

void CtrlGUI::runAddWidgetDialog() {
    Panel* live = livePanel();
    if (!live || dialogRunning) return;
    Tool& tool = Main::instance().tool();
    const int firstFreeId = firstFreeWidgetId(*live);
    if (firstFreeId == 0) {
        tool.messageBox("Add Widget", "No free widget ID is available.", MB_BUTTON_OK, MB_TYPE_WARNING);
        return;
    }
    const int dialogId = gui().create(("AddWidgetDialog" + std::to_string(dialogCounter++)).c_str(), GUIMgr::KIND_PANEL);
    Panel* dialog = dialogId > 0 ? gui().getPanel(dialogId) : nullptr;
    // Leaves before dialogRunning is set, so a failed creation does not block the next attempt.
    if (!dialog) return;
    dialogRunning = true;
    dialog->setPanelType(PT_MODAL, 0);
    dialog->attachTo(0);
    AddWidgetDialog fields(*dialog, livePanelId, firstFreeId);
    fields.build(resourceManager, editorFont());

    // Runs the panel as a message box and continues only when it ends; any result other than OK
    // skips straight to the cleanup.
    if (tool.messageBox("Add widget", "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, dialogId, 0) == MB_BUTTON_OK) {
        // OK can arrive while a field still holds uncommitted text, so both handlers run again.
        // The id goes first because the generated name is built from it.
        fields.onIdCommitted();
        fields.onNameCommitted();
        const Kestrova::string widgetName = fields.trimmedName();
        const eWidgetType type = fields.chosenType();
        const int id = fields.idValue();
        // Fetched again because the pointer from before the dialog may no longer be valid.
        live = livePanel();
        if (live) {
            // The handlers return without correcting anything when a field or panel is missing,
            // and a generated name is not itself tested for being in use, so every condition is
            // checked again here.
            if (widgetName.empty() || isWidgetNameInUse(*live, widgetName) || id < 1 || id > LAST_WIDGET_ID ||
                live->getWidgetByID(id)) {
                tool.messageBox("Add Widget", "Invalid widget name or ID.", MB_BUTTON_OK, MB_TYPE_WARNING);
            } else if (Widget* added = live->createWidgetByType(widgetName, type, id)) {
                // A text field's record keeps no text, so the field shows none, as it will once
                // the panel is stored and loaded again (and in the game).
                if (type == WT_TEXTEDIT) static_cast<WidgetTextEdit*>(added)->setText("");
                // A new widget asks to sit in the middle of the panel; it is drawn there at once.
                placeAgain(*added);
                // The selection moves to the new widget before the list and the item details are
                // refreshed.
                selectedWidgetId = id;
                fillWidgetList();
                forgetSkinModes();
                showItemInfo();
            }
        }
    }
    // Reached after OK, cancel and refused input alike. Skipping it would leave dialogRunning set,
    // and the dialog could not be opened again.
    gui().close(dialogId);
    dialogRunning = false;
}
