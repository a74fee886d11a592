// The GUI tab's preview: its live panel placed in the preview area, scrolled where it is larger.
#include "editors/gui_preview_scroll.h"

#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetSlider.h>

#include <algorithm>
#include <string>
#include <utility>

#include "gui/panel/panel_view_area.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr int PREVIEW_LEFT = 200;
constexpr int PREVIEW_TOP = 40;
constexpr int CAPTION_HEIGHT = 19;
constexpr int BAR_THICKNESS = 15;
// Also the least length of the bottom slider's track.
constexpr int SHORTEST_THUMB = 20;
constexpr uint8_t BAR_GREY = 225;
// Indices into barIds; the bottom bar also carries the caption.
constexpr int BOTTOM = 0, SIDE = 1;
constexpr int CAPTION_ID = 1, SLIDER_ID = 2;

GUIMgr& gui() { return Main::instance().guiMgr(); }

}  // namespace

// No panel is created here: the bar ids start at 0, and the bars are made the first time a panel
// overflows the preview.
GuiPreviewScroll::GuiPreviewScroll(int fontId, std::function<void()> onScrolled)
    : font(fontId), onScrolled(std::move(onScrolled)) {}

GuiPreviewScroll::~GuiPreviewScroll() {
    for (int& id : barIds) {
        if (id > 0) gui().close(id);
        id = 0;
    }
}

// Creates whichever bars are missing, including one whose id no longer finds a panel, and leaves
// existing ones alone. New bars start hidden; place decides afterwards which to show.
bool GuiPreviewScroll::ensureBars() {
    for (int i = 0; i < BARS; ++i) {
        if (barIds[i] > 0 && gui().getPanel(barIds[i])) continue;
        barIds[i] = gui().create(("GUITabPreviewScroll" + std::to_string(i)).c_str(), GUIMgr::KIND_PANEL);
        Panel* bar = barIds[i] > 0 ? gui().getPanel(barIds[i]) : nullptr;
        if (!bar) {
            // Zero marks the bar as absent, so the next placing that needs scrolling tries again.
            barIds[i] = 0;
            return false;
        }
        // The ids of the bar's widgets are the tab's own too: their moves reach the tab only
        // through the slider's callback.
        bar->setEventsQueued(false);
        Widget& base = bar->baseWidget();
        base.setFeatures(WF_FADING, false);
        base.setBackgroundColor(BAR_GREY, BAR_GREY, BAR_GREY, -1);
        WidgetSlider* slider = bar->createSlider("Scroll", SLIDER_ID, i == BOTTOM ? SA_HORIZONTAL : SA_VERTICAL);
        if (slider) {
            slider->setTooltip(i == BOTTOM ? "Scroll the panel across the preview" : "Scroll the panel up and down");
            // The callback holds this object's address, which is why the destructor closes the
            // bars. It stores the new scroll before calling the owner, whose next place call then
            // clamps it and moves the panel.
            slider->setOnValueChanged([this, i](Widget& moved) {
                (i == BOTTOM ? scrollX : scrollY) = static_cast<WidgetSlider&>(moved).getValue();
                if (onScrolled) onScrolled();
            });
        }
        if (i == BOTTOM) {
            if (WidgetLabel* label = bar->createLabel("Caption", CAPTION_ID)) {
                if (font > 0) label->setFont(font, -1);
                label->setBackgroundColor(BAR_GREY, BAR_GREY, BAR_GREY, -1);
            }
        }
        base.hide();
    }
    return true;
}

// Does nothing for a bar that does not exist, so hide can be called before any bar was made.
void GuiPreviewScroll::showBar(int barIndex, const SDL_Rect& area, bool shown) {
    Panel* bar = barIds[barIndex] > 0 ? gui().getPanel(barIds[barIndex]) : nullptr;
    if (!bar) return;
    Widget& base = bar->baseWidget();
    if (!shown) {
        if (base.status() != GS_HIDDEN) base.hide();
        return;
    }
    if (base.getWidth() != area.w || base.getHeight() != area.h) base.setSize(area.w, area.h);
    base.setPosition(absolute(static_cast<float>(area.x)), absolute(static_cast<float>(area.y)));
    if (base.status() == GS_HIDDEN) base.show();
}

// Only what changed is set: the slider may be the one the user holds.
void GuiPreviewScroll::setUpSlider(int barIndex, const SDL_Rect& track, int scroll, int overhang, int viewLength) {
    Panel* bar = barIds[barIndex] > 0 ? gui().getPanel(barIds[barIndex]) : nullptr;
    WidgetSlider* slider = bar ? bar->getSlider(SLIDER_ID) : nullptr;
    if (!slider) return;
    const bool shown = overhang > 0;
    // The bottom bar can be on screen just for its caption, when the panel is only too high; its
    // slider is then hidden separately.
    if (!shown) {
        if (slider->status() != GS_HIDDEN) slider->hide();
        return;
    }
    if (slider->getWidth() != track.w || slider->getHeight() != track.h) slider->setSize(track.w, track.h);
    slider->setPosition(absolute(static_cast<float>(track.x)), absolute(static_cast<float>(track.y)));
    int minimum = 0, maximum = 0;
    slider->getRange(&minimum, &maximum);
    // The range is updated before the value further down, so that a scroll valid only for the new
    // overhang is not set against the old limits.
    if (minimum != 0 || maximum != overhang) slider->setRange(0, overhang);
    if (slider->getPageSize() != viewLength) slider->setPageSize(viewLength);
    // The thumb is to the track what the view is to the panel.
    const int trackLength = barIndex == BOTTOM ? track.w : track.h;
    // View length plus overhang is the panel's full size on this axis. With a track and view of
    // 600 and an overhang of 200, the thumb is 600 * 600 / 800 = 450; a very large panel stops at
    // 20.
    const int thumb = std::max(SHORTEST_THUMB, trackLength * viewLength / (viewLength + overhang));
    if (slider->getThumbSize() != thumb) slider->setThumbSize(thumb);
    if (slider->getValue() != scroll) slider->setValue(scroll);
    if (slider->status() == GS_HIDDEN) slider->show();
}

