#pragma once
// What the kinds that take clicks ask of the base's interaction state.
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

// Hovered, pressed or action: the pointer is on the widget.
inline bool isPointerOnWidget(eWidgetState state) {
    return state == WS_HOVERED || state == WS_PRESSED || state == WS_ACTION;
}

// A completed click has been handled: back to hovered, no key held.
inline void leaveActionForHovered(Widget::PIMPL& base) {
    base.state = WS_HOVERED;
    base.keyState = -1;
    base.previousState = base.state;
    base.invalidateSkins();
}

}  // namespace Kestrova
