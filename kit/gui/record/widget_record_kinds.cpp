// The 64-byte extension of the kinds that keep more than the common part: their switches,
// ranges and values, and how a stored extension is repaired before it is applied.
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>

#include "graphics/resource/record_bytes.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/list/list_pimpl.h"
#include "gui/record/widget_record.h"
#include "gui/textedit/text_edit_pimpl.h"

namespace Kestrova::WidgetRecord {

using namespace RecordBytes;

namespace {

// Converts the switches and values of each kind to and from 4-byte words at the start of its
// extension. Writing asks the widget through its getters, while reading goes through setters for
// the simple kinds and straight into the private part for text edits, lists and combo boxes.
// Reading mends what is out of range instead of refusing it: an unknown alignment becomes left,
// and an inverted range is repaired. Items and edited text are not part of the extension, so those
// kinds come back empty.
eWidgetTextAlign storedAlign(const uint8_t* at) {
    const int32_t align = getInt32(at);
    return align >= WTA_LEFT && align <= WTA_RIGHT ? static_cast<eWidgetTextAlign>(align) : WTA_LEFT;
}

// A stored range whose maximum lies below its minimum starts at 0 and holds at least 1.
void repairRange(int32_t& minimum, int32_t& maximum) {
    // Equal bounds pass unchanged. A range of 10 to 5 becomes 0 to 5, and 10 to -3 becomes 0 to 1.
    if (maximum >= minimum) return;
    minimum = 0;
    if (maximum < 1) maximum = 1;
}

// Thumb sizes are whole pixels; what no pixel count can be sizes the thumb from the range.
int storedThumbSize(float size) { return std::isfinite(size) && size >= 0.0f && size < 1.0e6f ? int(size) : 0; }

void writeTextEdit(WidgetTextEdit& edit, uint8_t* at) {
    putInt32(at, edit.isMultiline() ? 1 : 0);
    putInt32(at + 4, edit.isReadOnly() ? 1 : 0);
    putInt32(at + 8, edit.getTextAlign());
}

void readTextEdit(WidgetTextEdit& edit, const uint8_t* at) {
    WidgetTextEdit::PIMPL& e = TextEditAccess::part(edit);
    Widget::PIMPL& base = WidgetAccess::part(edit);
    e.multiline = getInt32(at) != 0;
    e.readOnly = getInt32(at + 4) != 0;
    e.textAlign = storedAlign(at + 8);
    // Focus, selection by mouse and typing belong to the running widget and not to the record, so
    // none of them survives a read.
    e.focused = e.mouseSelecting = e.typing = 0;
    e.blinkOn = 0;
    e.textAreaWidth = 0;
    edit.setText(string());
    // Laid out only after the switches and the empty text are in place, so that the lines follow
    // the stored multiline setting and alignment.
    e.relayout(base);
    e.followCursorLine();
}

void writeList(WidgetList& list, uint8_t* at) {
    int visible = 0;
    list.getVisibleItems(&visible);
    putInt32(at, visible);
    putInt32(at + 4, list.isAutoSort() ? 1 : 0);
    putInt32(at + 8, list.isMultiSelect() ? 1 : 0);
    putInt32(at + 12, list.getTextAlign());
}

// The visible count that writeList() puts at offset 0 is not taken back; only the switches and the
// alignment are.
void readList(WidgetList& list, const uint8_t* at) {
    WidgetList::PIMPL& l = ListAccess::part(list);
    l.autoSort = getInt32(at + 4) != 0;
    l.multiSelect = getInt32(at + 8) != 0;
    l.focused = 0;
    l.textAlign = storedAlign(at + 12);
    // Scrolling goes back to the top because the items it referred to are cleared next.
    l.scrollItem = 0;
    list.clearItems();
}

void writeComboBox(WidgetComboBox& box, uint8_t* at) {
    int visible = 0;
    box.getVisibleItems(&visible);
    putInt32(at, visible);
    putInt32(at + 4, box.isAutoSort() ? 1 : 0);
    putInt32(at + 8, box.getTextAlign());
}

void readComboBox(WidgetComboBox& box, const uint8_t* at) {
    WidgetComboBox::PIMPL& c = ComboBoxAccess::part(box);
    c.autoSort = getInt32(at + 4) != 0;
    c.textAlign = storedAlign(at + 8);
    const int32_t visible = getInt32(at);
    // A count of 0 or less, as a zero-padded short record gives, falls back to 6.
    c.visibleItems = visible > 0 ? visible : 6;
    box.clearItems();
    // Comes last, so that measuring sees the stored item count and the emptied list.
    c.measure(WidgetAccess::part(box));
}

}  // namespace

// The same offset means different things by kind: offset 4 is a check box's group, a progress
// bar's minimum and a slider's value. Words a kind does not use are left as they are, so the
// buffer must arrive zeroed. The casts rely on getType() matching the widget's real class.
void writeKindFields(Widget& widget, uint8_t* at) {
    switch (widget.getType()) {
        case WT_FRAME: putInt32(at, static_cast<WidgetFrame&>(widget).isFilled() ? 1 : 0); break;
        case WT_CHECKBOX: {
            auto& box = static_cast<WidgetCheckBox&>(widget);
            putInt32(at, box.isChecked() ? 1 : 0);
            putInt32(at + 4, box.getGroup());
            break;
        }
        case WT_PROGRESS: {
            auto& bar = static_cast<WidgetProgress&>(widget);
            int32_t minimum = 0, maximum = 0;
            bar.getRange(&minimum, &maximum);
            putInt32(at, bar.getValue());
            putInt32(at + 4, minimum);
            putInt32(at + 8, maximum);
            break;
        }
        case WT_SLIDER: {
            auto& slider = static_cast<WidgetSlider&>(widget);
            int32_t minimum = 0, maximum = 0;
            slider.getRange(&minimum, &maximum);
            putInt32(at, slider.getAxis());
            putInt32(at + 4, slider.getValue());
            putInt32(at + 8, minimum);
            putInt32(at + 12, maximum);
            // Stored as a float although the getter's value is whole; the slider's five words take
            // 20 of the 64 bytes.
            putFloat(at + 16, static_cast<float>(slider.getThumbSize()));
            break;
        }
        case WT_TEXTEDIT: writeTextEdit(static_cast<WidgetTextEdit&>(widget), at); break;
        case WT_NUMBEREDIT: TextEditAccess::writeNumberFields(static_cast<WidgetNumberEdit&>(widget), at); break;
        case WT_LIST: writeList(static_cast<WidgetList&>(widget), at); break;
        case WT_COMBOBOX: writeComboBox(static_cast<WidgetComboBox&>(widget), at); break;
        default: break;
    }
}

// Offsets must mirror writeKindFields() case by case. A type without a case is left untouched.
void readKindFields(Widget& widget, const uint8_t* at) {
    switch (widget.getType()) {
        case WT_FRAME: static_cast<WidgetFrame&>(widget).setFilled(getInt32(at) != 0); break;
        case WT_CHECKBOX: {
            // The group comes last, so that a box stored checked claims its group as the
            // group's checked box.
            auto& box = static_cast<WidgetCheckBox&>(widget);
            // Group 0 first, so that the check mark below is not set while the box still belongs
            // to its earlier group.
            box.setGroup(0);
            box.setChecked(getInt32(at) != 0);
            box.setGroup(getInt32(at + 4));
            break;
        }
        case WT_PROGRESS: {
            auto& bar = static_cast<WidgetProgress&>(widget);
            int32_t minimum = getInt32(at + 4), maximum = getInt32(at + 8);
            repairRange(minimum, maximum);
            // The range goes in before the value, so that the value is set under the stored range
            // and not under the previous one.
            bar.setRange(minimum, maximum);
            bar.setValue(getInt32(at));
            break;
        }
        case WT_SLIDER: {
            auto& slider = static_cast<WidgetSlider&>(widget);
            int32_t minimum = getInt32(at + 8), maximum = getInt32(at + 12);
            repairRange(minimum, maximum);
            // Any stored axis other than vertical is read as horizontal.
            slider.setAxis(getInt32(at) == SA_VERTICAL ? SA_VERTICAL : SA_HORIZONTAL);
            slider.setRange(minimum, maximum);
            slider.setValue(getInt32(at + 4));
            // The fraction is cut off, so 12.7 gives 12; a negative size, a NaN or one of a
            // million and more gives 0.
            slider.setThumbSize(storedThumbSize(getFloat(at + 16)));
            break;
        }
        case WT_TEXTEDIT: readTextEdit(static_cast<WidgetTextEdit&>(widget), at); break;
        case WT_NUMBEREDIT: TextEditAccess::readNumberFields(static_cast<WidgetNumberEdit&>(widget), at); break;
        case WT_LIST: readList(static_cast<WidgetList&>(widget), at); break;
        case WT_COMBOBOX: readComboBox(static_cast<WidgetComboBox&>(widget), at); break;
        default: break;
    }
}

}  // namespace Kestrova::WidgetRecord
