/*
 * Draws a string at an absolute place by moving the font there for one render call, then puts back
 * the position read before the move.
 */
#include "gui/widget/text_at.h"

namespace Kestrova {

int renderTextAt(Font& font, const string& text, int x, int y, bool showCursor, int cursorIndex, int target) {
    const Position keptX = font.getPositionX(), keptY = font.getPositionY();
    font.setPosition(Position{static_cast<float>(x), Position::ABSOLUTE},
                     Position{static_cast<float>(y), Position::ABSOLUTE}, false);
    const int drawn = font.render(text, showCursor, cursorIndex, target);
    font.setPosition(keptX, keptY, false);
    return drawn;
}

}  // namespace Kestrova
