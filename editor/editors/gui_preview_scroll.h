#pragma once
// Where the GUI tab shows its live panel: in the preview area right of the tab panel and below
// the menu bar, centred on each axis the panel fits, and on an axis it does not fit scrolled
// behind the area by a bar along that side, with a caption under it that says so. The panel is
// cut to the area either way, so neither its drawing nor the pointer over it reaches the
// editor's own controls. Moving it there changes only where the panel is shown: its size and
// its own stored place stay as they are. Application thread only.
#include <SDL3/SDL_rect.h>

#include <functional>

namespace Kestrova {
class Panel;
}

class GuiPreviewScroll {
public:
    // `fontId`: the caption's font (0: the kit's default); `onScrolled` runs, inside the GUI's
    // pass, when the user moves a bar, for the owner to place the panel again.
    GuiPreviewScroll(int fontId, std::function<void()> onScrolled);
    // Closes the bars.
    ~GuiPreviewScroll();
    GuiPreviewScroll(const GuiPreviewScroll&) = delete;
    GuiPreviewScroll& operator=(const GuiPreviewScroll&) = delete;

    // Places `live`'s frame (attached to the default screen) in the preview area of a window of
    // that size, at the scroll the bars hold, kept within the panel's size; cuts the panel to the
    // part of the area the bars leave; shows the bars and the caption the panel needs and hides
    // the others.
    void place(Kestrova::Panel& live, int screenWidth, int screenHeight);
    // Hides the bars and the caption, and scrolls back to the panel's corner for the next one.
    void hide();

private:
    bool ensureBars();
    void showBar(int barIndex, const SDL_Rect& area, bool shown);
    void setUpSlider(int barIndex, const SDL_Rect& track, int scroll, int overhang, int viewLength);

    static constexpr int BARS = 2;  // along the bottom (with the caption), along the right side
    int barIds[BARS] = {};
    int font;
    std::function<void()> onScrolled;
    int scrollX = 0;
    int scrollY = 0;
};
