// The GUI tab's widget property editor: the widget list, the common and kind-specific rows of
// the selected widget, and which rows of the tab are enabled and shown.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "editors/ctrl_gui.h"
#include "editors/gui_feature_boxes.h"
#include "editors/gui_hotkeys.h"
#include "editors/gui_position_modes.h"
#include "editors/gui_tab_ids.h"
#include "editors/gui_widget_kinds.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// Serves twice: as a step for setScroll it moves the list far up, and as the value of
// pendingListScroll it is below 1, which fillWidgetList reads as no position to restore.
constexpr int NO_SCROLL = -9999;

Kestrova::string decimal(int value) { return std::to_string(value).c_str(); }

// Offset 0 from the centre; used for both axes when a caption is set.
const Position CENTRED{0, Position::CENTER};

// Where a row of the "Special" frame goes for a kind.
struct PlacedRow {
    int id;
    int x;
    int y;
};

// From LINE_1 on, the lines are 23 apart, and addMargins relies on that step to reach the line
// after the one it is given. The check box line is 21 above LINE_1.
constexpr int LINE_CHECKS = 843;
constexpr int LINE_1 = 864;
constexpr int LINE_2 = 887;
constexpr int LINE_3 = 910;
constexpr int LINE_4 = 933;
// Labels sit this much lower than the field beside them: on LINE_1 the field is at 864 and its
// label at 867.
constexpr int LABEL_DROP = 3;
// The second column of labels and their fields.
constexpr int SECOND_LABEL = 97;
constexpr int SECOND_FIELD = 140;

// Every id the "Special" frame can show.
constexpr int SPECIAL_IDS[] = {VALUE_LABEL, VALUE,       RANGE_LABEL,  RANGE,         THUMB_LABEL, THUMB,
                               AXIS_LABEL,  AXIS,        TEXT_LABEL,   TEXT,          FILLED,      KEY_LABEL,
                               KEY,         CHECKED,     GROUP_LABEL,  GROUP,         AUTO_SORT,   MULTILINE,
                               READ_ONLY,   MIN_LABEL,   MIN,          MAX_LABEL,     MAX,         STEP_LABEL,
                               STEP,        ALLOW_FLOAT, MULTI_SELECT, MARGINS_LABEL, MARGIN_TOP,  MARGIN_RIGHT,
                               MARGIN_BOTTOM, MARGIN_LEFT};

void addPair(vector<PlacedRow>& rows, int labelId, int fieldId, int x, int fieldX, int line) {
    rows.push_back({labelId, x, line + LABEL_DROP});
    rows.push_back({fieldId, fieldX, line});
}

// The label has a line of its own, so that the four fields below it are wide enough for four
// digits; the fields take `line` and the line after it.
void addMargins(vector<PlacedRow>& rows, int line) {
    rows.push_back({MARGINS_LABEL, 13, line + LABEL_DROP});
    // Given LINE_2, the label goes to 890 and the fields to 887 + 23 = 910, which is LINE_3. A
    // kind with margins on LINE_2 therefore has LINE_4 as its next free line.
    const int fields = line + (LINE_2 - LINE_1);
    rows.push_back({MARGIN_TOP, 13, fields});
    rows.push_back({MARGIN_RIGHT, 57, fields});
    rows.push_back({MARGIN_BOTTOM, 101, fields});
    rows.push_back({MARGIN_LEFT, 145, fields});
}

