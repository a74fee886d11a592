// Every text of the editor's fixed layouts fits where it is drawn, measured as
// text_fit_faults.h measures a panel.
#include <Kestrova/Video.h>

#include <set>
#include <string>
#include <vector>

#include "../text_fit_faults.h"
#include "editor_fixture.h"
#include "editors/ctrl_gui.h"
#include "editors/gui_tab_ids.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_dialog.h"
#include "scenes/scene_import_settings.h"
#include "tabs/ctrl_videos.h"

using namespace Kestrova;

namespace {

using namespace TextFitFaults;

class TextFit : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        archive = uniqueTempPath("fit") + ".kdc";
        createArchive(archive);
        runFrames(1);
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::remove(archive.c_str());
        if (!picture.empty()) std::remove(picture.c_str());
    }

    // A picture of width x height pixels in a file of the test's own; removed by TearDown.
    std::string writePicture(int width, int height) {
        picture = uniqueTempPath("picture") + ".bmp";
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_TRUE(SDL_SaveBMP(surface, picture.c_str()));
        SDL_DestroySurface(surface);
        return picture;
    }

    std::string archive;
    std::string picture;
};

TEST_F(TextFit, EveryFixedLayoutsTextsFitTheirPlaces) {
    std::vector<std::string> faults;
    for (int id = 0x42000000; id < 0x42000400; ++id) {
        Panel* panel = kit().guiMgr().getPanel(id);
        if (!panel) continue;
        const std::string name = panel->getName().c_str();
        // Boxes are measured by the kit's own test; the Scenes tab's tests measure the object
        // editor in each of its layouts, as it shows one of the sections that share its places
        // at a time.
        if (name.rfind("messageBox", 0) == 0 || name.rfind("SceneObjectEdit", 0) == 0) continue;
        for (const std::string& fault : faultsOf(*panel, driver->screen().getHeight())) faults.push_back(fault);
    }
    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

// Panels whose texts are only there once the user has opened something, each shown with the
// texts it takes.
TEST_F(TextFit, PanelsFilledLaterFitTheirPlaces) {
    std::set<std::string> faults;
    const auto measure = [&](Panel* panel) {
        ASSERT_NE(panel, nullptr);
        for (const std::string& fault : faultsOf(*panel, driver->screen().getHeight())) faults.insert(fault);
    };

    CtrlVideos* videos = controller<CtrlVideos>();
    ASSERT_NE(videos, nullptr);
    VideoInfo info;
    info.width = 1920;
    info.height = 1080;
    info.fps = 29.97f;
    info.durationMs = 5400000;
    info.frameCount = 161838;
    info.videoBitrateKbps = 12000;
    info.audioChannels = 6;
    info.audioFrequency = 48000;
    info.audioBitrateKbps = 384;
    std::snprintf(info.videoCodec, sizeof info.videoCodec, "h264");
    std::snprintf(info.audioCodec, sizeof info.audioCodec, "aac");
    std::snprintf(info.container, sizeof info.container, "mov,mp4,m4a,3gp,3g2,mj2");
    std::snprintf(info.pixelFormat, sizeof info.pixelFormat, "yuv420p");
    videos->showVideoInfo(info);
    measure(panelNamed("Videos"));

    // Both modes of the import dialog over a picture, laid out for every kind of source; the
    // dialog's number fields are measured at the widest value they take.
    CtrlScenes* scenes = controller<CtrlScenes>();
    ASSERT_NE(scenes, nullptr);
    const std::string source = writePicture(1000, 1000);
    for (const bool newScene : {true, false}) {
        SceneImportSettings settings(newScene);
        SceneImportDialog dialog(*scenes, resources, settings, newScene);
        ASSERT_TRUE(dialog.build(nullptr));
        dialog.probeImportSource(source.c_str());
        for (const int kind : {SceneImportSettings::SOURCE_IMAGE, SceneImportSettings::SOURCE_FRAMES,
                               SceneImportSettings::SOURCE_UVTT}) {
            dialog.applySourceKindLayout(true, kind);
            measure(dialog.getPanel());
        }
    }

    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

// The GUI tab shows the rows of the selected widget's kind in its "Special" frame: every kind,
// and the panel itself, chosen in the widget list as a user does.
TEST_F(TextFit, TheGuiTabsRowsFitForEveryWidgetKind) {
    const eWidgetType kinds[] = {WT_LABEL,    WT_IMAGE,  WT_FRAME,    WT_BUTTON,     WT_CHECKBOX, WT_PROGRESS,
                                 WT_SLIDER,   WT_TEXTEDIT, WT_NUMBEREDIT, WT_LIST,   WT_COMBOBOX};
    const int built = kit().guiMgr().create("EveryKind", GUIMgr::KIND_PANEL);
    Panel* every = kit().guiMgr().getPanel(built);
    ASSERT_NE(every, nullptr);
    every->baseWidget().setSize(400, 300);
    int id = 0;
    for (const eWidgetType kind : kinds) {
        ++id;
        ASSERT_NE(every->createWidgetByType(("Kind" + std::to_string(id)).c_str(), kind, id), nullptr) << kind;
    }
    ASSERT_EQ(every->save(status->archiveId), 0);
    kit().guiMgr().close(built);

    CtrlGUI* gui = controller<CtrlGUI>();
    ASSERT_NE(gui, nullptr);
    clickTab(CtrlGUI::TAB_ID);
    status->listsChanged = true;
    app->updateFrame();
    Panel* tab = gui->getTabPanel();
    ASSERT_EQ(tab->getList(CtrlBase::ID_LIST)->setSelectedText("EveryKind"), 0);
    app->onAction(CtrlBase::ID_LIST, 0);
    ASSERT_GT(gui->getLivePanelId(), 0);

    std::set<std::string> faults;
    WidgetList* widgets = tab->getList(GuiTabIds::WIDGET_LIST);
    for (int row = 1; row <= widgets->getItemCount(); ++row) {
        ASSERT_EQ(widgets->setSelectedIndex(row), 0);
        app->onAction(GuiTabIds::WIDGET_LIST, row);
        runFrames(1);
        for (const std::string& fault : faultsOf(*tab, driver->screen().getHeight())) faults.insert(fault);
    }
    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

}  // namespace
