#pragma once
// What every widget keeps behind its public shell.
#include <Kestrova/Widget.h>

#include <Kestrova/GUI.h>
#include <Kestrova/Routines.h>

#include <SDL3/SDL_rect.h>

#include <array>
#include <new>

#include "core/framework/pimpl.h"
#include "graphics/gfx/curved_shapes.h"

namespace Kestrova {

class GUITheme;
struct GUITooltipStyle;

inline constexpr int kWidgetStates = 5;

// The state whose image state d receives as a shared copy (normal for hovered and
// deactivated, pressed for action); -1 for a state that receives none.
inline int imageCopySourceOf(int d) {
    if (d == WS_HOVERED || d == WS_DEACTIVATED) return WS_NORMAL;
    return d == WS_ACTION ? WS_PRESSED : -1;
}

// Visibility values; a fading widget counts as shown.
enum eWidgetVisibility : int32_t {
    WV_HIDDEN = 5,
    WV_SHOWN = 9,
    WV_FADING_OUT = 1024,
    WV_FADING_IN = 2048,
};

// Bits of the tooltip override mask.
inline constexpr uint32_t kTooltipBackground = 0x01, kTooltipBorder = 0x02, kTooltipFont = 0x04;

// Bits of a state's override mask: the fields the widget's own skin decides.
enum eSkinOverride : uint32_t {
    SO_BACKGROUND = 0x01,
    SO_BORDER_COLOUR = 0x02,
    SO_BORDER_WIDTH = 0x04,
    SO_BORDER_CORNER = 0x08,
    SO_SELECTION = 0x10,
    SO_FONT = 0x20,
};

struct WidgetStateSkin {
    uint8_t background[3] = {170, 170, 170};
    uint8_t border[4] = {255, 255, 255, 255};
    uint8_t selection[4] = {90, 145, 210, 160};
    int32_t borderWidth = 1;
    int32_t borderCorner = 0;
    int32_t image = -1;
    int32_t sprite = -1;
    int32_t animation = -1;
    int32_t imageOwned = -1;
    int32_t spriteOwned = -1;
    int32_t font = -1;
    int32_t fontOwned = -1;
    uint32_t mask = 0;
};

struct ResolvedSkin {
    uint8_t background[3] = {0, 0, 0};
    uint8_t border[4] = {0, 0, 0, 0};
    uint8_t selection[4] = {0, 0, 0, 0};
    int32_t borderWidth = 0;
    int32_t borderCorner = 0;
    int32_t font = -1;
};

// The theme a widget resolves against: its id and the object (null when none exists).
struct WidgetTheme {
    int id = -1;
    GUITheme* theme = nullptr;
};

class Widget::PIMPL : public PIMPL_O {
public:
    PIMPL(Widget* owner, int id, const string& name, Panel* panel);
    ~PIMPL() override;

    // The widget's panel: its own for a child, the panel it frames for a panel's base widget.
    Panel* themePanel() const;
    // The id of the theme the widget resolves against: its panel's, else the global one,
    // else Default; and the same with the theme object, which may be missing.
    int themeId() const;
    WidgetTheme theme() const;
    // The skin of state s (-1: the current one), from the cache when the theme and its
    // revision are unchanged.
    const ResolvedSkin& skin(int s);
    // The same resolution without the cache; what the cache saves.
    ResolvedSkin resolveSkin(int s) const;
    void invalidateSkins() { skinValid.fill(false); }
    // The font to draw and measure text with: the resolved one, else "Arial10Black".
    int drawingFont();

