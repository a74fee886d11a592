/*
 * Reads the panel pointer straight from the widget's private part.
 */
#include "gui/widget/widget_panel.h"

#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

Panel* panelOfWidget(const Widget& widget) { return WidgetAccess::part(widget).panel; }

}  // namespace Kestrova
