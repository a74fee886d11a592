// A widget's skin: the theme of its panel (or the global or default theme) merged field by
// field with the widget's own overrides, cached per state until a skin field, the state or
// a theme changes.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "graphics/resource/shared_release.h"
#include "gui/gui_revisions.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// A font name takes precedence over the numeric id, and a built-in font over a loaded one of the
// same name. A name that matches nothing gives -1; skin.font is not tried then.
int themeFontId(const GUIThemeSkin& skin) {
    if (skin.fontName.empty()) return skin.font;
    FontMgr* fonts = kitFontMgr();
    if (!fonts) return -1;
    const int builtin = fonts->getBuiltin(skin.fontName);
    if (builtin > 0) return builtin;
    const Font* loaded = fonts->get(skin.fontName);
    return loaded ? loaded->getID() : -1;
}

// Applies a change to all states for -1 or to one valid state. Any other index changes nothing,
// yet the call still returns 0. The change must set its SO_ bit in the mask itself, or
// resolveSkin() goes on using the theme's value.
template <class Change>
int forStates(Widget::PIMPL& p, int state, Change change) {
    if (state == -1) {
        for (int s = 0; s < kWidgetStates; ++s) change(p.skins[static_cast<size_t>(s)]);
    } else if (isState(state)) {
        change(p.skins[static_cast<size_t>(state)]);
    }
    // The cache holds merged values, so without this skin() would go on returning the old look.
    p.invalidateSkins();
    return 0;
}

}  // namespace

// The panel's theme counts only above 0, then comes the global theme unless it is -1, then the
// default: panel 0, global -1 and default 2 give 2. Only ids are compared here; whether such a
// theme exists is settled in theme().
int Widget::PIMPL::themeId() const {
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return -1;
    const Panel* owner = themePanel();
    const int panelTheme = owner ? partOf<Panel::PIMPL>(*owner).themeId : 0;
    if (panelTheme > 0) return panelTheme;
    const int global = gui->getGlobalTheme();
    return global != -1 ? global : gui->getThemeDefault();
}

// Follows the same order as themeId() but moves on when a lookup finds no theme. The id in the
// result is the one asked for, so it can differ from that of the theme found.
WidgetTheme Widget::PIMPL::theme() const {
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return {};
    const Panel* owner = themePanel();
    const int panelTheme = owner ? partOf<Panel::PIMPL>(*owner).themeId : 0;
    WidgetTheme result;
    result.id = themeId();
    if (panelTheme > 0) result.theme = gui->getTheme(panelTheme);
    if (!result.theme) result.theme = gui->getTheme(gui->getGlobalTheme());
    if (!result.theme) result.theme = gui->getTheme(gui->getThemeDefault());
    return result;
}

ResolvedSkin Widget::PIMPL::resolveSkin(int s) const {
    const WidgetTheme current = theme();
    const GUIThemeSkin* themeSkin =
        current.theme ? current.theme->getSkin(type, static_cast<eWidgetState>(s)) : nullptr;
    const WidgetStateSkin& own = skins[static_cast<size_t>(s)];
    // Without a theme skin the widget's own value wins for every field, whatever the mask says.
    // That is why the other branches below can use themeSkin without a null check.
    const auto ownWins = [&](uint32_t bit) { return (own.mask & bit) != 0 || !themeSkin; };

    ResolvedSkin r;
    if (ownWins(SO_BACKGROUND)) {
        std::copy_n(own.background, 3, r.background);
    } else {
        r.background[0] = themeSkin->backgroundR;
        r.background[1] = themeSkin->backgroundG;
        r.background[2] = themeSkin->backgroundB;
    }
    if (ownWins(SO_BORDER_COLOUR)) {
        std::copy_n(own.border, 4, r.border);
    } else {
        r.border[0] = themeSkin->borderR;
        r.border[1] = themeSkin->borderG;
        r.border[2] = themeSkin->borderB;
        r.border[3] = themeSkin->borderA;
    }
    if (ownWins(SO_SELECTION)) {
        std::copy_n(own.selection, 4, r.selection);
    } else {
        r.selection[0] = themeSkin->selectionR;
        r.selection[1] = themeSkin->selectionG;
        r.selection[2] = themeSkin->selectionB;
        r.selection[3] = themeSkin->selectionA;
    }
    r.borderWidth = ownWins(SO_BORDER_WIDTH) ? own.borderWidth : themeSkin->borderWidth;
    r.borderCorner = ownWins(SO_BORDER_CORNER) ? own.borderCorner : themeSkin->borderCorner;
    // This can be 0 or less when the theme names an unknown font; drawingFont() and getFont() then
    // put the built-in font in its place.
    r.font = ownWins(SO_FONT) ? own.font : themeFontId(*themeSkin);
    return r;
}