    // The container's size: the panel's frame, or for base and detached widgets the screen
    // their panel, console or debug window is attached to.
    void containerSize(int& width, int& height) const;
    // The largest size the widget takes, 0 for no limit: its container's, but none for a
    // panel's frame, which keeps its size on any screen.
    void sizeLimit(int& width, int& height) const;
    void resolvePosition();
    void resolveTextPosition();
    // Screen positions of the widget and its text.
    void recomputeAbsolute();
    void measureText();
    // The inside of the margins on the screen, for kinds with an inner layout; usable only
    // when both sides are positive (negative sides count as 0).
    SDL_Rect innerRect() const;
    // Makes the text box as large as the widget and places it again.
    void textBoxFillsWidget();
    // Whether the kind lays its text out over the whole widget (text edits, lists, combo boxes)
    // rather than placing its measured text within it.
    bool textFillsWidget() const { return (type & (WT_TEXTEDIT | WT_NUMBEREDIT | WT_LIST | WT_COMBOBOX)) != 0; }
    void setText(const string& value);
    void invalidatePanelLayout() const;
    // For a panel's frame: the panel's children placed again against it (see
    // Panel::PIMPL::placeChildren); nothing for any other widget.
    void placeFramedChildren() const;
    // After the widget took a new size: it, its text and (a frame's) children placed again,
    // and its panel's flow laid out again.
    void placeAfterResize();

    // The width of the range, which a 32-bit difference cannot always hold.
    float rangeSpan() const { return static_cast<float>(static_cast<int64_t>(maximum) - minimum); }
    // The range of kinds that keep one; null pointers are skipped.
    void readRange(int* low, int* high) const {
        if (low) *low = minimum;
        if (high) *high = maximum;
    }
    // Draws state s's background sprite (at the area's corner, stretched to it with WF_BGFIT)
    // or image (stretched to the area); false when the state has nothing drawable.
    bool drawBackground(int s, const SDL_FRect& area, int opacity, int target);
    // The text at its place, as the base draws it.
    void drawText(int opacity, int target);
    // The base look's shapes on the screen: the fill over the whole widget, and border ring
    // `ring` (0 outermost) of the borderRings the skin asks for, each one pixel further in.
    RoundRect fillShape(const ResolvedSkin& look) const;
    int borderRings(const ResolvedSkin& look) const;
    RoundRect ringShape(const ResolvedSkin& look, int ring) const;
    static DrawColour fillColour(const ResolvedSkin& look, int opacity);
    static DrawColour borderColour(const ResolvedSkin& look, int opacity);

    // Pushes kit event `code` with the widget's id and value into SDL's queue (unless its
    // panel keeps its events out of the queue), then runs the callback that belongs to the code.
    void pushKitEvent(int code);
    // Buttons and check boxes leave the action state in the update that reached it: back to
    // hovered after a mouse action, to normal after a key action, without hover callbacks.
    void leaveAction();
    // Stores where the text sits inside the widget, then the text.
    void placeText(const string& value, const Position& textX, const Position& textY);
    void advanceFade();
    bool isFading() const { return visibility == WV_FADING_IN || visibility == WV_FADING_OUT; }
    void stopDrag() { dragging = false; }

    // Backgrounds: what goes when a state's image or sprite is replaced or cleared.
    int releaseBackground(int s, int errorIfCloseFails);
    // Passes the resource state s owns (its `resource` id, owned by `owned`) to another state
    // showing the same id, which owns it from then on; false when no other state shows it.
    // The caller forgets the resource in state s.
    bool handOver(int s, int32_t WidgetStateSkin::*resource, int32_t WidgetStateSkin::*owned);
    void dropSharedCopies(int s);
    // Each lets go of the font state s or the tooltip owns: hands it over to another user
    // (handFontOver), else closes it; 0, or -1 / -2047 when the close fails.
    int releaseFont(int s);
    int releaseTooltipFont();
    // Makes another user of a font this widget owns (one of its states or its tooltip, or a
    // widget of any panel, that shows the id without owning it) its owner; false for none.
    // The caller has already let go of the font in the field it releases.
    bool handFontOver(int font);
    // The theme's tooltip style merged with the widget's overrides.
    GUITooltipStyle tooltipStyle() const;

