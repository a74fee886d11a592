#pragma once
// What the editor says when one of its number fields refuses what the user typed into it.
#include <Kestrova/Base.h>

namespace Kestrova {
class Widget;
class WidgetNumberEdit;
}  // namespace Kestrova

// What the field takes, in the user's words: "whole numbers from 1 to 3840", or "numbers from
// -0.5 to 10" for a field that takes fractions.
Kestrova::string numberFieldTakes(const Kestrova::WidgetNumberEdit& field);

// Shows, in a note that closes itself, the text the number field `field` refused, the field (by
// its tooltip, else its name), the value it keeps and what it takes. The application object
// installs it as the GUI manager's callback for refused input (GUIMgr::setOnInputRefused).
void showRefusedNumberNote(Kestrova::Widget& field);
