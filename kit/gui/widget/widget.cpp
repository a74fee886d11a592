// The widget's identity, geometry, visibility, switches and callbacks.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Widget.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/gui_revisions.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_call_scope.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// The length of a full fade between 0 and alphaMod; a fade that is turned back takes only the
// share still to go.
constexpr uint64_t kFadeMs = 500;

// Returns 0 without a timer, so a fade started then sees no elapsed time and stays at its first
// step.
uint64_t nowMs() {
    Timer* timer = kitTimer();
    return timer ? timer->getTicksNow() : 0;
}

// The fade start that makes a fade continue from `reached` of `alphaMod`. It may lie before
// the timer's start, so it wraps, and so does the elapsed time computed from it.
uint64_t fadeStartFor(uint64_t now, int reached, int alphaMod) {
    // A zero alphaMod would divide by zero below. Otherwise the start moves back by the time the
    // reached part takes: 50 of 200 gives 50 * 500 / 200 = 125 ms, which advanceFade turns back
    // into 125 * 200 / 500 = 50.
    if (alphaMod == 0) return now;
    return now - static_cast<uint64_t>(reached) * kFadeMs / static_cast<uint64_t>(alphaMod);
}

bool isPanelId(int id) { return (static_cast<uint32_t>(id) & 0xFF000000u) == GUIMgr::KIND_PANEL; }

}  // namespace

Widget::PIMPL::PIMPL(Widget* owner, int id, const string& name, Panel* panel)
    : PIMPL_O(static_cast<uint32_t>(id), name), owner(owner), panel(panel) {}

Widget::PIMPL::~PIMPL() {
    // A close that fails leaves the id in place; there is nothing more to do at this point.
    // Later states go first: a resource loaded again for a later state is a child of the one
    // an earlier state loaded, and a parent closes only once its children are gone.
    releaseTooltipFont();
    for (int s = kWidgetStates - 1; s >= 0; --s) {
        releaseFont(s);
        releaseBackground(s, -2047);
    }
}

// A child answers with its stored panel. A panel's base widget stores none but carries the id of
// the panel it frames, so that panel is looked up by id. The result is null for other widgets
// without a panel and when the GUI manager is missing.
Panel* Widget::PIMPL::themePanel() const {
    if (panel) return panel;
    if (type != WT_WIDGET || !isPanelId(static_cast<int>(id))) return nullptr;
    GUIMgr* gui = kitGUIMgr();
    return gui ? gui->getPanel(static_cast<int>(id)) : nullptr;
}

void Widget::PIMPL::placeFramedChildren() const {
    if (panel) return;
    if (Panel* framed = themePanel()) partOf<Panel::PIMPL>(*framed).placeChildren();
}

// The positions of the widget and its text are resolved first, because the screen positions build
// on them; a frame's children follow once the frame itself is placed.
void Widget::PIMPL::placeAfterResize() {
    resolvePosition();
    resolveTextPosition();
    recomputeAbsolute();
    placeFramedChildren();
    invalidatePanelLayout();
}

void Widget::PIMPL::invalidatePanelLayout() const {
    if (Panel* p = themePanel()) partOf<Panel::PIMPL>(*p).markLayoutDirty();
}

Widget::Widget(int id, const string& name, Panel* panel) : pImpl(new (std::nothrow) PIMPL(this, id, name, panel)) {
    if (!pImpl) fatalError("Out of memory for Widget allocation.");
}

Widget::~Widget() { delete pImpl; }

Widget* WidgetAccess::createPlain(int id, const string& name, Panel* panel) {
    Widget* widget = new (std::nothrow) Widget(id, name, panel);
    if (!widget) fatalError("Out of memory for Widget allocation.");
    return widget;
}

int Widget::getID() const { return static_cast<int>(pImpl->id); }

const string& Widget::getName() const { return pImpl->name; }

eWidgetType Widget::getType() const { return pImpl->type; }

eWidgetState Widget::getState() const { return pImpl->state; }

uint32_t Widget::getFeatures() const { return pImpl->features; }

int Widget::getWidth() const { return pImpl->width; }

int Widget::getHeight() const { return pImpl->height; }

uint8_t Widget::getAlphaMod() const { return pImpl->alphaMod; }

