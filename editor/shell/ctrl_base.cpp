// What every tab controller does the same way: construction of its tab, the standard
// widgets' actions and the enabling of New, Save and Delete.
#include "shell/ctrl_base.h"

#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Routines.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>

#include "shell/editor_log.h"
#include "shell/keyboard_field_commit.h"
#include "shell/resource_manager.h"
#include "shell/spaces_around.h"

using namespace Kestrova;

namespace {

// Calls the widget only when its state really has to change, since updateControls runs after every
// action and mostly finds the buttons already right.
void setEnabled(Widget& widget, bool enabled) {
    const bool disabled = widget.getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget.enable();
    if (!enabled && !disabled) widget.disable();
}

}  // namespace

CtrlBase::CtrlBase(const Kestrova::string& tabName, int id, ResourceManager* resources, GlobalStatus* status) {
    if (!resources) fatalError("Could not create an EdZov controller without a ResourceManager.");
    if (!status) fatalError("Could not create an EdZov controller without a GlobalStatus.");
    resourceManager = resources;
    globalStatus = status;
    if (resourceManager->createTabCheckBox(tabName, id) != 0)
        fatalError(("Could not create the EdZov tab checkbox: " + tabName).c_str());
    name = tabName;
    tabId = id;
    const int panelId = resourceManager->createTabPanel(tabName);
    // An id of zero or less is not looked up but becomes a null panel, so the one check below
    // covers both a failed creation and a failed lookup.
    panel = panelId > 0 ? Main::instance().guiMgr().getPanel(panelId) : nullptr;
    if (!panel) fatalError(("Could not create the EdZov panel: " + tabName).c_str());
    screen = Main::instance().configMgr().get(0);
    if (!screen) fatalError("Could not get the default EdZov screen.");
}

// Only reports the leak: by the time the base destructor runs the subclass part is gone, so its
// closeItem can no longer be reached from here.
CtrlBase::~CtrlBase() {
    if (itemHandle != 0)
        editorLog().msg(LL_CRITICAL, " [CtrlBase] Critical: item resource was not closed 0x%x!!\n",
                        static_cast<unsigned>(itemHandle));
}

void CtrlBase::show() {
    if (panel) panel->baseWidget().show();
}

void CtrlBase::hide() {
    if (panel) panel->baseWidget().hide();
}

int CtrlBase::getListCount() const {
    WidgetList* list = panel ? panel->getList(ID_LIST) : nullptr;
    return list ? list->getItemCount() : 0;
}

int CtrlBase::updateControls() {
    WidgetList* list = panel->getList(ID_LIST);
    WidgetSlider* slider = panel->getSlider(ID_LIST_SLIDER);
    WidgetButton* remove = panel->getButton(ID_DELETE);
    WidgetButton* save = panel->getButton(ID_SAVE);
    WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD);
    if (!list || !slider || !remove || !save || !field) return -1;

    int visible = 0;
    int first = 0;
    list->getVisibleItems(&visible);
    list->getScroll(&first);
    // The range counts the possible first rows, not the entries: 30 entries with 10 visible give
    // 0..20, and 5 entries give 0..0 instead of a negative end.
    slider->setRange(0, std::max(list->getItemCount() - visible, 0));
    slider->setPageSize(visible);
    // A thumb the user holds leads: the list follows it when its move arrives.
    if (slider->getState() != WS_PRESSED) slider->setValue(first);

    // Index 0 means that no row is selected, as newItem sets it, so rows count from 1.
    const bool selected = list->getSelectedIndex() > 0;
    setEnabled(*remove, selected);
    Kestrova::string text;
    field->getText(text);
    setEnabled(*save, selected || !text.empty());
    return 0;
}

// The commit goes through takeAction, the same way as one handed over by the application, so it
// can set or clear the unsaved mark before the caller goes on to look at it.
void CtrlBase::commitFieldInHand() {
    if (commitKeyboardField([this](int widgetId, int value) { takeAction(widgetId, value); }) ==
        KeyboardFieldCommit::REFUSED)
        holdRefusedNumber();
}