    int32_t recordVersion = 10;
    int32_t visibility = WV_HIDDEN;
    eWidgetType type = WT_WIDGET;
    uint32_t features = 0;
    eWidgetState state = WS_NORMAL;
    int32_t x = 0, y = 0;
    int32_t width = 15, height = 15;
    int32_t textX = 0, textY = 0;
    int32_t textWidth = 0, textHeight = 0;
    Position positionX{0.0f, Position::CENTER}, positionY{0.0f, Position::CENTER};
    Position textPositionX{0.0f, Position::CENTER}, textPositionY{0.0f, Position::CENTER};
    int32_t marginTop = 3, marginRight = 3, marginBottom = 3, marginLeft = 3;
    string text;
    string tooltip;
    int32_t tooltipTTL = 0;
    bool tooltipFollowsCursor = false;
    uint8_t tooltipBackground[4] = {244, 242, 220, 236};
    uint8_t tooltipBorder[4] = {120, 136, 160, 255};
    string tooltipFontName;
    int32_t tooltipFont = -1;
    int32_t tooltipFontOwned = -1;
    uint32_t tooltipMask = 0;
    uint32_t key = 0;
    int32_t value = 0;
    int32_t minimum = 0, maximum = 0;
    uint8_t alphaMod = 255;
    std::array<WidgetStateSkin, kWidgetStates> skins{};
    Widget* owner;
    int32_t keyState = -1;
    int32_t previousState = -1;
    Panel* panel;
    uint64_t fadeStart = 0, fadeNow = 0;
    bool dragging = false;
    // Where the pointer grabbed the widget, from its position (x, y).
    float dragGrabX = 0.0f, dragGrabY = 0.0f;
    int32_t absoluteX = 0, absoluteY = 0;
    int32_t absoluteTextX = 0, absoluteTextY = 0;
    uint8_t currentAlpha = 255;
    Callback onAction, onHoverEnter, onHoverExit, onPressed, onFocusLost, onValueCommitted, onSelectionChanged,
        onValueChanged, onToggled;

    std::array<ResolvedSkin, kWidgetStates> skinCache{};
    std::array<bool, kWidgetStates> skinValid{};
    std::array<int, kWidgetStates> skinThemeId{-2, -2, -2, -2, -2};
    std::array<uint32_t, kWidgetStates> skinRevision{};
};

// The internal door to widgets for panels, consoles and debug windows.
struct WidgetAccess {
    static Widget::PIMPL& part(const Widget& widget) { return *widget.pImpl; }
    // A plain widget: the base widget of a panel, console or debug window (null panel), or a
    // panel's child of kind WT_WIDGET.
    static Widget* createPlain(int id, const string& name, Panel* panel);
    static Widget* createButton(int id, const string& name, Panel* panel);
    // A widget of a kind whose constructor befriends this door.
    template <class Kind>
    static Widget* create(int id, const string& name, Panel* panel) {
        Widget* widget = new (std::nothrow) Kind(id, name, panel);
        if (!widget) fatalError("Out of memory for Widget allocation.");
        return widget;
    }
    static void destroy(Widget* widget) { delete widget; }
    static int update(Widget& widget, SDL_Event* event, int mouseFree) { return widget.update(event, mouseFree); }
    static int render(Widget& widget, int target, int alphaLimit) { return widget.render(target, alphaLimit); }
    static int save(Widget& widget, int archiveId) { return widget.save(archiveId); }
    static void dropHeld(Widget& widget) { widget.onDisabled(); }
};

// An alpha lowered by an opacity of 0..255.
inline int scaledAlpha(int alpha, int opacity) { return alpha * opacity / 255; }

// The state index of s for setters (-1: all) and getters (-1: the current state); -1 when
// s is no state.
inline int currentOr(int s, eWidgetState current) { return s == -1 ? static_cast<int>(current) : s; }
inline bool isState(int s) { return s >= 0 && s < kWidgetStates; }

}  // namespace Kestrova