// The check boxes of the first line sit right of the frame's caption; a slider, which has none,
// takes that place for its axis, whose box is too wide for a line with another row.
vector<PlacedRow> specialRowsOf(eWidgetType type) {
    // An id used here must also be in SPECIAL_IDS, because layoutSpecialRows walks that array and
    // would pass over any other row. Two kinds may place the same id differently, as AUTO_SORT and
    // the margins show.
    vector<PlacedRow> rows;
    switch (type) {
    case WT_LABEL: addPair(rows, TEXT_LABEL, TEXT, 13, 49, LINE_1); break;
    case WT_FRAME: rows.push_back({FILLED, 72, LINE_CHECKS}); break;
    case WT_BUTTON:
        addPair(rows, TEXT_LABEL, TEXT, 13, 49, LINE_1);
        addPair(rows, KEY_LABEL, KEY, 13, 45, LINE_2);
        break;
    case WT_CHECKBOX:
        addPair(rows, TEXT_LABEL, TEXT, 13, 49, LINE_1);
        addPair(rows, KEY_LABEL, KEY, 13, 45, LINE_2);
        rows.push_back({CHECKED, 13, LINE_3});
        addPair(rows, GROUP_LABEL, GROUP, SECOND_LABEL, SECOND_FIELD, LINE_3);
        break;
    case WT_PROGRESS:
        addPair(rows, VALUE_LABEL, VALUE, 13, 52, LINE_1);
        addPair(rows, RANGE_LABEL, RANGE, SECOND_LABEL, SECOND_FIELD, LINE_1);
        addMargins(rows, LINE_2);
        break;
    case WT_SLIDER:
        addPair(rows, AXIS_LABEL, AXIS, 72, 104, LINE_CHECKS);
        addPair(rows, VALUE_LABEL, VALUE, 13, 52, LINE_1);
        addPair(rows, RANGE_LABEL, RANGE, SECOND_LABEL, SECOND_FIELD, LINE_1);
        addMargins(rows, LINE_2);
        // The margins fill LINE_2 and LINE_3, so the thumb size has to go to LINE_4.
        addPair(rows, THUMB_LABEL, THUMB, 13, 58, LINE_4);
        break;
    case WT_TEXTEDIT:
        // A text field's contents are not part of its record: the game fills the field in, so
        // the tab offers no Text row whose value the stored panel would not have.
        rows.push_back({MULTILINE, 72, LINE_CHECKS});
        rows.push_back({READ_ONLY, 128, LINE_CHECKS});
        addMargins(rows, LINE_1);
        break;
    case WT_NUMBEREDIT:
        rows.push_back({ALLOW_FLOAT, 72, LINE_CHECKS});
        addPair(rows, VALUE_LABEL, VALUE, 13, 52, LINE_1);
        addPair(rows, STEP_LABEL, STEP, SECOND_LABEL, SECOND_FIELD, LINE_1);
        addMargins(rows, LINE_2);
        addPair(rows, MIN_LABEL, MIN, 13, 52, LINE_4);
        addPair(rows, MAX_LABEL, MAX, SECOND_LABEL, SECOND_FIELD, LINE_4);
        break;
    case WT_LIST:
        rows.push_back({AUTO_SORT, 72, LINE_CHECKS});
        rows.push_back({MULTI_SELECT, 136, LINE_CHECKS});
        addMargins(rows, LINE_1);
        break;
    case WT_COMBOBOX:
        rows.push_back({AUTO_SORT, 72, LINE_CHECKS});
        addMargins(rows, LINE_1);
        break;
    // Kinds without rows of their own give an empty vector, and so does WT_WIDGET, which
    // updateEnabledStates passes when no widget is selected; every special row is then hidden.
    default: break;
    }
    return rows;
}

}  // namespace

// Rebuilds the list together with rowWidgetIds, which must stay in step: list row n, counted from
// 1, belongs to rowWidgetIds[n - 1]. The selection is carried over by widget id and not by row, so
// it survives rows being added or removed before it.
void CtrlGUI::fillWidgetList() {
    WidgetList* list = panel->getList(WIDGET_LIST);
    if (!list) return;
    list->clearItems();
    rowWidgetIds.clear();
    // With no position waiting to be restored, the list goes back towards its top before it is
    // filled.
    if (pendingListScroll <= 0) list->setScroll(NO_SCROLL, nullptr);
    if (Panel* live = livePanel()) {
        // Only the low 24 bits of the panel's id are shown: 0x02000005 would read as 5.
        list->addItem(live->getName() + " (Panel, " + decimal(live->getID() & 0xFFFFFF) + ")");
        // Id 0 stands for the panel itself throughout, and the panel is the first row.
        rowWidgetIds.push_back(0);
        // The infos stay in a member, from which deleteSelectedWidget later takes the name for its
        // question.
        live->getWidgetInfoList(widgetInfos);
        for (const Panel::WidgetInfo& info : widgetInfos) {
            list->addItem(info.name + " (" + widgetTypeName(info.type) + ", " + decimal(info.id) + ")");
            rowWidgetIds.push_back(info.id);
        }
    }
    WidgetSlider* slider = panel->getSlider(WIDGET_LIST_SLIDER);
    // The panel adds a row of its own, so this is empty only without a live panel.
    if (rowWidgetIds.empty()) {
        selectedWidgetId = 0;
        if (slider) {
            slider->setRange(0, 0);
            slider->setValue(0);
        }
        return;
    }
    const auto found = std::find(rowWidgetIds.begin(), rowWidgetIds.end(), selectedWidgetId);
    int row = 1;
    // The selected widget is no longer listed, so the selection falls back to the panel in row 1.
    if (found == rowWidgetIds.end()) {
        selectedWidgetId = 0;
    } else {
        // The vector counts from 0 and the list from 1: an id found at position 2 selects row 3.
        row = static_cast<int>(found - rowWidgetIds.begin()) + 1;
    }
    list->setSelectedIndex(row);
    if (pendingListScroll > 0) {
        int first = 0;
        list->getScroll(&first);
        // setScroll takes a step, not a position: to get back to row 12 from row 4 it is given 8.
        // This comes after the selection, so that the restored position has the last word.
        list->setScroll(pendingListScroll - first, nullptr);
    }
    syncWidgetListSlider();
    // A saved position is good for one refill; showNewName saves a new one when it needs it.
    pendingListScroll = NO_SCROLL;
}

