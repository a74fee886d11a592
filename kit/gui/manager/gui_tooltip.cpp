/*
 * Runs a single tooltip through its stages by comparing ticks: track picks a widget with find,
 * waits, shows the tooltip and later suppresses it, while dismissOn can cut the shown stage short.
 * While tooltipShownAt is 0, place yields no box, so render draws nothing and holdsPointerOf
 * claims no event. Both take their box from place, so the pointer is tested against the geometry
 * that is drawn. Ask holdsPointerOf before dismissOn gets the same event, since dismissOn hides
 * the tooltip and its box.
 */
#include "gui/manager/gui_tooltip.h"

#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Timer.h>

#include <algorithm>
#include <optional>

#include "core/config/screen_drawing_size.h"
#include "core/main/kit_modules.h"
#include "gui/gui_revisions.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/text_at.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

constexpr int kPointerOffsetX = 8, kPointerOffsetY = 16;
constexpr int kScreenInset = 4;
constexpr int kTextPadX = 6, kTextPadY = 4;

// Without a timer the time stands at 0, so the hover delay in track never runs out and no tooltip
// appears.
uint64_t nowMs() {
    Timer* timer = kitTimer();
    return timer ? timer->getTicksNow() : 0;
}

bool showsTooltip(const Widget& widget) {
    const eWidgetState state = widget.getState();
    return widget.status() == GS_SHOWN && (state == WS_HOVERED || state == WS_PRESSED || state == WS_ACTION) &&
           !widget.getTooltip().empty();
}

// Where the pointer is in the coordinates the tooltip is drawn in: the kit's mouse position,
// which is the screen's logical one while a logical presentation is set.
void mousePosition(int& x, int& y) {
    CursorMgr* cursors = kitCursorMgr();
    x = cursors ? static_cast<int>(cursors->getX()) : 0;
    y = cursors ? static_cast<int>(cursors->getY()) : 0;
}

}  // namespace

void GuiTooltip::dismissOn(const SDL_Event& event) {
    if (tooltipShownAt == 0) return;
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_TEXT_INPUT:
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_WHEEL:
            // Taken before hide, which clears tooltipWidget.
            tooltipSuppressed = tooltipWidget;
            hide();
            break;
        default: break;
    }
}

// Leaves tooltipSuppressed alone, so each caller decides whether the same widget may start a new
// hover.
void GuiTooltip::hide() {
    tooltipWidget = 0;
    tooltipScreen = 0;
    tooltipHoverStart = 0;
    tooltipShownAt = 0;
    tooltipX = tooltipY = 0;
    tooltipFont = -1;
    tooltipText.clear();
}

// The first match wins: panels in the given order, and within a panel its widgets before the
// panel's own base widget, so a child's tooltip beats that of the panel around it.
GuiTooltip::Candidate GuiTooltip::find(GUIMgr& gui, const vector<int>& panelOrder) const {
    for (int id : panelOrder) {
        Panel* panel = gui.getPanel(id);
        if (!panel || panel->baseWidget().status() != GS_SHOWN) continue;
        for (const auto& [childId, child] : partOf<Panel::PIMPL>(*panel).widgets)
            if (showsTooltip(*child)) return {child, panel->getScreen()};
        if (showsTooltip(panel->baseWidget())) return {&panel->baseWidget(), panel->getScreen()};
    }
    return {};
}

void GuiTooltip::track(GUIMgr& gui, const vector<int>& panelOrder) {
    // A visibility change drops both the tooltip and the suppression, then goes on, so a new hover
    // can start in this very pass.
    if (getVisibilityRevision() != visibilitySeen) {
        visibilitySeen = getVisibilityRevision();
        tooltipSuppressed = 0;
        hide();
    }
    const Candidate candidate = find(gui, panelOrder);
    // Id 0 means "none" in tooltipWidget and tooltipSuppressed, so a widget with that id cannot be
    // tracked.
    if (!candidate.widget || candidate.widget->getID() == 0) {
        tooltipSuppressed = 0;
        hide();
        return;
    }
    Widget& widget = *candidate.widget;
    if (tooltipSuppressed != 0) {
        if (tooltipSuppressed == widget.getID()) {
            hide();
            return;
        }
        tooltipSuppressed = 0;
    }
    const uint64_t now = nowMs();
    // Text, time to live and cursor following are copied once per hover, so a change to them on
    // the widget shows only at the next hover; style and font below are read again while the hover
    // lasts.
    if (widget.getID() != tooltipWidget) {
        tooltipWidget = widget.getID();
        tooltipScreen = candidate.screen;
        tooltipHoverStart = now;
        tooltipShownAt = 0;
        tooltipText = widget.getTooltip();
        tooltipTTL = widget.getTooltipTTL();
        tooltipFollowsCursor = widget.isTooltipFollowingCursor();
    }
    tooltipStyle = WidgetAccess::part(widget).tooltipStyle();
    tooltipFont = widget.getTooltipFont();

    if (tooltipShownAt == 0) {
        if (now < tooltipHoverStart + HOVER_DELAY_MS) return;
        int x = 0, y = 0;
        mousePosition(x, y);
        tooltipX = x + kPointerOffsetX;
        tooltipY = y + kPointerOffsetY;
        // A tick of 0 would read as "not shown".
        tooltipShownAt = std::max<uint64_t>(now, 1);
    } else if (tooltipTTL > 0 && now >= tooltipShownAt + static_cast<uint64_t>(tooltipTTL)) {
        // With a time to live of 4000, a tooltip shown at tick 12000 ends at 16000; 0 or less sets
        // no limit. Without the suppression a resting pointer would start the next hover at once.
        tooltipSuppressed = tooltipWidget;
        hide();
    }
}