// Returns the merged look of a state, merging again only when the cached one no longer holds; an
// invalid index falls back to the current state. The reference points into skinCache, and a later
// merge for the same state overwrites it in place, so a caller that needs stable values must copy
// them.
const ResolvedSkin& Widget::PIMPL::skin(int s) {
    s = currentOr(s, state);
    if (!isState(s)) s = state;
    const size_t i = static_cast<size_t>(s);
    // Only the theme's id is needed to know whether the cache still holds.
    const int currentTheme = themeId();
    // The id alone would not show that a theme was altered while staying selected; the revision is
    // compared for that.
    const uint32_t revision = getThemeRevision();
    if (!skinValid[i] || skinThemeId[i] != currentTheme || skinRevision[i] != revision) {
        skinCache[i] = resolveSkin(s);
        skinThemeId[i] = currentTheme;
        skinRevision[i] = revision;
        skinValid[i] = true;
    }
    return skinCache[i];
}

int Widget::PIMPL::drawingFont() {
    const int font = skin(-1).font;
    if (font > 0) return font;
    FontMgr* fonts = kitFontMgr();
    return fonts ? fonts->getBuiltin("Arial10Black") : -1;
}

// Ends this state's claim on its font and returns 0, or -1 if the release failed. A font that is
// not owned keeps its id in own.font and is not released. An owned one is cleared first, so the
// state no longer claims it while handFontOver() and releaseSharedFont() run; on failure both
// fields are put back.
int Widget::PIMPL::releaseFont(int s) {
    WidgetStateSkin& own = skins[static_cast<size_t>(s)];
    const int font = own.font;
    const bool owned = own.fontOwned > 0;
    if (owned) own.font = -1;
    own.fontOwned = -1;
    if (!owned || font <= 0 || handFontOver(font)) return 0;
    FontMgr* fonts = kitFontMgr();
    if (fonts && fonts->get(font) && releaseSharedFont(font) < 0) {
        own.font = font;
        own.fontOwned = 1;
        return -1;
    }
    return 0;
}

// An invalid state is ignored with a return of 0. The pictures of the affected states must go
// first, since drawBackground() prefers a sprite or image and the colour would stay hidden behind
// it.
int Widget::setBackgroundColor(uint8_t r, uint8_t g, uint8_t b, int state) {
    PIMPL& p = *pImpl;
    if (state != -1 && !isState(state)) return 0;
    if (state != -1) p.dropSharedCopies(state);
    // A failure stops the call before the colour is stored, but states handled earlier in the loop
    // have already lost their picture.
    for (int s = 0; s < kWidgetStates; ++s)
        if ((state == -1 || s == state) && p.releaseBackground(s, -2047) != 0) return -2047;
    return forStates(p, state, [&](WidgetStateSkin& skin) {
        skin.background[0] = r;
        skin.background[1] = g;
        skin.background[2] = b;
        skin.mask |= SO_BACKGROUND;
    });
}

// An alpha of 0 switches the border off, because borderRings() then returns no rings.
int Widget::setBorderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int state) {
    return forStates(*pImpl, state, [&](WidgetStateSkin& skin) {
        skin.border[0] = r;
        skin.border[1] = g;
        skin.border[2] = b;
        skin.border[3] = a;
        skin.mask |= SO_BORDER_COLOUR;
    });
}

int Widget::setBorderWidth(int width, int state) {
    if (width < 0) return -511;
    // The limit comes from the widget's size at the time of the call: a width of 20 on a 100x30
    // widget is stored as min(20, 50, 15) = 15. A later resize does not bring the 20 back.
    const int stored = std::min({width, pImpl->width / 2, pImpl->height / 2});
    return forStates(*pImpl, state, [&](WidgetStateSkin& skin) {
        skin.borderWidth = stored;
        skin.mask |= SO_BORDER_WIDTH;
    });
}

