/*
 * Keeps a centred text box up to date while a long task occupies the application's thread. The
 * first call to show builds the panel, and later calls change its label alone; each then steps the
 * toolkit itself until a frame is out. The panel lives until the note is destroyed.
 */
#include "shell/working_note.h"

#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetSimple.h>
#include <SDL3/SDL_events.h>

#include "shell/placement.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr int kLabelId = 1;
// Frames are drawn when due; this bounds the wait for one.
constexpr int kMaxSteps = 1000;

void drawOneFrame() {
    Main& kit = Main::instance();
    bool quit = false;
    for (int step = 0; step < kMaxSteps; ++step) {
        SDL_Event event{};
        kit.update(&event);
        // Only noted here: a quit pushed back inside the loop would be read again by the next
        // update.
        if (event.type == SDL_EVENT_QUIT) quit = true;
        if (event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN) break;
    }
    if (!quit) return;
    SDL_Event again{};
    again.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&again);
}

}  // namespace

WorkingNote::WorkingNote(const char* panelName) : name(panelName) {}

WorkingNote::~WorkingNote() {
    if (panelId > 0) Main::instance().guiMgr().close(panelId);
}

void WorkingNote::show(const string& text, bool holdingBackTheTab) {
    Main& kit = Main::instance();
    GUIMgr& gui = kit.guiMgr();
    Panel* panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    // Also reached when the panel was closed elsewhere: the box is then built anew under the same
    // name.
    if (!panel) {
        panelId = gui.create(name, GUIMgr::KIND_PANEL);
        panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
        if (!panel) return;
        Widget& base = panel->baseWidget();
        base.setSize(330, 60);
        base.setBackgroundColor(240, 240, 240, -1);
        base.setBorderColor(116, 129, 147, 255, -1);
        base.setPosition(centre(0), centre(0));
        if (WidgetLabel* label = panel->createLabel("Text", kLabelId)) {
            label->setBackgroundColor(240, 240, 240, -1);
            label->setPosition(centre(0), centre(0));
        }
        base.show();
        gui.setPanelFocus(panelId);
    }
    if (WidgetLabel* label = panel->getLabel(kLabelId)) label->setText(text, centre(0), centre(0));
    Screen* screen = holdingBackTheTab ? kit.configMgr().get(0) : nullptr;
    // With no screen there is no callback to set aside, so the frame is drawn as usual.
    if (!screen) return drawOneFrame();
    std::function<int(int)> tab = screen->getRenderCallback();
    // Stands in for the tab's callback for one frame and paints a plain dark background behind the
    // box.
    screen->setRenderCallback([screen](int) { return screen->clear(64, 64, 64, 255) ? 0 : -1; });
    drawOneFrame();
    screen->setRenderCallback(std::move(tab));
}
