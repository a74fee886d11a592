// A widget's tooltip: its text and timing, and its look, which overrides the theme's
// tooltip style field by field.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "graphics/resource/shared_release.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// The limit counts bytes, not characters.
constexpr size_t kTooltipLimit = 63;

// Built-in fonts are tried before loaded ones; an unknown name gives -1, which sends
// getTooltipFont() on to the widget's own font.
int fontByName(const string& name) {
    FontMgr* fonts = kitFontMgr();
    if (!fonts) return -1;
    const int builtin = fonts->getBuiltin(name);
    if (builtin > 0) return builtin;
    const Font* loaded = fonts->get(name);
    return loaded ? loaded->getID() : -1;
}

}  // namespace

// Works like releaseFont() for the single tooltip font: the claim is dropped before the release
// and restored if that fails, with -2047 as the result. Setters call it before they overwrite
// tooltipFont, since the id of an owned font would otherwise be lost without being released.
int Widget::PIMPL::releaseTooltipFont() {
    const int font = tooltipFont;
    const bool owned = tooltipFontOwned > 0 && font > 0;
    if (owned) tooltipFont = -1;
    tooltipFontOwned = -1;
    if (!owned || handFontOver(font)) return 0;
    FontMgr* fonts = kitFontMgr();
    if (fonts && fonts->get(font) && releaseSharedFont(font) < 0) {
        tooltipFont = font;
        tooltipFontOwned = 1;
        return -2047;
    }
    return 0;
}

GUITooltipStyle Widget::PIMPL::tooltipStyle() const {
    const WidgetTheme current = theme();
    // The style is a copy, so the overrides below do not alter the theme that other widgets use.
    GUITooltipStyle style = current.theme ? *current.theme->getTooltipStyle() : GUITooltipStyle{};
    if ((tooltipMask & kTooltipBackground) || !current.theme) {
        style.backgroundR = tooltipBackground[0];
        style.backgroundG = tooltipBackground[1];
        style.backgroundB = tooltipBackground[2];
        style.backgroundA = tooltipBackground[3];
    }
    if ((tooltipMask & kTooltipBorder) || !current.theme) {
        style.borderR = tooltipBorder[0];
        style.borderG = tooltipBorder[1];
        style.borderB = tooltipBorder[2];
        style.borderA = tooltipBorder[3];
    }
    // Name and id are replaced together. If only the id were, a name left from the theme would
    // still win in getTooltipFont().
    if ((tooltipMask & kTooltipFont) || !current.theme) {
        style.fontName = tooltipFontName;
        style.font = tooltipFont;
    }
    // With no font from either source, the theme's skin for this widget type and its current state
    // supplies one, so the tooltip font can change with the state.
    if (style.font <= 0 && style.fontName.empty() && current.theme)
        if (const GUIThemeSkin* skin = current.theme->getSkin(type, state)) {
            style.fontName = skin->fontName;
            style.font = skin->font;
        }
    return style;
}

int Widget::setTooltip(const string& text) {
    // A cut inside a UTF-8 character moves back to its first byte. If a two-byte character fills
    // bytes 62 and 63, the cut at 63 meets a continuation byte and moves to 62, so the whole
    // character is dropped. A text of up to 63 bytes is stored unchanged.
    size_t cut = std::min(text.size(), kTooltipLimit);
    while (cut > 0 && cut < text.size() && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    pImpl->tooltip.assign(text, 0, cut);
    return 0;
}

const string& Widget::getTooltip() const { return pImpl->tooltip; }

// Zero is accepted; only negative times are refused.
int Widget::setTooltipTTL(int milliseconds) {
    if (milliseconds < 0) return -511;
    pImpl->tooltipTTL = milliseconds;
    return 0;
}

int Widget::getTooltipTTL() const { return pImpl->tooltipTTL; }

int Widget::setTooltipFollowCursor(bool follow) {
    pImpl->tooltipFollowsCursor = follow;
    return 0;
}

bool Widget::isTooltipFollowingCursor() const { return pImpl->tooltipFollowsCursor; }

bool Widget::setTooltipBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t colour[4] = {r, g, b, a};
    std::copy_n(colour, 4, pImpl->tooltipBackground);
    pImpl->tooltipMask |= kTooltipBackground;
    return true;
}

bool Widget::setTooltipBorderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t colour[4] = {r, g, b, a};
    std::copy_n(colour, 4, pImpl->tooltipBorder);
    pImpl->tooltipMask |= kTooltipBorder;
    return true;
}

// A negative id removes the override and lets the theme's font through again. The id is not
// checked against the font manager here. The name is cleared because it would take precedence over
// the id.
int Widget::setTooltipFont(int fontId) {
    PIMPL& p = *pImpl;
    if (p.releaseTooltipFont() != 0) return -2047;
    p.tooltipFont = fontId;
    p.tooltipFontName.clear();
    if (fontId >= 0)
        p.tooltipMask |= kTooltipFont;
    else
        p.tooltipMask &= ~kTooltipFont;
    return 0;
}

// The name is stored unresolved and looked up on each getTooltipFont() call, so a font loaded
// under it later is still found. An empty name removes the override.
int Widget::setTooltipFontName(const string& name) {
    PIMPL& p = *pImpl;
    if (p.releaseTooltipFont() != 0) return -2047;
    p.tooltipFont = -1;
    p.tooltipFontName = name;
    if (!name.empty())
        p.tooltipMask |= kTooltipFont;
    else
        p.tooltipMask &= ~kTooltipFont;
    return 0;
}

bool Widget::getTooltipBackgroundColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
    const GUITooltipStyle style = pImpl->tooltipStyle();
    if (r) *r = style.backgroundR;
    if (g) *g = style.backgroundG;
    if (b) *b = style.backgroundB;
    if (a) *a = style.backgroundA;
    return true;
}

bool Widget::getTooltipBorderColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) {
    const GUITooltipStyle style = pImpl->tooltipStyle();
    if (r) *r = style.borderR;
    if (g) *g = style.borderG;
    if (b) *b = style.borderB;
    if (a) *a = style.borderA;
    return true;
}

// A name decides alone: if it is unknown, the numeric id is not tried and the widget's current
// font is returned.
int Widget::getTooltipFont() {
    const GUITooltipStyle style = pImpl->tooltipStyle();
    const int font = style.fontName.empty() ? style.font : fontByName(style.fontName);
    return font > 0 ? font : getFont(-1);
}

uint32_t Widget::getTooltipOverrideMask() const { return pImpl->tooltipMask; }

// Only the look is reset; text, time and cursor following stay. The stored colours also remain,
// but with the mask at 0 they apply only when there is no theme.
int Widget::resetTooltipStyle() {
    PIMPL& p = *pImpl;
    if (p.releaseTooltipFont() != 0) return -2047;
    p.tooltipMask = 0;
    p.tooltipFontName.clear();
    p.tooltipFont = -1;
    return 0;
}

}  // namespace Kestrova