const Position& Widget::getPositionX() const { return pImpl->positionX; }

const Position& Widget::getPositionY() const { return pImpl->positionY; }

int Widget::getX() const { return pImpl->x; }

int Widget::getY() const { return pImpl->y; }

bool Widget::getMargin(int* top, int* right, int* bottom, int* left) const {
    if (top) *top = pImpl->marginTop;
    if (right) *right = pImpl->marginRight;
    if (bottom) *bottom = pImpl->marginBottom;
    if (left) *left = pImpl->marginLeft;
    return true;
}

// Hidden wins over deactivated, and a fading widget is not hidden yet: deactivated and fading out
// gives GS_NONE.
eGeneralStatus Widget::status() const {
    if (pImpl->visibility == WV_HIDDEN) return GS_HIDDEN;
    return pImpl->state == WS_DEACTIVATED ? GS_NONE : GS_SHOWN;
}

int Widget::setPosition(const Position& x, const Position& y) {
    pImpl->positionX = x;
    pImpl->positionY = y;
    pImpl->resolvePosition();
    pImpl->recomputeAbsolute();
    pImpl->placeFramedChildren();
    return 0;
}

int Widget::setSize(int width, int height) {
    PIMPL& p = *pImpl;
    // A widget without a panel, or one with WF_DETACH, refuses a new size while it fades; other
    // children take it at any time.
    if ((!p.panel || (p.features & WF_DETACH)) && p.isFading()) return -1;
    int limitWidth = 0, limitHeight = 0;
    p.sizeLimit(limitWidth, limitHeight);
    // The lower bound goes first and a limit counts only when positive, so the result stays at
    // least 1: width 0 becomes 1, and 900 under a limit of 800 becomes 800.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (limitWidth > 0) width = std::min(width, limitWidth);
    if (limitHeight > 0) height = std::min(height, limitHeight);
    p.width = width;
    p.height = height;
    if (p.panel) partOf<Panel::PIMPL>(*p.panel).childResized(getID(), width, height);
    p.placeAfterResize();
    return 0;
}

bool Widget::setMargin(int top, int right, int bottom, int left) {
    pImpl->marginTop = top;
    pImpl->marginRight = right;
    pImpl->marginBottom = bottom;
    pImpl->marginLeft = left;
    return true;
}

bool Widget::setFeatures(uint32_t bits, bool on) {
    PIMPL& p = *pImpl;
    if (on)
        p.features |= bits;
    else
        p.features &= ~bits;
    if (on && (bits & WF_FADING)) p.currentAlpha = p.visibility == WV_HIDDEN ? 0 : p.alphaMod;
    return true;
}

bool Widget::setAlphaMod(uint8_t alpha) {
    pImpl->alphaMod = alpha;
    pImpl->currentAlpha = alpha;
    return true;
}

bool Widget::hide() {
    // Has to outlive the last use of p: its destructor may run the panel closes that callbacks
    // under onDisabled left waiting.
    const WidgetCallScope call;
    PIMPL& p = *pImpl;
    if (p.visibility == WV_HIDDEN || p.visibility == WV_FADING_OUT) return true;
    onDisabled();
    bumpVisibilityRevision();
    if (p.features & WF_FADING) {
        const uint64_t now = nowMs();
        if (p.visibility == WV_FADING_IN) {
            // Turns a fade-in back: the part already faded out is alphaMod - currentAlpha. At 50
            // of 200 that is 150, so the start lies 375 ms back and the remaining 125 ms take the
            // alpha from 50 to 0 without a jump.
            p.fadeStart = fadeStartFor(now, p.alphaMod - p.currentAlpha, p.alphaMod);
            p.visibility = WV_FADING_OUT;
            return true;
        }
        p.visibility = WV_FADING_OUT;
        p.fadeStart = now;
        p.currentAlpha = p.alphaMod;
    } else {
        p.visibility = WV_HIDDEN;
    }
    p.invalidatePanelLayout();
    return true;
}

