#include "shell/upgrade_progress.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <Kestrova/WidgetSimple.h>
#include <SDL3/SDL_events.h>

#include <cstdio>

#include "importers/kdc_v1_upgrade.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr int kLabelId = 1;
// Frames are drawn when due; this bounds the wait for one.
constexpr int kMaxSteps = 1000;

}  // namespace

UpgradeProgressView::UpgradeProgressView() {
    EditorZov::setKDCv1UpgradeProgress([this](uint32_t done, uint32_t total) { show(done, total); });
}

UpgradeProgressView::~UpgradeProgressView() {
    EditorZov::setKDCv1UpgradeProgress({});
    if (panelId > 0) Main::instance().guiMgr().close(panelId);
}

void UpgradeProgressView::show(uint32_t done, uint32_t total) {
    Main& kit = Main::instance();
    const uint64_t now = kit.timer().getTicksNow();
    if (drawnOnce && done < total && now - lastDrawn < kRedrawMs) return;
    GUIMgr& gui = kit.guiMgr();
    Panel* panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    if (!panel) {
        panelId = gui.create("KDCUpgradeProgress", GUIMgr::KIND_PANEL);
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
    char text[96];
    std::snprintf(text, sizeof text, "Upgrading the KDCv1 file: %u of %u entries", done, total);
    if (WidgetLabel* label = panel->getLabel(kLabelId)) label->setText(text, centre(0), centre(0));
    drawOneFrame();
    lastDrawn = kit.timer().getTicksNow();
    drawnOnce = true;
}

void UpgradeProgressView::drawOneFrame() {
    Main& kit = Main::instance();
    bool quit = false;
    for (int step = 0; step < kMaxSteps; ++step) {
        SDL_Event event{};
        kit.update(&event);
        if (event.type == SDL_EVENT_QUIT) quit = true;
        if (event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN) break;
    }
    if (!quit) return;
    SDL_Event again{};
    again.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&again);
}
