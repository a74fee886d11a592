// Switching the editor's renderer for the session from the Tools panel.
#include "shell/renderer_choice.h"

#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <SDL3/SDL.h>

#include "shell/editor_log.h"
#include "shell/placement.h"

using namespace Kestrova;

namespace {

// Switches the first screen to the renderer whose check box was ticked and writes the outcome in a
// status label. onRendererToggled tries the chosen driver through switchTo; if that fails it tries
// software, and if that fails too it logs a critical line. The label's name is read back from the
// screen after each attempt, so it shows the renderer in use and not the one asked for.
constexpr int STATUS_LABEL = 316;
constexpr int SOFTWARE_BOX = 321;

Screen* firstScreen() { return Main::instance().configMgr().get(0); }

bool switchTo(int driver) {
    Screen* screen = firstScreen();
    if (!screen || screen->setDriver(static_cast<eConfigRendererDriver>(driver)) != 0) return false;
    // A failed switch leaves the screen without its window; the next driver shows it again.
    if (!screen->getRenderer() && screen->show() != 0) return false;
    // Having a renderer is not enough: if the screen came up with another driver than the one
    // asked for, the switch counts as failed and the caller goes on to its fallback.
    return screen->getRenderer() != nullptr && screen->getDriverInUse() == driver;
}

}  // namespace

bool sdlHasRenderDriver(const char* sdlName) {
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetRenderDriver(i);
        if (name && SDL_strcasecmp(name, sdlName) == 0) return true;
    }
    return false;
}

void updateRendererStatus(Panel* tools, const char* suffix) {
    WidgetLabel* label = tools ? tools->getLabel(STATUS_LABEL) : nullptr;
    if (!label) return;
    Screen* screen = firstScreen();
    SDL_Renderer* renderer = screen ? screen->getRenderer() : nullptr;
    const char* name = renderer ? SDL_GetRendererName(renderer) : nullptr;
    Kestrova::string text = "Active: ";
    text += name ? name : "none";
    if (suffix) text += suffix;
    label->setText(text, Placement::centre(0), Placement::centre(0));
}

void onRendererToggled(Panel* tools, const RendererRow& row, Widget& box) {
    if (!static_cast<WidgetCheckBox&>(box).isChecked()) return;
    if (switchTo(row.driver)) {
        editorLog().msg(LL_INFO, " [EditorZov] Renderer changed to '%s'.\n", row.sdlName);
        updateRendererStatus(tools, nullptr);
        return;
    }
    editorLog().msg(LL_WARNING, " [EditorZov] Warning: could not change to renderer '%s'; falling back to software.\n",
                    row.sdlName);
    if (switchTo(CRD_SOFTWARE)) {
        // The status is written after the box is checked, so the suffixed text is the last one set
        // here, whatever checking the box may set off.
        if (WidgetCheckBox* software = tools ? tools->getCheckBox(SOFTWARE_BOX) : nullptr) software->setChecked(true);
        updateRendererStatus(tools, " (software fallback)");
        return;
    }
    updateRendererStatus(tools, " (fallback failed)");
    editorLog().msg(LL_CRITICAL, " [EditorZov] Critical: could not restore the software renderer.\n");
}