// Refreshes the list after a name changed. The scroll position is saved first, because
// fillWidgetList clears the items and would otherwise return to the top; the name field is then
// filled from what the panel or widget is really called.
void CtrlGUI::showNewName() {
    if (WidgetList* list = panel->getList(WIDGET_LIST)) list->getScroll(&pendingListScroll);
    fillWidgetList();
    Panel* live = livePanel();
    Widget* widget = editedWidget();
    // For id 0 the name comes from the panel and not from the widget that editedWidget gives for
    // it.
    if (live && widget) setFieldText(WIDGET_NAME, selectedWidgetId == 0 ? live->getName() : widget->getName());
}

void CtrlGUI::syncWidgetListSlider() {
    WidgetList* list = panel->getList(WIDGET_LIST);
    WidgetSlider* slider = panel->getSlider(WIDGET_LIST_SLIDER);
    if (!list || !slider) return;
    int visible = 0;
    int first = 0;
    list->getVisibleItems(&visible);
    list->getScroll(&first);
    // The slider's value is the first visible row: 20 items with 8 visible give a range of 0 to
    // 12. With fewer items than fit, the difference is negative and the range is held at 0 to 0.
    slider->setRange(0, std::max(0, list->getItemCount() - visible));
    slider->setPageSize(visible);
    // While the user holds the slider, its value is left alone, so that the list does not pull it
    // from under the mouse.
    if (slider->getState() != WS_PRESSED) slider->setValue(first);
}

void CtrlGUI::onWidgetRowChosen() {
    WidgetList* list = panel->getList(WIDGET_LIST);
    const int index = list ? list->getSelectedIndex() : 0;
    // No selected row, or one beyond the ids, leaves the current selection as it is.
    if (index < 1 || index > static_cast<int>(rowWidgetIds.size())) return;
    selectedWidgetId = rowWidgetIds[index - 1];
    forgetSkinModes();
    showItemInfo();
    skipNextApply = true;
}

void CtrlGUI::deleteSelectedWidget() {
    // Id 0 is the panel, which cannot be deleted from here.
    if (!livePanel() || selectedWidgetId < 1) return;
    // Named as the widget list shows it, without its panel's name in front.
    const auto doomed = std::find_if(widgetInfos.begin(), widgetInfos.end(),
                                     [this](const Panel::WidgetInfo& info) { return info.id == selectedWidgetId; });
    const Kestrova::string name = doomed != widgetInfos.end() ? doomed->name : Kestrova::string();
    const eMsgBoxButton answer = Main::instance().tool().messageBox(
        "Delete Widget", "Are you sure you want to delete this widget \"" + name + "\"?",
        static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO), MB_TYPE_INFO);
    // The panel is fetched again, since it may have changed while the question was open.
    Panel* live = livePanel();
    if (answer != MB_BUTTON_YES || !live) return;
    live->closeWidget(selectedWidgetId);
    // Ids key this map, so a widget that later got the same id would otherwise inherit the deleted
    // one's size.
    manualSizes.erase(selectedWidgetId);
    // Set before the refill, so that fillWidgetList selects the panel's row and the fields then
    // show the panel.
    selectedWidgetId = 0;
    fillWidgetList();
    forgetSkinModes();
    showItemInfo();
}

void CtrlGUI::applyFeatures(Widget& widget) {
    for (const GuiFeatureBox& box : GUI_FEATURE_BOXES) widget.setFeatures(box.bit, isChecked(box.id));
    // Comes after the loop so that the bit ends up off whatever the boxes say.
    widget.setFeatures(WF_DETACH, false);
}

