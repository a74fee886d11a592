// A panel's records, compared before and after an edit.
#include "gui/record/panel_stored_form.h"

#include "core/framework/pimpl_manager.h"
#include "graphics/resource/record_bytes.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/record/panel_record.h"
#include "gui/record/widget_record.h"

namespace Kestrova {

namespace {

void appendRecord(Widget& widget, string& form) {
    uint8_t record[WidgetRecord::FULL_SIZE] = {};
    WidgetRecord::NamedResources named;
    WidgetRecord::write(widget, false, record, named);
    // Where the pointer or the keyboard left a widget (hovered, pressed, in action) is no edit
    // of it; only a widget switched off stays apart.
    uint8_t* state = record + WidgetRecord::AT_STATE;
    if (RecordBytes::getInt32(state) != WS_DEACTIVATED) RecordBytes::putInt32(state, WS_NORMAL);
    form.append(reinterpret_cast<const char*>(record), sizeof record);
}

}  // namespace

string panelStoredForm(Panel& panel) {
    Panel::PIMPL& p = partOf<Panel::PIMPL>(panel);
    string form(PanelRecord::sizeFor(panel), '\0');
    PanelRecord::build(panel, reinterpret_cast<uint8_t*>(form.data()));
    appendRecord(panel.baseWidget(), form);
    for (const auto& [id, child] : p.widgets) appendRecord(*child, form);
    return form;
}

}  // namespace Kestrova
