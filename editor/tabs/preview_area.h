#pragma once
// The preview area of the image, effect and scene tabs: the window right of the 200-pixel
// tab panel and below the 40-pixel menu bar, its background, and the renderer's short name.
#include <SDL3/SDL_rect.h>

namespace Kestrova {
class Panel;
}

// Whether a window point lies in the preview area of a window of that size.
bool isInPreviewArea(float x, float y, int screenWidth, int screenHeight);

// Paints `area` of the default screen as check boxes blackId, whiteId and checkerId of
// `panel` say (a missing box counts as unchecked): white when only white of black and white
// is checked, black when black is checked or the checker box is not (so black with none
// checked), otherwise image checkerImageId tiled unscaled from the area's corner while a
// tile starts inside the area (the last row and column are not clipped).
void drawPreviewBackground(Kestrova::Panel* panel, const SDL_FRect& area, int blackId, int whiteId, int checkerId,
                           int checkerImageId);

// The short name of a renderer driver (Kestrova::eConfigRendererDriver): "default", "soft",
// "ogl" ...; "n/a" for any other value. The text is static.
const char* rendererName(int driver);