// Writes the common rows of the tab to the widget: status, alpha, features, size, tooltip, margins
// and position. Rows special to one kind go through applyKindAction instead.
void CtrlGUI::applyWidgetPass(Widget& widget) {
    // Has to be read before applyFeatures rewrites the bit: applyWidgetSize tells from the old and
    // new values whether "BgFit" was just switched.
    const bool hadBgFit = (widget.getFeatures() & WF_BGFIT) != 0;
    const bool hidden = widget.status() == GS_HIDDEN;
    const bool disabled = widget.getState() == WS_DEACTIVATED;
    // The entries are 1 for shown and enabled, 2 for hidden and 3 for shown but disabled, the same
    // numbers that showWidgetInfo selects. Calls are made only where the widget differs from the
    // entry, and no entry leaves the status alone.
    switch (comboIndex(STATUS)) {
    case 1:
        if (hidden) widget.show();
        if (disabled) widget.enable();
        break;
    case 3:
        if (hidden) widget.show();
        if (!disabled) widget.disable();
        break;
    case 2:
        if (!hidden) widget.hide();
        break;
    default: break;
    }
    widget.setAlphaMod(static_cast<uint8_t>(readIntField(ALPHA, 255, 255, 0)));
    applyFeatures(widget);
    // Must follow applyFeatures only in respect of hadBgFit, which was saved above; the new
    // setting itself is read from the check box.
    applyWidgetSize(widget, selectedWidgetId, hadBgFit);
    widget.setTooltip(fieldText(TOOLTIP));
    // The margin fields keep values even while their rows are hidden, so kinds without margins
    // must not be given them.
    if (typeHasMargins(widget.getType()))
        widget.setMargin(readIntField(MARGIN_TOP, 0, 1024, 0), readIntField(MARGIN_RIGHT, 0, 1024, 0),
                         readIntField(MARGIN_BOTTOM, 0, 1024, 0), readIntField(MARGIN_LEFT, 0, 1024, 0));
    // In the flow layouts the panel places its widgets.
    if (layoutIndex != 0) return;
    widget.setPosition(Position{static_cast<float>(readIntField(POS_X_OFFSET, 0, 3840, -3840)),
                                xAnchorOfEntry(comboIndex(POS_X_MODE))},
                       Position{static_cast<float>(readIntField(POS_Y_OFFSET, 0, 3840, -3840)),
                                yAnchorOfEntry(comboIndex(POS_Y_MODE))});
}

// With "BgFit" on the widget keeps the user's size and its background is scaled to it; with
// "BgFit" off a background image or sprite of the shown state gives the widget its size, and
// the user's size is kept aside for when "BgFit" comes back.
void CtrlGUI::applyWidgetSize(Widget& widget, int id, bool hadBgFit) {
    // The size the fields ask for; the branches below decide whether it, a remembered size or the
    // background's size is used.
    const WidgetSize want{readIntField(WIDTH, 15, 3840, 1), readIntField(HEIGHT, 15, 3840, 1)};
    WidgetSize size = want;
    bool fromBackground = false;
    const bool bgFit = isChecked(FEATURE_BGFIT);
    if (bgFit) {
        const auto remembered = manualSizes.find(id);
        // With "BgFit" on before and after, or nothing remembered, the fields hold the user's own
        // size. If it was just switched on, they may show the background's size instead, so the
        // remembered one is used. For example, a 200 by 50 widget with a 64 by 64 image shows 64
        // by 64 once "BgFit" goes off, and returns to 200 by 50 when it goes on.
        if (hadBgFit || remembered == manualSizes.end()) {
            manualSizes[id] = want;
        } else {
            size = remembered->second;
        }
    } else {
        // At the moment "BgFit" goes off, the widget still has the user's size; it is saved here,
        // before a background's size replaces it below.
        if (hadBgFit) manualSizes[id] = WidgetSize{widget.getWidth(), widget.getHeight()};
        Main& kit = Main::instance();
        const int imageId = widget.getBackgroundImage(skinState);
        const int spriteId = widget.getBackgroundSprite(skinState, nullptr);
        // An image goes before a sprite: the sprite is looked at only when no image id is set for
        // this skin state.
        if (imageId > 0) {
            if (Image* image = kit.imageMgr().get(imageId)) {
                size = WidgetSize{image->getWidth(), image->getHeight()};
                fromBackground = true;
            } else {
                // The image id is set but yields no image, so the fields' size applies and is
                // remembered as the user's; a sprite is not tried.
                manualSizes[id] = want;
            }
        } else if (Sprite* sprite = spriteId > 0 ? kit.spriteMgr().get(spriteId) : nullptr) {
            // The two values that getOffset writes are taken as the width and height.
            sprite->getOffset(&size.width, &size.height);
            fromBackground = true;
        } else {
            // Without a background the fields hold the user's own size, so it replaces whatever
            // was remembered.
            manualSizes[id] = want;
        }
    }
    widget.setSize(size.width, size.height);
    // The kit keeps a widget within its panel (a panel keeps its size on any screen): the
    // fields then show the size the widget took, which is the size that is stored.
    const bool clamped = widget.getWidth() != size.width || widget.getHeight() != size.height;
    // In the remaining case the widget took exactly the size read from the fields, so they need no
    // rewriting.
    if (!bgFit && !fromBackground && !clamped) return;
    setNumber(WIDTH, static_cast<float>(widget.getWidth()));
    setNumber(HEIGHT, static_cast<float>(widget.getHeight()));
}