int CtrlBase::onAction(int widgetId, int value) {
    WidgetList* list = panel->getList(ID_LIST);
    WidgetSlider* slider = panel->getSlider(ID_LIST_SLIDER);
    if (!list || !slider) return -1;
    // Must come before the switch: a name still being typed reaches the ID_NAME_FIELD case through
    // a nested takeAction, so confirmLoseChanges and saveItem already see it. The nested call
    // carries the field's id, not one of these four, and so does not commit again.
    if (widgetId == ID_LIST || widgetId == ID_NEW || widgetId == ID_SAVE || widgetId == ID_DELETE) commitFieldInHand();
    int result = 0;
    switch (widgetId) {
    case ID_LIST: {
        Kestrova::string selected;
        list->getSelectedText(&selected);
        // Selecting the row of the current item again loads it without a question; another row is
        // loaded only once the user accepts losing the changes.
        if (selected == currentName || confirmLoseChanges("opening \"" + selected + "\"")) {
            result = loadItem();
        } else {
            // The list has already moved to the clicked row, so a refusal puts the selection back
            // on the item still open, or on none when currentName is empty.
            selectListItem(currentName);
        }
        break;
    }
    // The value the bar had when it moved: while the thumb is held the bar may have been set
    // back to the list's row since, and the list must follow the thumb, not the other way.
    case ID_LIST_SLIDER: scrollListTo(value); break;
    case ID_NEW:
        if (confirmLoseChanges("starting a new item")) result = newItem();
        break;
    case ID_SAVE: result = saveItem(); break;
    case ID_DELETE: result = deleteItem(); break;
    case ID_NAME_FIELD:
        // Only ever sets the mark. Typing the old name back is recognised afterwards in
        // takeAction, which compares the fields.
        if (typedName() != currentName) setModified(true);
        break;
    default: break;
    }
    // Runs after a failed action too, since the selection or name may have changed anyway; the
    // action's own error takes precedence in the result.
    const int controls = updateControls();
    return result != 0 ? result : controls;
}

void CtrlBase::suggestName(const Kestrova::string& proposal) {
    WidgetTextEdit* field = panel ? panel->getTextEdit(ID_NAME_FIELD) : nullptr;
    if (!field) return;
    // With a stored item open, the text in the field is that item's name, so an earlier proposal
    // must not be taken for it. This relies on currentName not having been cleared yet.
    if (!currentName.empty()) suggestion.forget();
    suggestion.offer(*field, proposal);
}

Kestrova::string CtrlBase::typedName() const {
    WidgetTextEdit* field = panel ? panel->getTextEdit(ID_NAME_FIELD) : nullptr;
    if (!field) return Kestrova::string();
    Kestrova::string text;
    field->getText(text);
    const Kestrova::string name = trimSpaces(text);
    // Although const, this method can change the widget: " hero " is returned as "hero" and
    // written back. A name without outer spaces leaves the field untouched.
    if (name != text) field->setText(name);
    return name;
}

int CtrlBase::update() { return 0; }

int CtrlBase::reset() {
    // A virtual call, so a subclass's newItem runs as well, and it runs while the list still has
    // its entries.
    newItem();
    if (WidgetList* list = panel->getList(ID_LIST)) list->clearItems();
    if (WidgetSlider* slider = panel->getSlider(ID_LIST_SLIDER)) slider->setRange(0, 0);
    return 0;
}

int CtrlBase::handleEvent(const SDL_Event&) { return 0; }

int CtrlBase::onActivate() { return 0; }

int CtrlBase::onDeactivate() { return 0; }

int CtrlBase::loadItem() {
    WidgetList* list = panel->getList(ID_LIST);
    Kestrova::string selected;
    // Having no selection is not an error: the name field and the unsaved mark stay as they are.
    if (!list || list->getSelectedText(&selected) <= 0) return 0;
    // currentName still names the previously open item here and is not updated by this method, so
    // a subclass has to call it before storing the new name. Reloading the same item keeps its
    // mark.
    if (selected != currentName) setModified(false);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(selected);
    return 0;
}

// Resets only the selection, name and unsaved mark; itemHandle is not touched, so closing an open
// kit object is left to the subclass.
int CtrlBase::newItem() {
    if (WidgetList* list = panel->getList(ID_LIST)) list->setSelectedIndex(0);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText("");
    suggestion.forget();
    currentName.clear();
    setModified(false);
    return 0;
}
