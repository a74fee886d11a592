// Themes: eleven skin slots of five states each and a tooltip style. Every accepted change
// moves the theme revision, so widgets resolve their skins again on their next use.
#include <Kestrova/GUI.h>
#include <Kestrova/Routines.h>

#include "gui/gui_revisions.h"
#include "gui/theme/theme_pimpl.h"

namespace Kestrova {

namespace {

// The answer of a setter that changed nothing; an accepted change answers 0.
constexpr int kRefused = -1;

// Finds the skin inside the theme's own storage, so writing through the pointer changes the theme.
// The state is checked because it becomes an index into five elements; null stands for a kind
// without a slot or a state out of range.
GUIThemeSkin* slotSkin(GUITheme::PIMPL& theme, eWidgetType type, eWidgetState state) {
    const int slot = themeSlotOf(type);
    if (slot < 0 || state < WS_NORMAL || state > WS_DEACTIVATED) return nullptr;
    return &theme.skins[static_cast<size_t>(slot)][static_cast<size_t>(state)];
}

// Reads the skin, lets `change` edit a copy, and stores it through setSkin, so that a
// refused call changes nothing.
template <class Change>
int changeSkin(GUITheme& theme, eWidgetType type, eWidgetState state, Change change) {
    const GUIThemeSkin* current = theme.getSkin(type, state);
    if (!current) return kRefused;
    GUIThemeSkin copy = *current;
    change(copy);
    // setSkin moves the revision, so a change of several fields, such as a colour's channels,
    // moves it once.
    return theme.setSkin(type, state, copy);
}

// Common end of the tooltip setters. There is no slot or state to look up, so they always answer
// 0.
int tooltipChanged() {
    bumpThemeRevision();
    return 0;
}

}  // namespace

// These numbers index theme.skins and the rows of the built-in tables, so changing one means
// moving the table rows with it. Text and number edits share slot 8: a skin set for one is also
// the other's.
int themeSlotOf(eWidgetType type) {
    switch (type) {
        case WT_WIDGET: return 0;
        case WT_LABEL: return 1;
        case WT_IMAGE: return 2;
        case WT_FRAME: return 3;
        case WT_BUTTON: return 4;
        case WT_CHECKBOX: return 5;
        case WT_PROGRESS: return 6;
        case WT_SLIDER: return 7;
        case WT_TEXTEDIT:
        case WT_NUMBEREDIT: return 8;
        case WT_LIST: return 9;
        case WT_COMBOBOX: return 10;
    }
    // Reached by a kind not listed above; slotSkin turns it into null and the setters into a
    // refusal.
    return -1;
}

// The nothrow form gives null when memory runs out, which the body reports instead of an
// exception. The id is stored unsigned and cast back in getID, so a negative one comes back
// unchanged.
GUITheme::GUITheme(int id, const string& name) : pImpl(new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name)) {
    if (!pImpl) fatalError("Out of memory for GUITheme allocation.");
}

GUITheme::~GUITheme() { delete pImpl; }

int GUITheme::getID() const { return static_cast<int>(pImpl->id); }

const string& GUITheme::getName() const { return pImpl->name; }

// Points at the live skin, not a copy: later changes show through it, and it is valid as long as
// the theme. Null when the kind has no slot or the state is out of range.
const GUIThemeSkin* GUITheme::getSkin(eWidgetType type, eWidgetState state) const {
    return slotSkin(*pImpl, type, state);
}

const GUITooltipStyle* GUITheme::getTooltipStyle() const { return &pImpl->tooltip; }

// The one place where this class stores a skin; the setters for single fields end here too.
int GUITheme::setSkin(eWidgetType type, eWidgetState state, const GUIThemeSkin& skin) {
    GUIThemeSkin* stored = slotSkin(*pImpl, type, state);
    if (!stored) return kRefused;
    *stored = skin;
    bumpThemeRevision();
    return 0;
}

int GUITheme::setSkinBackgroundColor(eWidgetType type, eWidgetState state, uint8_t r, uint8_t g, uint8_t b) {
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) {
        s.backgroundR = r;
        s.backgroundG = g;
        s.backgroundB = b;
    });
}

int GUITheme::setSkinBorderColor(eWidgetType type, eWidgetState state, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) {
        s.borderR = r;
        s.borderG = g;
        s.borderB = b;
        s.borderA = a;
    });
}

int GUITheme::setSkinSelectionColor(eWidgetType type, eWidgetState state, uint8_t r, uint8_t g, uint8_t b,
                                    uint8_t a) {
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) {
        s.selectionR = r;
        s.selectionG = g;
        s.selectionB = b;
        s.selectionA = a;
    });
}

int GUITheme::setSkinBorderWidth(eWidgetType type, eWidgetState state, int width) {
    // Refused before the skin is looked up; 0 is accepted.
    if (width < 0) return kRefused;
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) { s.borderWidth = width; });
}

int GUITheme::setSkinBorderCorner(eWidgetType type, eWidgetState state, int radius) {
    if (radius < 0) return kRefused;
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) { s.borderCorner = radius; });
}

// An id of 0 or more clears the name, so a skin does not hold both. A negative id leaves the name
// as it is: after a name and then id 5, setting -1 does not bring the name back, since 5 has
// cleared it.
int GUITheme::setSkinFont(eWidgetType type, eWidgetState state, int fontId) {
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) {
        s.font = fontId;
        if (fontId >= 0) s.fontName.clear();
    });
}

// The reverse of setSkinFont: the name is stored and any id dropped to -1, even when the name is
// empty.
int GUITheme::setSkinFontName(eWidgetType type, eWidgetState state, const string& name) {
    return changeSkin(*this, type, state, [&](GUIThemeSkin& s) {
        s.fontName = name;
        s.font = -1;
    });
}

int GUITheme::setTooltipStyle(const GUITooltipStyle& style) {
    pImpl->tooltip = style;
    return tooltipChanged();
}

int GUITheme::setTooltipBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GUITooltipStyle& t = pImpl->tooltip;
    t.backgroundR = r;
    t.backgroundG = g;
    t.backgroundB = b;
    t.backgroundA = a;
    return tooltipChanged();
}

int GUITheme::setTooltipBorderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GUITooltipStyle& t = pImpl->tooltip;
    t.borderR = r;
    t.borderG = g;
    t.borderB = b;
    t.borderA = a;
    return tooltipChanged();
}

// Keeps the same rule between id and name as setSkinFont.
int GUITheme::setTooltipFont(int fontId) {
    pImpl->tooltip.font = fontId;
    if (fontId >= 0) pImpl->tooltip.fontName.clear();
    return tooltipChanged();
}

int GUITheme::setTooltipFontName(const string& name) {
    pImpl->tooltip.fontName = name;
    pImpl->tooltip.font = -1;
    return tooltipChanged();
}

}  // namespace Kestrova