// Writes one special row to the edited widget. The parameter is the id of the tab's row that was
// used, while selectedWidgetId names the widget being changed; a row that does not belong to the
// widget's kind changes nothing.
void CtrlGUI::applyKindAction(int widgetId) {
    Panel* live = livePanel();
    // The panel, id 0, has no special rows, and a widget that is gone cannot be changed.
    if (!live || selectedWidgetId == 0 || !live->getWidgetByID(selectedWidgetId)) return;
    const int id = selectedWidgetId;
    switch (live->getWidgetType(id)) {
    case WT_LABEL:
        if (widgetId == TEXT) live->getLabel(id)->setText(fieldText(TEXT), CENTRED, CENTRED);
        break;
    case WT_FRAME:
        if (widgetId == FILLED) live->getFrame(id)->setFilled(isChecked(FILLED));
        break;
    case WT_BUTTON: {
        WidgetButton* button = live->getButton(id);
        if (widgetId == TEXT) button->setText(fieldText(TEXT), CENTRED, CENTRED);
        if (widgetId == KEY) button->setKey(hotkeyEntry(comboIndex(KEY)).code);
        break;
    }
    case WT_CHECKBOX: {
        WidgetCheckBox* box = live->getCheckBox(id);
        if (widgetId == CHECKED) box->setChecked(isChecked(CHECKED));
        if (widgetId == GROUP) box->setGroup(readIntField(GROUP, 0, 1024, 0));
        if (widgetId == KEY) box->setKey(hotkeyEntry(comboIndex(KEY)).code);
        if (widgetId == TEXT) box->setText(fieldText(TEXT), CENTRED, CENTRED);
        break;
    }
    case WT_PROGRESS: {
        WidgetProgress* progress = live->getProgress(id);
        if (widgetId == VALUE) progress->setValue(readIntField(VALUE, 0, 8192, -8192));
        // The field is the maximum of a range from 0: 100 gives 0 to 100. A slider's field counts
        // positions instead, so the two kinds differ by one.
        if (widgetId == RANGE) progress->setRange(0, readIntField(RANGE, 1, 8192, 1));
        break;
    }
    case WT_SLIDER: {
        WidgetSlider* slider = live->getSlider(id);
        if (widgetId == VALUE) slider->setValue(readIntField(VALUE, 0, 8192, -8192));
        if (widgetId == RANGE) {
            // The field counts the slider's positions.
            const int positions = readIntField(RANGE, 1, 8192, 1);
            // 100 positions give the range 0 to 99, and a single position gives 0 to 0.
            slider->setRange(0, positions >= 1 ? positions - 1 : 0);
        }
        if (widgetId == THUMB) slider->setThumbSize(readIntField(THUMB, 0, 8192, 0));
        // Entry 2 is vertical; entry 1, and also no entry, is horizontal.
        if (widgetId == AXIS) slider->setAxis(comboIndex(AXIS) == 2 ? SA_VERTICAL : SA_HORIZONTAL);
        break;
    }
    case WT_TEXTEDIT: {
        WidgetTextEdit* edit = live->getTextEdit(id);
        if (widgetId == MULTILINE) edit->setMultiline(isChecked(MULTILINE));
        if (widgetId == READ_ONLY) edit->setReadOnly(isChecked(READ_ONLY));
        break;
    }
    case WT_NUMBEREDIT: {
        WidgetNumberEdit* number = live->getNumberEdit(id);
        // These are the tab's own fields, while number is the edited widget. Their values are read
        // directly as floats, because readIntField would lose the fractions that a number field
        // may allow.
        WidgetNumberEdit* valueField = panel->getNumberEdit(VALUE);
        WidgetNumberEdit* minField = panel->getNumberEdit(MIN);
        WidgetNumberEdit* maxField = panel->getNumberEdit(MAX);
        WidgetNumberEdit* stepField = panel->getNumberEdit(STEP);
        if (widgetId == VALUE && valueField) number->setValue(valueField->getValue());
        // setRange takes both bounds, so a change of either field sends the two together.
        if ((widgetId == MIN || widgetId == MAX) && minField && maxField)
            number->setRange(minField->getValue(), maxField->getValue());
        if (widgetId == STEP && stepField) number->setStep(stepField->getValue());
        if (widgetId == ALLOW_FLOAT) {
            const bool fractions = isChecked(ALLOW_FLOAT);
            number->allowFloat(fractions);
            // Without fractions the range is the whole numbers the fields then show.
            if (!fractions) {
                float minimum = 0, maximum = 0;
                number->getRange(&minimum, &maximum);
                // Each bound is rounded to the nearest whole number: 0.4 to 9.6 becomes 0 to 10.
                number->setRange(std::round(minimum), std::round(maximum));
            }
            // Refills the value, minimum, maximum and step, and switches the tab's fields to or
            // from fractions along with the widget.
            showNumberEditFields(*number);
        }
        break;
    }
    case WT_LIST: {
        WidgetList* list = live->getList(id);
        if (widgetId == AUTO_SORT) list->setAutoSort(isChecked(AUTO_SORT));
        if (widgetId == MULTI_SELECT) list->setMultiSelect(isChecked(MULTI_SELECT));
        break;
    }
    case WT_COMBOBOX:
        if (widgetId == AUTO_SORT) live->getComboBox(id)->setAutoSort(isChecked(AUTO_SORT));
        break;
    default: break;
    }
    // Runs after every kind action, since setting one row can alter another: a narrower range may
    // pull the value in.
    showTakenKindValues(id);
}

