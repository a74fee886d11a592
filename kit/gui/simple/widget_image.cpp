// An image holder: the base widget showing its background image or sprite.
#include <Kestrova/WidgetSimple.h>

#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

WidgetImage::WidgetImage(int id, const string& name, Panel* panel) : Widget(id, name, panel) {
    WidgetAccess::part(*this).type = WT_IMAGE;
}

bool WidgetImage::info(int) { return reportKind(*this, "- Image id %#4x '%s':\n", [](Log&) {}); }

}  // namespace Kestrova
