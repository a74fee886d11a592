#pragma once
#include <Kestrova/GUI.h>

#include <array>

#include "core/framework/pimpl.h"

namespace Kestrova {

inline constexpr int kThemeSlots = 11;

// The skin slot of a widget kind, or -1 for a kind without one.
int themeSlotOf(eWidgetType type);

class GUITheme::PIMPL : public PIMPL_O {
public:
    using PIMPL_O::PIMPL_O;
    std::array<std::array<GUIThemeSkin, 5>, kThemeSlots> skins{};
    GUITooltipStyle tooltip;
};

// The GUI manager's door to themes: building and destroying them.
struct GUIThemeAccess {
    static GUITheme* create(int id, const string& name) { return new (std::nothrow) GUITheme(id, name); }
    static void destroy(GUITheme* theme) { delete theme; }
    static GUITheme::PIMPL& part(GUITheme& theme) { return *theme.pImpl; }
};

// The built-in themes' values; each starts from the Default fill.
void fillDefaultTheme(GUITheme::PIMPL& theme);
void fillDarkTheme(GUITheme::PIMPL& theme);
void fillFlatTheme(GUITheme::PIMPL& theme);

}  // namespace Kestrova