// The kit keeps a value within its range, the smaller bound as the minimum and a grouped box
// checked: the fields then show what the widget took, which is what Save stores. A field that
// already shows it is left alone, so that the one the user went on to keeps its cursor.
void CtrlGUI::showTakenKindValues(int id) {
    Panel* live = livePanel();
    if (!live) return;
    const auto showIfOther = [this](int fieldId, float value) {
        WidgetNumberEdit* field = panel->getNumberEdit(fieldId);
        // Comparing first is what keeps an unchanged field, and the cursor in it, untouched.
        if (field && field->getValue() != value) field->setValue(value);
    };
    int minimum = 0, maximum = 0;
    switch (live->getWidgetType(id)) {
    case WT_CHECKBOX:
        // The two states differ here, so inverting the tab's box makes it equal to the widget's.
        if (isChecked(CHECKED) != live->getCheckBox(id)->isChecked()) setChecked(CHECKED, !isChecked(CHECKED));
        break;
    case WT_PROGRESS: {
        WidgetProgress* progress = live->getProgress(id);
        progress->getRange(&minimum, &maximum);
        showIfOther(VALUE, static_cast<float>(progress->getValue()));
        // Undoes what applyKindAction did: 0 to 100 shows as 100.
        showIfOther(RANGE, static_cast<float>(maximum - minimum));
        break;
    }
    case WT_SLIDER: {
        WidgetSlider* slider = live->getSlider(id);
        slider->getRange(&minimum, &maximum);
        showIfOther(VALUE, static_cast<float>(slider->getValue()));
        // Both ends count as positions, so 0 to 99 shows as 100; without the added one, the field
        // would fall by one with each edit.
        showIfOther(RANGE, static_cast<float>(maximum - minimum + 1));
        break;
    }
    case WT_NUMBEREDIT: {
        WidgetNumberEdit* number = live->getNumberEdit(id);
        float low = 0, high = 0;
        number->getRange(&low, &high);
        showIfOther(VALUE, number->getValue());
        showIfOther(MIN, low);
        showIfOther(MAX, high);
        showIfOther(STEP, number->getStep());
        break;
    }
    default: break;
    }
}

// Remembers a widget's size the first time it is shown, so that applyWidgetSize has one to return
// to. An existing entry is kept, because the widget may by now have its background's size while
// the entry still holds the user's.
void CtrlGUI::recordManualSize(Widget& widget, int id) {
    if (manualSizes.count(id) != 0) return;
    // With "BgFit" off and a background set, the present size may be the background's and not the
    // user's, so nothing is recorded then.
    const bool noBackground = widget.getBackgroundImage(skinState) <= 0 && widget.getBackgroundSprite(skinState, nullptr) <= 0;
    if ((widget.getFeatures() & WF_BGFIT) != 0 || noBackground)
        manualSizes[id] = WidgetSize{widget.getWidth(), widget.getHeight()};
}

// Fills the tab from the widget, the reverse of applyWidgetPass and applyKindAction. What is
// loaded here is written back by the next pass, so a common row that applyWidgetPass reads must be
// filled here too; otherwise the value left from the previous widget would be applied to this one.
void CtrlGUI::showWidgetInfo(Widget& widget) {
    setFieldText(WIDGET_NAME, widget.getName());
    setFieldText(WIDGET_ID, decimal(selectedWidgetId));
    const eGeneralStatus status = widget.status();
    // Gives the entries that applyWidgetPass expects: 3 for GS_NONE, 2 for hidden and 1 for the
    // rest.
    setComboIndex(STATUS, status == GS_NONE ? 3 : status == GS_HIDDEN ? 2 : 1);
    setNumber(ALPHA, widget.getAlphaMod());
    setNumber(WIDTH, static_cast<float>(widget.getWidth()));
    setNumber(HEIGHT, static_cast<float>(widget.getHeight()));
    // Done on loading, before a later pass can replace the size with that of a background.
    recordManualSize(widget, selectedWidgetId);
    setNumber(POS_X_OFFSET, widget.getPositionX().value);
    setNumber(POS_Y_OFFSET, widget.getPositionY().value);
    int top = 0, right = 0, bottom = 0, left = 0;
    widget.getMargin(&top, &right, &bottom, &left);
    setNumber(MARGIN_TOP, static_cast<float>(top));
    setNumber(MARGIN_RIGHT, static_cast<float>(right));
    setNumber(MARGIN_BOTTOM, static_cast<float>(bottom));
    setNumber(MARGIN_LEFT, static_cast<float>(left));
    // The reset has to come first: it clears what the previous widget left in the shared fields,
    // and showKindFields then fills just those of the present kind.
    resetKindFields();
    showKindFields(widget);
    // Null for both positions means that the anchors come from the widget itself.
    loadPositionAndFeatures(widget, nullptr, nullptr);
    setFieldText(TOOLTIP, widget.getTooltip());
    loadSkinState();
}

