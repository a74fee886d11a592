// Where a tab's preview lies and what is drawn behind it.
#include "tabs/preview_area.h"

#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

using namespace Kestrova;

namespace {

// The left and top limits belong to the preview area, so a point at x = 200, y = 40 is inside it.
constexpr float kTabPanelWidth = 200.0f;
constexpr float kMenuBarHeight = 40.0f;

bool isChecked(Panel* panel, int id) {
    WidgetCheckBox* box = panel ? panel->getCheckBox(id) : nullptr;
    return box && box->isChecked();
}

}  // namespace

// The window's own right and bottom limits are excluded: in a window 800 wide, x = 799 is inside
// and x = 800 is not. A window no wider than the tab panel has no preview area.
bool isInPreviewArea(float x, float y, int screenWidth, int screenHeight) {
    return x >= kTabPanelWidth && x < static_cast<float>(screenWidth) && y >= kMenuBarHeight &&
           y < static_cast<float>(screenHeight);
}

void drawPreviewBackground(Panel* panel, const SDL_FRect& area, int blackId, int whiteId, int checkerId,
                           int checkerImageId) {
    const bool black = isChecked(panel, blackId), white = isChecked(panel, whiteId);
    if (black || white || !isChecked(panel, checkerId)) {
        // Black wins when both boxes are checked, so only white alone gives level 255.
        const uint8_t level = white && !black ? 255 : 0;
        Main::instance().gfx().rectFilled(area.x, area.y, area.x + area.w, area.y + area.h, level, level, level, 255,
                                          0);
        return;
    }
    // Without a usable image the function draws nothing, and whatever was on the screen before
    // stays there.
    if (checkerImageId <= 0) return;
    Image* tile = Main::instance().imageMgr().get(checkerImageId);
    // The tile size is the step of both loops below, so a size of 0 would keep them from ending.
    if (!tile || tile->getWidth() <= 0 || tile->getHeight() <= 0) return;
    const float width = static_cast<float>(tile->getWidth()), height = static_cast<float>(tile->getHeight());
    // In an area 200 wide, 64-pixel tiles start at 0, 64, 128 and 192, and the last one reaches 56
    // pixels past the edge.
    for (float y = area.y; y < area.y + area.h; y += height)
        for (float x = area.x; x < area.x + area.w; x += width) {
            SDL_FRect place{x, y, width, height};
            tile->render(0, nullptr, &place);
        }
}

// The driver value is the index into the table, so the order of the names matters; the upper bound
// follows the table's length.
const char* rendererName(int driver) {
    static const char* const names[] = {"default", "soft", "ogl",   "gles2", "vulkan", "d3d9",
                                        "d3d11",   "d3d12", "x11", "metal", "gpu"};
    return driver >= 0 && driver < static_cast<int>(sizeof names / sizeof names[0]) ? names[driver] : "n/a";
}
