#pragma once
// The one tooltip the GUI shows: the tooltip text of the widget the pointer rests on, after
// a hover delay, beside the pointer, fading in, until its time to live ends, an input
// dismisses it or the pointer leaves. Widgets count as the same one when their ids match.
#include <Kestrova/GUI.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <optional>

namespace Kestrova {

class Screen;

class GuiTooltip {
public:
    static constexpr uint64_t HOVER_DELAY_MS = 1000;
    static constexpr uint64_t FADE_IN_MS = 500;

    // Before routing: a key press, typed text, a mouse press or a wheel turn hides a shown
    // tooltip until the pointer leaves its widget.
    void dismissOn(const SDL_Event& event);
    // Whether the event is a press or a wheel turn with the pointer on the shown tooltip.
    bool holdsPointerOf(const SDL_Event& event) const;
    // After every pass: follows the widget under the pointer through the panels front to back.
    void track(GUIMgr& gui, const vector<int>& panelOrder);
    // Above the panels.
    void render();

    // What is tracked: the tick the hover began, the tick the tooltip was shown (0: not
    // shown) and its text.
    uint64_t hoverSince() const { return tooltipHoverStart; }
    uint64_t shownSince() const { return tooltipShownAt; }
    const string& text() const { return tooltipText; }

private:
    struct Candidate {
        Widget* widget = nullptr;
        int screen = 0;
    };
    Candidate find(GUIMgr& gui, const vector<int>& panelOrder) const;
    // Where the shown tooltip lies on its screen, and what it is drawn with; none while no
    // tooltip is shown or it cannot be drawn.
    struct Box {
        SDL_Rect area;
        bool roomy;  // room for the padding around the text
        Screen* screen;
        int32_t font;
    };
    std::optional<Box> place() const;
    void hide();

    uint32_t visibilitySeen = 0;
    int32_t tooltipWidget = 0;
    int32_t tooltipSuppressed = 0;
    int32_t tooltipScreen = 0;
    uint64_t tooltipHoverStart = 0;
    uint64_t tooltipShownAt = 0;
    int32_t tooltipX = 0, tooltipY = 0;
    int32_t tooltipTTL = 4000;
    bool tooltipFollowsCursor = false;
    GUITooltipStyle tooltipStyle{244, 242, 220, 236, 120, 136, 160, 255, string(), -1};
    int32_t tooltipFont = -1;
    string tooltipText;
};

}  // namespace Kestrova