void CtrlGUI::resetKindFields() {
    // A number field may have switched these to fractions for itself; other kinds use VALUE for
    // whole numbers.
    for (int id : {VALUE, MIN, MAX})
        if (WidgetNumberEdit* field = panel->getNumberEdit(id)) field->allowFloat(false);
    setNumber(VALUE, 0);
    setNumber(RANGE, 1);
    setNumber(THUMB, 0);
    setComboIndex(AXIS, 1);
    setFieldText(TEXT, "");
}

// The kind is taken from the widget, but its kind-specific object is looked up by
// selectedWidgetId, so the caller must pass the widget that this id names.
void CtrlGUI::showKindFields(Widget& widget) {
    Panel* live = livePanel();
    if (!live) return;
    const int id = selectedWidgetId;
    Kestrova::string text;
    switch (widget.getType()) {
    case WT_LABEL:
        live->getLabel(id)->getText(text);
        setFieldText(TEXT, text);
        break;
    case WT_FRAME: setChecked(FILLED, live->getFrame(id)->isFilled()); break;
    case WT_BUTTON: {
        WidgetButton* button = live->getButton(id);
        // Stores the entry's index and not the key code; applyKindAction turns the index back into
        // a code through hotkeyEntry.
        setComboIndex(KEY, hotkeyEntryOf(button->getKey()));
        button->getText(text);
        setFieldText(TEXT, text);
        break;
    }
    case WT_CHECKBOX: {
        WidgetCheckBox* box = live->getCheckBox(id);
        setChecked(CHECKED, box->isChecked());
        setNumber(GROUP, static_cast<float>(box->getGroup()));
        setComboIndex(KEY, hotkeyEntryOf(box->getKey()));
        box->getText(text);
        setFieldText(TEXT, text);
        break;
    }
    case WT_PROGRESS: {
        WidgetProgress* progress = live->getProgress(id);
        int minimum = 0, maximum = 0;
        progress->getRange(&minimum, &maximum);
        setNumber(VALUE, static_cast<float>(progress->getValue()));
        setNumber(RANGE, static_cast<float>(maximum - minimum));
        break;
    }
    case WT_SLIDER: {
        WidgetSlider* slider = live->getSlider(id);
        int minimum = 0, maximum = 0;
        slider->getRange(&minimum, &maximum);
        setNumber(VALUE, static_cast<float>(slider->getValue()));
        // Counts positions, as in showTakenKindValues: a range of 0 to 0 shows as 1.
        setNumber(RANGE, static_cast<float>(maximum - minimum + 1));
        setNumber(THUMB, static_cast<float>(slider->getThumbSize()));
        setComboIndex(AXIS, slider->getAxis() == SA_VERTICAL ? 2 : 1);
        break;
    }
    case WT_TEXTEDIT: {
        WidgetTextEdit* edit = live->getTextEdit(id);
        setChecked(MULTILINE, edit->isMultiline());
        setChecked(READ_ONLY, edit->isReadOnly());
        break;
    }
    case WT_NUMBEREDIT: showNumberEditFields(*live->getNumberEdit(id)); break;
    case WT_LIST: {
        WidgetList* list = live->getList(id);
        setChecked(AUTO_SORT, list->isAutoSort());
        setChecked(MULTI_SELECT, list->isMultiSelect());
        break;
    }
    case WT_COMBOBOX: setChecked(AUTO_SORT, live->getComboBox(id)->isAutoSort()); break;
    default: break;
    }
}

void CtrlGUI::showNumberEditFields(WidgetNumberEdit& number) {
    const bool fractions = number.isFloatAllowed();
    // The fields take over the widget's mode before they get its values, so that a minimum such as
    // 0.25 meets a field that allows fractions.
    for (int id : {VALUE, MIN, MAX})
        if (WidgetNumberEdit* field = panel->getNumberEdit(id)) field->allowFloat(fractions);
    float minimum = 0, maximum = 0;
    number.getRange(&minimum, &maximum);
    setNumber(VALUE, number.getValue());
    setNumber(MIN, minimum);
    setNumber(MAX, maximum);
    setNumber(STEP, number.getStep());
    setChecked(ALLOW_FLOAT, fractions);
}

