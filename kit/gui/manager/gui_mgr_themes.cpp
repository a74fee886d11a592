// The GUI manager's themes: the built-in three, the application's own, and the global one.
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>

#include "core/log/default_log.h"
#include "gui/gui_revisions.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/theme/theme_pimpl.h"

namespace Kestrova {

GUITheme* GUIMgr::PIMPL::findTheme(int id) const {
    const auto found = themes.find(id);
    return found == themes.end() ? nullptr : found->second;
}

// Walks the whole map, since themes are keyed by id alone; createTheme relies on it to keep names
// unique.
GUITheme* GUIMgr::PIMPL::findThemeByName(const string& name) const {
    for (const auto& [id, theme] : themes)
        if (theme->getName() == name) return theme;
    return nullptr;
}

// Takes over the theme from the call on: when its id is already taken the theme is destroyed here,
// so after a negative result the caller's pointer must not be used.
int GUIMgr::PIMPL::addTheme(GUITheme* theme) {
    if (!themes.emplace(theme->getID(), theme).second) {
        GUIThemeAccess::destroy(theme);
        return -2046;
    }
    return 0;
}

int GUIMgr::createTheme(const string& name) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (p.findThemeByName(name)) return -2047;
    GUITheme* theme = GUIThemeAccess::create(p.nextThemeId, name);
    if (!theme) return -1535;
    // Advanced only once the theme exists, so a failed creation uses up no id.
    ++p.nextThemeId;
    fillDefaultTheme(GUIThemeAccess::part(*theme));
    const int added = p.addTheme(theme);
    return added < 0 ? added : theme->getID();
}

bool GUIMgr::closeTheme(int id) {
    PIMPL& p = partOf<PIMPL>(*this);
    // These three stay for good: the default one is what the global theme falls back to below.
    if (id == p.themeDefault || id == p.themeDark || id == p.themeFlat) return false;
    GUITheme* theme = p.findTheme(id);
    if (!theme) return false;
    if (id == p.globalTheme) p.globalTheme = p.themeDefault;
    // Registered panels that use the theme are moved off it before it is destroyed, or they would
    // keep the id of a theme that is gone. The tag in the id is tested first because the casts
    // hold for panels only.
    for (const auto& [objectId, object] : p.registry)
        if ((objectId & kClassTagMask) == KIND_PANEL && partOf<Panel::PIMPL>(*object).themeId == id)
            static_cast<Panel*>(object)->setTheme(0);
    p.themes.erase(id);
    GUIThemeAccess::destroy(theme);
    bumpThemeRevision();
    return true;
}

GUITheme* GUIMgr::getTheme(int id) { return partOf<PIMPL>(*this).findTheme(id); }

// -1 stands for the default theme; an unknown id changes neither the global theme nor the
// revision.
int GUIMgr::setGlobalTheme(int id) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (id == -1) id = p.themeDefault;
    if (!p.findTheme(id)) return kErrUnknownId;
    bumpThemeRevision();
    p.globalTheme = id;
    return 0;
}

int GUIMgr::getGlobalTheme() const { return partOf<PIMPL>(*this).globalTheme; }

int GUIMgr::getThemeDefault() const { return partOf<PIMPL>(*this).themeDefault; }

int GUIMgr::getThemeDark() const { return partOf<PIMPL>(*this).themeDark; }

int GUIMgr::getThemeFlat() const { return partOf<PIMPL>(*this).themeFlat; }

}  // namespace Kestrova
