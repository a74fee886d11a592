// A panel's widget records, compared before and after an edit.
#include "gui/record/panel_widgets_stored_form.h"

#include "core/framework/pimpl_manager.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/record/widget_record.h"

namespace Kestrova {

namespace {

// Joins one full-size record per widget into a string, the panel's base widget first and its
// children after it, so that two states can be compared byte by byte.
void appendRecord(Widget& widget, string& form) {
    // Zeroed so that bytes the writer skips compare equal.
    uint8_t record[WidgetRecord::FULL_SIZE] = {};
    WidgetRecord::NamedResources named;
    WidgetRecord::write(widget, false, record, named);
    form.append(reinterpret_cast<const char*>(record), sizeof record);
}

}  // namespace

string panelWidgetsStoredForm(Panel& panel) {
    Panel::PIMPL& p = partOf<Panel::PIMPL>(panel);
    string form;
    appendRecord(panel.baseWidget(), form);
    for (const auto& [id, child] : p.widgets) appendRecord(*child, form);
    return form;
}

}  // namespace Kestrova