// Selects the anchors and checks the feature boxes. A caller may pass a position to be used
// instead of the widget's on either axis; only its anchor matters here, and the offset fields are
// left to the caller.
void CtrlGUI::loadPositionAndFeatures(Widget& widget, const Position* x, const Position* y) {
    setComboIndex(POS_X_MODE, entryOfXAnchor((x ? *x : widget.getPositionX()).anchor));
    setComboIndex(POS_Y_MODE, entryOfYAnchor((y ? *y : widget.getPositionY()).anchor));
    for (const GuiFeatureBox& box : GUI_FEATURE_BOXES) setChecked(box.id, (widget.getFeatures() & box.bit) != 0);
}

// Derives the state of every row from the mode, the selection and the layout. Mode 0 is the one in
// which rows can be edited; any other leaves the flags below false and the widget null.
void CtrlGUI::updateEnabledStates(int mode) {
    const bool live = mode == 0;
    // With mode 0 exactly one of this and the next flag is true, since id 0 is the panel.
    const bool panelRow = live && selectedWidgetId == 0;
    const bool widgetRow = live && selectedWidgetId != 0;
    const bool flow = live && (layoutIndex == PL_HORIZONTAL || layoutIndex == PL_VERTICAL);
    Widget* widget = live ? editedWidget() : nullptr;
    const auto enable = [this](std::initializer_list<int> ids, bool enabled) {
        for (int id : ids) setWidgetEnabled(id, enabled);
    };
    enable({PANEL_TYPE, SCREEN_BOX, THEME_ICON, THEME, LAYOUT}, live);
    enable({FIT_SCREEN}, panelRow);
    enable({TTL_ICON, TTL_SECONDS}, live && panelType == PT_EPHEMERAL);
    enable({ALIGN_ICON, ALIGN, JUSTIFY_ICON, JUSTIFY}, flow);
    enable({ADD_WIDGET, WIDGET_LIST, WIDGET_LIST_SLIDER, WIDGET_NAME, WIDGET_ID, ALPHA}, live);
    // The tooltip text can be edited only while the box for events is checked.
    enable({TOOLTIP}, live && isChecked(FEATURE_EVENTS));
    enable({TOOLTIP_SETTINGS}, live && widget);
    // A widget's size can always be edited in mode 0, the panel's only while it does not fit the
    // screen.
    enable({WIDTH_ICON, HEIGHT_ICON, WIDTH, HEIGHT}, widgetRow || (panelRow && !isChecked(FIT_SCREEN)));
    // Matches applyWidgetPass, which writes a widget's position only with layout 0. The panel's
    // own position does not depend on its layout.
    enable({POS_X_MODE, POS_Y_MODE, POS_X_OFFSET, POS_Y_OFFSET}, panelRow || (widgetRow && layoutIndex == 0));
    for (const GuiFeatureBox& box : GUI_FEATURE_BOXES) setWidgetEnabled(box.id, live);
    enable({STATUS, DELETE_WIDGET}, widgetRow);
    enable({SKIN_NORMAL, SKIN_HOVERED, SKIN_PRESSED, SKIN_ACTION, SKIN_DEACTIVATED, SKIN_THEME, SKIN_COLORS, SKIN_ASSET},
           widget != nullptr);
    // The pointer may be null here, when the mode is not 0 or there is no widget to edit.
    updateSkinRowStates(widget);

    // The frame and its caption stay shown in every mode, even when no row is left inside them.
    setWidgetShown(SPECIAL_FRAME, true);
    setWidgetShown(SPECIAL_LABEL, true);
    enable({SPECIAL_FRAME, SPECIAL_LABEL}, true);
    Panel* livePanelNow = widgetRow ? livePanel() : nullptr;
    // Without a selected widget, WT_WIDGET stands in for the kind; it has no rows, so the frame is
    // emptied.
    layoutSpecialRows(livePanelNow ? livePanelNow->getWidgetType(selectedWidgetId) : WT_WIDGET);
}

// Only the rows of the kind show; a row that stays shown is not hidden and shown again, so a
// field the user is in keeps the keyboard.
void CtrlGUI::layoutSpecialRows(eWidgetType type) {
    const vector<PlacedRow> rows = specialRowsOf(type);
    // Goes through all the ids and not just the kind's rows, so that those of the previously
    // selected kind are hidden as well.
    for (int id : SPECIAL_IDS) {
        const auto placed =
            std::find_if(rows.begin(), rows.end(), [id](const PlacedRow& row) { return row.id == id; });
        const bool shown = placed != rows.end();
        if (shown) {
            // The row is moved before it is shown, so that it does not appear for a moment where
            // another kind had it.
            if (Widget* widget = panel->getWidgetByID(id))
                widget->setPosition(Placement::absolute(static_cast<float>(placed->x)),
                                    Placement::absolute(static_cast<float>(placed->y)));
        }
        setWidgetShown(id, shown);
        // A hidden row is disabled too, and a shown one is always enabled: rows are placed only
        // for a selected widget in mode 0.
        setWidgetEnabled(id, shown);
    }
}
