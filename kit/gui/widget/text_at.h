#pragma once
// Text drawn by the GUI at a place of its own. A font draws where its position says, and the
// built-in fonts the GUI draws with are the game's too: what the GUI sets for its draw is given
// back, so a game's text anchored with the same font stays where the game put it.
#include <Kestrova/Font.h>

namespace Kestrova {

// Draws text with its top-left corner at (x, y) on target and leaves the font's position as it
// was; the answer is Font::render's.
int renderTextAt(Font& font, const string& text, int x, int y, bool showCursor, int cursorIndex, int target);

}  // namespace Kestrova
