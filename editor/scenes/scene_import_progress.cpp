// The modal progress panel of a frame-sequence conversion, the event pump that keeps it drawn,
// and the video import tips.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>
#include <SDL3/SDL_events.h>

#include "scenes/scene_frame_sources.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Shows a modal panel while a long conversion runs and lets the application handle events
// meanwhile. openImportProgress builds the panel and returns its id with the bar. pumpImportStep,
// called between pieces of work, returns false when the standard pump meets a quit, and
// closeImportProgress takes the panel down again. The pump behind pumpImportStep is one pointer
// shared by all callers, which replaceImportEventPump swaps.
constexpr int kTitleId = 1168;
constexpr int kLabelId = 1169;
constexpr int kBarId = 1170;
constexpr int kPanelWidth = 330;
constexpr int kPanelHeight = 105;
// Makes the widget names differ from one panel to the next, so it only counts up.
int progressPanelCounter = 0;
ImportEventPump importEventPump = pumpImportEvents;

}  // namespace

bool pumpImportEvents(Main& kit) {
    for (;;) {
        // Cleared for each round, so that an update that delivers nothing cannot leave an old quit
        // to be seen again.
        SDL_Event event{};
        const int more = kit.update(&event);
        if (event.type == SDL_EVENT_QUIT) {
            // The quit was taken out of the queue, so it is put back for whoever handles it next.
            // The return has to follow at once, or this loop would fetch it again.
            SDL_PushEvent(&event);
            return false;
        }
        if (more == 0) return true;
    }
}

// Null brings back the standard pump. Keep the returned pointer to restore the earlier pump
// afterwards.
ImportEventPump replaceImportEventPump(ImportEventPump pump) {
    const ImportEventPump previous = importEventPump;
    importEventPump = pump ? pump : pumpImportEvents;
    return previous;
}

bool pumpImportStep(Main& kit) { return importEventPump(kit); }

ImportProgress openImportProgress(Main& kit, ResourceManager* resources, const string& title, int frameCount) {
    const string number = std::to_string(progressPanelCounter++).c_str();
    GUIMgr& gui = kit.guiMgr();
    const int panelId = gui.create("VideoImportProgress" + number, GUIMgr::KIND_PANEL);
    Panel* panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    if (!panel) {
        // A panel that was created but cannot be fetched is closed again, and the caller gets an
        // empty record.
        if (panelId > 0) gui.close(panelId);
        return {};
    }
    const int font = resources ? resources->getResource(ResourceManager::kEditorFont) : 0;
    Widget& base = panel->baseWidget();
    base.setBorderCorner(4, -1);
    if (font > 0) base.setFont(font, -1);
    base.setSize(kPanelWidth, kPanelHeight);
    base.setBackgroundColor(240, 240, 240, -1);
    base.setBorderColor(116, 129, 147, 255, -1);
    base.setPosition(centre(0), centre(0));
    panel->setPanelType(PT_MODAL, 0);

    if (WidgetLabel* heading = panel->createLabel("VideoImportTitle" + number, kTitleId)) {
        const int white = kit.fontMgr().getBuiltin("Arial10White");
        if (white > 0) heading->setFont(white, -1);
        heading->setFeatures(WF_BGDISABLE, false);
        heading->setText(title, centre(0), centre(0));
        heading->setBackgroundColor(104, 118, 138, -1);
        heading->setSize(kPanelWidth, 25);
        heading->setPosition(absolute(0), absolute(0));
        heading->setText(title, centre(0), centre(2));
    }
    if (WidgetLabel* label = panel->createLabel("VideoImportProgressLabel" + number, kLabelId)) {
        if (font > 0) label->setFont(font, -1);
        label->setBackgroundColor(240, 240, 240, -1);
        label->setText("Creating animated tile layer...", centre(0), centre(0));
        label->setPosition(absolute(18), absolute(43));
    }
    WidgetProgress* bar = panel->createProgress("VideoImportProgressBar" + number, kBarId);
    if (bar) {
        bar->setSize(294, 14);
        // Three steps are left beyond the frames: 16 frames give a range of 0 to 19. A count of 0
        // or less is treated like one frame, 1 + 3 = 4.
        bar->setRange(0, frameCount >= 1 ? frameCount + 3 : 4);
        bar->setValue(0);
        bar->setBackgroundColor(48, 112, 192, WS_PRESSED);
        bar->setBackgroundColor(190, 190, 190, WS_HOVERED);
        bar->setPosition(absolute(18), absolute(68));
    }
    base.show();
    // Handles pending events once before the work begins. The result can be ignored, because a
    // quit was put back in the queue for a later pump to meet.
    pumpImportEvents(kit);
    return {panelId, bar};
}

void closeImportProgress(Main& kit, ImportProgress& progress) {
    if (progress.panelId > 0) kit.guiMgr().close(progress.panelId);
    // Emptying the record lets a second call do nothing and drops the bar pointer along with its
    // panel.
    progress = {};
}

void showVideoImportTips() {
    Main::instance().tool().messageBox(
        "Video Import Tips",
        "Use short clips and select only the time range that contains useful motion.\n\nRecommended starting point "
        "for compressed video:\n- Match mode: Average color error\n- Match: 95.0% to 96.5%\n- Frames: 8 to 32\n- "
        "Tile size: same as your target map grid\n\nIf too many cells become animated:\n- reduce Duration\n- reduce "
        "Frames\n- lower Match slightly\n\nIf different tiles are merged incorrectly:\n- increase Match\n- try Pixel "
        "deviation for lossless or very clean sources\n\nAvoid very low Match values. They can create small atlases, "
        "but may merge different tiles incorrectly.\n\nCompressed videos usually need Average color error because "
        "codec artifacts make identical tiles differ slightly.",
        MB_BUTTON_OK, MB_TYPE_INFO, 0, -1, -1);
}
