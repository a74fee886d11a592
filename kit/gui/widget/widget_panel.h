#pragma once
// The panel a widget belongs to, for an application that names a widget to its user by what
// the panel shows beside it.
#include <Kestrova/GUI.h>

namespace Kestrova {

// The panel of a panel's child; null for a base widget or a detached one.
Panel* panelOfWidget(const Widget& widget);

}  // namespace Kestrova