int Widget::setBorderCorner(int radius, int state) {
    if (radius < 0) return -511;
    return forStates(*pImpl, state, [&](WidgetStateSkin& skin) {
        skin.borderCorner = radius;
        skin.mask |= SO_BORDER_CORNER;
    });
}

int Widget::setSelectionColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int state) {
    return forStates(*pImpl, state, [&](WidgetStateSkin& skin) {
        skin.selection[0] = r;
        skin.selection[1] = g;
        skin.selection[2] = b;
        skin.selection[3] = a;
        skin.mask |= SO_SELECTION;
    });
}

// The font must already exist in the manager. It is stored as not owned, so releaseFont() will
// later leave it alone.
int Widget::setFont(int fontId, int state) {
    PIMPL& p = *pImpl;
    FontMgr* fonts = kitFontMgr();
    if (!fonts || !fonts->get(fontId)) return -1791;
    for (int s = 0; s < kWidgetStates; ++s)
        if ((state == -1 || s == state) && p.releaseFont(s) != 0) return -2046;
    forStates(p, state, [&](WidgetStateSkin& skin) {
        skin.font = fontId;
        skin.fontOwned = -1;
        skin.mask |= SO_FONT;
    });
    // The text's extent depends on the font, so it is measured again, then anchored by that new
    // extent, then turned into screen positions. This has to follow forStates(), which drops the
    // cached skin that measureText() reads its font from.
    if (!p.text.empty()) {
        p.measureText();
        p.resolveTextPosition();
        p.recomputeAbsolute();
    }
    return 0;
}

// Reports the merged colour, whether it comes from the theme or the widget. A null pointer skips
// that channel; the other colour getters work the same way.
int Widget::getBackgroundColor(uint8_t* r, uint8_t* g, uint8_t* b, int state) {
    const ResolvedSkin& skin = pImpl->skin(state);
    if (r) *r = skin.background[0];
    if (g) *g = skin.background[1];
    if (b) *b = skin.background[2];
    return 0;
}

int Widget::getBorderColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a, int state) {
    const ResolvedSkin& skin = pImpl->skin(state);
    if (r) *r = skin.border[0];
    if (g) *g = skin.border[1];
    if (b) *b = skin.border[2];
    if (a) *a = skin.border[3];
    return 0;
}

int Widget::getSelectionColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a, int state) {
    const ResolvedSkin& skin = pImpl->skin(state);
    if (r) *r = skin.selection[0];
    if (g) *g = skin.selection[1];
    if (b) *b = skin.selection[2];
    if (a) *a = skin.selection[3];
    return 0;
}

int Widget::getBorderWidth(int state) { return pImpl->skin(state).borderWidth; }

int Widget::getBorderCorner(int state) { return pImpl->skin(state).borderCorner; }

int Widget::getFont(int state) {
    const int font = pImpl->skin(state).font;
    if (font > 0) return font;
    FontMgr* fonts = kitFontMgr();
    return fonts ? fonts->getBuiltin("Arial10Black") : -1;
}

// Here -1 does not stand for the current state: like any invalid index it gives 0.
uint32_t Widget::getSkinOverrideMask(int state) const {
    return isState(state) ? pImpl->skins[static_cast<size_t>(state)].mask : 0;
}

int Widget::resetSkin(int state) {
    PIMPL& p = *pImpl;
    for (int s = 0; s < kWidgetStates; ++s) {
        if (state != -1 && s != state) continue;
        // The copies of its picture that following states show go with it, as on a clear.
        if (state != -1) p.dropSharedCopies(s);
        if (p.releaseFont(s) != 0 || p.releaseBackground(s, -2047) != 0) return -2047;
        // Clearing the mask hands all fields back to the theme. The widget's own values stay
        // stored and show again only where no theme skin is found.
        p.skins[static_cast<size_t>(s)].mask = 0;
    }
    p.invalidateSkins();
    return 0;
}

}  // namespace Kestrova