std::optional<GuiTooltip::Box> GuiTooltip::place() const {
    if (tooltipShownAt == 0 || tooltipText.empty()) return std::nullopt;
    Screen* screen = screenOfTarget(tooltipScreen);
    if (!screen || screen->status() != GS_SHOWN) return std::nullopt;
    FontMgr* fonts = kitFontMgr();
    if (!fonts) return std::nullopt;
    const int fontId = tooltipFont > 0 && fonts->get(tooltipFont) ? tooltipFont : fonts->getBuiltin("Arial10Black");
    Font* font = fonts->get(fontId);
    if (!font) return std::nullopt;

    const SDL_Point drawn = drawingSize(*screen);
    const int screenWidth = drawn.x, screenHeight = drawn.y;
    int w = font->getWidth(tooltipText) + 2 * kTextPadX;
    // On a screen 320 wide, a text of 400 asks for 412 with its padding and gets 312, which leaves
    // the inset on both sides.
    if (w >= screenWidth - 2 * kScreenInset) w = screenWidth - 2 * kScreenInset;
    int h = font->getHeight() + 2 * kTextPadY;
    if (h >= screenHeight - 2 * kScreenInset) h = screenHeight - 2 * kScreenInset;
    // On a screen no wider than the two insets w is 0 or less; the box still gets one pixel, while
    // w itself tells below whether the padding fits.
    const int boxWidth = std::max(w, 1), boxHeight = std::max(h, 1);

    int x = tooltipX, y = tooltipY;
    if (tooltipFollowsCursor) {
        mousePosition(x, y);
        x += kPointerOffsetX;
        y += kPointerOffsetY;
    }
    // On a screen 640 wide, a box of 100 at x 608 moves to 536; at 540 it just touches the edge
    // and stays.
    if (x + boxWidth > screenWidth) x = screenWidth - boxWidth - kScreenInset;
    if (y + boxHeight > screenHeight) y = screenHeight - boxHeight - kScreenInset;
    x = std::max(x, kScreenInset);
    y = std::max(y, kScreenInset);
    return Box{SDL_Rect{x, y, boxWidth, boxHeight}, w >= 2 * kTextPadX && h >= 2 * kTextPadY, screen, fontId};
}

bool GuiTooltip::holdsPointerOf(const SDL_Event& event) const {
    if (event.type != SDL_EVENT_MOUSE_BUTTON_DOWN && event.type != SDL_EVENT_MOUSE_WHEEL) return false;
    const std::optional<Box> box = place();
    if (!box) return false;
    int x = 0, y = 0;
    mousePosition(x, y);
    const SDL_Point pointer{x, y};
    return SDL_PointInRect(&pointer, &box->area);
}

void GuiTooltip::render() {
    const std::optional<Box> box = place();
    if (!box) return;
    tooltipFont = box->font;
    // Not tested for null, nor is the font below: place gives a box only when it has found both.
    FontMgr* fonts = kitFontMgr();
    ImageMgr* images = kitImageMgr();
    GFX* gfx = kitGFX();
    if (!images || !gfx) return;
    Font* font = fonts->get(tooltipFont);
    Image* strip = images->get(font->getImage());
    if (!strip) return;
    const SDL_Rect& area = box->area;

    const uint64_t elapsed = nowMs() - tooltipShownAt;
    // Halfway through, at 250 ms, 250 * 255 / 500 gives 127. Background, border and text share
    // this value, so they fade in together.
    const int alpha = elapsed >= FADE_IN_MS ? 255 : static_cast<int>(elapsed * 255 / FADE_IN_MS);
    const GUITooltipStyle& style = tooltipStyle;
    const float left = static_cast<float>(area.x), top = static_cast<float>(area.y);
    const float right = left + static_cast<float>(area.w), bottom = top + static_cast<float>(area.h);
    gfx->rectFilled(left, top, right, bottom, style.backgroundR, style.backgroundG, style.backgroundB,
                    static_cast<uint8_t>(scaledAlpha(style.backgroundA, alpha)), tooltipScreen);
    gfx->rect(left, top, right, bottom, style.borderR, style.borderG, style.borderB,
              static_cast<uint8_t>(scaledAlpha(style.borderA, alpha)), tooltipScreen);

    // Text wider than the capped box is cut off at the padding; when the padding itself does not
    // fit, the clip area is empty.
    ClipForDraw clip(*box->screen, SDL_Rect{area.x + kTextPadX, area.y + kTextPadY,
                                            box->roomy ? area.w - 2 * kTextPadX : 0,
                                            box->roomy ? area.h - 2 * kTextPadY : 0});
    AlphaForDraw fade(strip, alpha);
    renderTextAt(*font, tooltipText, area.x + kTextPadX, area.y + kTextPadY, false, 0, tooltipScreen);
}

}  // namespace Kestrova
