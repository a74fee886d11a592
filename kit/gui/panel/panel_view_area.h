#pragma once
// Showing a panel through a window of its screen, for an editor that previews a stored panel
// larger than the room it has: the panel is scrolled behind the window, and neither its
// drawing nor the pointer reaches past it to the editor's own panels around it.
#include <SDL3/SDL_rect.h>

namespace Kestrova {

class Panel;

// Cuts what `panel` draws, and where the pointer reaches it, to `area` of its screen (in the
// screen's drawing coordinates); null gives it the whole screen again, as it starts. Outside the
// area the panel and its children, an open drop-down list among them, draw nothing, and the
// pointer passes over them to the panels behind as if they were not there; keys still reach the
// field that holds the keyboard. Not stored with the panel. Application thread only.
void setPanelViewArea(Panel& panel, const SDL_Rect* area);
// The area `panel` is cut to, into `area`; false (and `area` untouched) while it has the whole
// screen.
bool getPanelViewArea(const Panel& panel, SDL_Rect* area);

}  // namespace Kestrova