bool Widget::show() {
    PIMPL& p = *pImpl;
    if (p.visibility == WV_SHOWN || p.visibility == WV_FADING_IN) return true;
    bumpVisibilityRevision();
    if (p.features & WF_FADING) {
        const uint64_t now = nowMs();
        if (p.visibility == WV_FADING_OUT) {
            p.fadeStart = fadeStartFor(now, p.currentAlpha, p.alphaMod);
            p.visibility = WV_FADING_IN;
            return true;
        }
        p.visibility = WV_FADING_IN;
        p.fadeStart = now;
        p.currentAlpha = 0;
    } else {
        p.visibility = WV_SHOWN;
    }
    // Applies to a panel's base widget only. An ephemeral panel starts with shownAt and expired
    // cleared; it and a modal one take the focus, while other types leave the focus where it is.
    if (!p.panel && isPanelId(getID())) {
        if (Panel* owner = p.themePanel()) {
            Panel::PIMPL& panel = partOf<Panel::PIMPL>(*owner);
            if (panel.panelType == PT_EPHEMERAL) {
                panel.shownAt = 0;
                panel.expired = 0;
            }
            // The manager needs no null check here, because themePanel found the panel through it.
            if (panel.panelType == PT_MODAL || panel.panelType == PT_EPHEMERAL) kitGUIMgr()->setPanelFocus(getID());
        }
    }
    p.invalidatePanelLayout();
    return true;
}

// To be called only during a fade: any visibility other than WV_FADING_IN is taken as fading out
// and ends in WV_HIDDEN. With alphaMod 200, 250 ms give a step of 100; at exactly 500 ms the step
// is the full 200 and the fade still counts as running until a later tick ends it.
void Widget::PIMPL::advanceFade() {
    const uint64_t now = nowMs();
    fadeNow = now;
    const uint64_t elapsed = now - fadeStart;
    if (elapsed <= kFadeMs) {
        const int step = static_cast<int>(elapsed * alphaMod / kFadeMs);
        currentAlpha = static_cast<uint8_t>(visibility == WV_FADING_IN ? step : alphaMod - step);
        return;
    }
    visibility = visibility == WV_FADING_IN ? WV_SHOWN : WV_HIDDEN;
    // Full alpha even after fading out, because show without WF_FADING does not set currentAlpha.
    currentAlpha = alphaMod;
    fadeStart = 0;
}

bool Widget::enable() {
    PIMPL& p = *pImpl;
    p.state = WS_NORMAL;
    p.previousState = WS_NORMAL;
    p.keyState = -1;
    p.invalidateSkins();
    return true;
}

bool Widget::disable() {
    const WidgetCallScope call;
    PIMPL& p = *pImpl;
    p.state = WS_DEACTIVATED;
    p.previousState = WS_DEACTIVATED;
    p.keyState = -1;
    p.stopDrag();
    p.invalidateSkins();
    // Comes last, so what onDisabled sets off finds the widget already deactivated; hide calls it
    // before its own change instead.
    onDisabled();
    return true;
}

// Does nothing for a panel's child; a panel's base widget passes the release on to the panel's
// children.
void Widget::onDisabled() {
    if (pImpl->panel) return;
    if (Panel* framed = pImpl->themePanel()) partOf<Panel::PIMPL>(*framed).releaseChildren();
}

// Each use defines one setter that moves the callback into its field, replacing the former one.
#define WIDGET_CALLBACK_SETTER(setter, field)  \
    bool Widget::setter(Callback callback) {   \
        pImpl->field = std::move(callback);    \
        return true;                           \
    }

WIDGET_CALLBACK_SETTER(setOnAction, onAction)
WIDGET_CALLBACK_SETTER(setOnHoverEnter, onHoverEnter)
WIDGET_CALLBACK_SETTER(setOnHoverExit, onHoverExit)
WIDGET_CALLBACK_SETTER(setOnPressed, onPressed)
WIDGET_CALLBACK_SETTER(setOnFocusLost, onFocusLost)
WIDGET_CALLBACK_SETTER(setOnValueCommitted, onValueCommitted)
WIDGET_CALLBACK_SETTER(setOnSelectionChanged, onSelectionChanged)
WIDGET_CALLBACK_SETTER(setOnValueChanged, onValueChanged)
WIDGET_CALLBACK_SETTER(setOnToggled, onToggled)

#undef WIDGET_CALLBACK_SETTER

}  // namespace Kestrova