// Runs in a fixed order: find the room left, clamp the scroll, move and cut the panel, then set up
// the bars. The bars are laid out from the same reduced view as the panel, so the two do not
// overlap.
void GuiPreviewScroll::place(Panel& live, int screenWidth, int screenHeight) {
    Widget& base = live.baseWidget();
    const int width = base.getWidth();
    const int height = base.getHeight();
    int viewWidth = screenWidth - PREVIEW_LEFT;
    int viewHeight = screenHeight - PREVIEW_TOP;
    bool acrossTooSmall = width > viewWidth;
    bool downTooSmall = height > viewHeight;
    // The caption takes the area's bottom, and a side bar its right edge, from the panel's room.
    const bool scrolled = acrossTooSmall || downTooSmall;
    // Taking room for one bar can make the other axis overflow. In a 1000 x 740 window the view is
    // 800 x 700; a panel of 810 x 690 is only too wide at first, but the caption leaves 681, so it
    // is also too high, and the side bar then leaves 785. The overhangs become 25 and 9.
    if (scrolled) {
        viewHeight -= CAPTION_HEIGHT;
        downTooSmall = height > viewHeight;
        if (downTooSmall) {
            viewWidth -= BAR_THICKNESS;
            acrossTooSmall = width > viewWidth;
        }
    }
    const int overhangX = acrossTooSmall ? width - viewWidth : 0;
    const int overhangY = downTooSmall ? height - viewHeight : 0;
    // Pulls the scroll back when the window grew or the panel shrank, and to 0 on an axis that
    // fits.
    scrollX = std::clamp(scrollX, 0, overhangX);
    scrollY = std::clamp(scrollY, 0, overhangY);
    // A scrolled panel starts left of the area by the scroll; a fitting one is centred: 300 wide
    // in a view of 800 gives 200 + 250 = 450.
    const int x = acrossTooSmall ? PREVIEW_LEFT - scrollX : PREVIEW_LEFT + (viewWidth - width) / 2;
    const int y = downTooSmall ? PREVIEW_TOP - scrollY : PREVIEW_TOP + (viewHeight - height) / 2;
    base.setPosition(absolute(static_cast<float>(x)), absolute(static_cast<float>(y)));
    const SDL_Rect view{PREVIEW_LEFT, PREVIEW_TOP, viewWidth, viewHeight};
    setPanelViewArea(live, &view);

    if (!scrolled) {
        hide();
        return;
    }
    // The panel is already placed and cut at this point, so a failure here leaves its position
    // intact.
    if (!ensureBars()) return;
    const Kestrova::string caption = "Scrolled: the panel is " + Kestrova::string(std::to_string(width).c_str()) +
                                     " x " + std::to_string(height).c_str() + ", larger than the preview";
    // The slider starts here if the bar has no caption label; otherwise it starts 10 pixels past
    // the caption.
    int sliderStart = 6;
    if (Panel* bottom = gui().getPanel(barIds[BOTTOM])) {
        if (WidgetLabel* label = bottom->getLabel(CAPTION_ID)) {
            // The label is as wide as its text measures: its own width follows the text only once
            // it is drawn, and the slider must start past the caption from the first placing.
            const Font* measured = font > 0 ? Main::instance().fontMgr().get(font) : nullptr;
            const int captionWidth = measured ? measured->getWidth(caption) + 10 : label->getWidth();
            if (label->getWidth() != captionWidth) label->setSize(captionWidth, CAPTION_HEIGHT);
            Kestrova::string shown;
            label->getText(shown);
            if (shown != caption) label->setText(caption, centre(0), centre(0));
            label->setPosition(absolute(6), centre(0));
            sliderStart = 6 + captionWidth + 10;
        }
    }
    // The bottom bar spans the full preview width, including the corner below the side bar, which
    // ends above it.
    const int barWidth = screenWidth - PREVIEW_LEFT;
    showBar(BOTTOM, SDL_Rect{PREVIEW_LEFT, PREVIEW_TOP + viewHeight, barWidth, CAPTION_HEIGHT}, true);
    showBar(SIDE, SDL_Rect{PREVIEW_LEFT + viewWidth, PREVIEW_TOP, BAR_THICKNESS, viewHeight}, downTooSmall);
    // Slider coordinates are relative to the bar, whose left edge is the view's, so the track ends
    // 4 pixels before the view's right edge.
    const int trackEnd = viewWidth - 4;
    // A long caption in a narrow window could leave no room or a negative length, hence the
    // minimum. The 15-pixel slider sits 2 pixels down in the 19-pixel bar.
    setUpSlider(BOTTOM, SDL_Rect{sliderStart, 2, std::max(trackEnd - sliderStart, SHORTEST_THUMB), BAR_THICKNESS},
                scrollX, overhangX, viewWidth);
    setUpSlider(SIDE, SDL_Rect{0, 0, BAR_THICKNESS, viewHeight}, scrollY, overhangY, viewHeight);
}

// Place also comes through here when the panel fits, so a later overflow starts from the top left
// corner.
void GuiPreviewScroll::hide() {
    for (int i = 0; i < BARS; ++i) showBar(i, SDL_Rect{}, false);
    scrollX = scrollY = 0;
}
