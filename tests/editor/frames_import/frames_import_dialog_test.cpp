// A user turns an animated GIF into a new scene through the Scenes tab's Import command: the
// import dialog, the progress panel while the frames are converted, and the report.
#include <Kestrova/WidgetSimple.h>

#include "../scene_import/scene_import_fixture.h"
#include "frame_media.h"
#include "scenes/scene_import_dialog.h"

namespace {

using namespace SceneImportIds;

TEST_F(SceneImportTest, AGifBecomesANewSceneWithTheProgressPanelShown) {
    REQUIRE_FRAME_MEDIA(dir);
    openTab();
    dialogAnswer() = dir + "/ten.gif";
    std::string info, progressPanel;
    int barMaximum = -1;
    // Looks at the front panel on every drawn frame: the progress panel while the frames are
    // converted, then the report box, which it answers.
    std::function<void()> watch;
    const int answered = withUser(
        [&](ModalScript& user) {
            press(user, 4);  // "Import Scene" in the choice box
            press(user, LOAD_SOURCE);
            retype(user, LAYER_NAME, "Waves");
            user.click([] { return centreOfWidget(OK); });
            watch = [&] {
                Kestrova::Panel* front = frontPanel();
                const std::string name = front ? front->getName().c_str() : "";
                if (name.rfind("VideoImportProgress", 0) == 0 && progressPanel.empty()) {
                    progressPanel = name;
                    if (Kestrova::WidgetProgress* bar = front->getProgress(1170)) bar->getRange(nullptr, &barMaximum);
                }
                if (name.rfind("messageBox", 0) == 0) {
                    info = boxText(front);
                    user.key(SDLK_O);
                } else {
                    user.then(watch);
                }
            };
            user.then(watch);
        },
        [&] { return tab()->onAction(CtrlScenes::ID_IMPORT, 0); });
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(progressPanel.rfind("VideoImportProgress", 0), 0u) << progressPanel;
    // The probe offers the GIF's 10 frames; the bar counts them and the converter's 3 steps.
    EXPECT_EQ(barMaximum, 10 + 3);
    EXPECT_NE(info.find("GIF was converted to an animated tile layer."), std::string::npos) << info;
    EXPECT_NE(info.find("Frames: 10"), std::string::npos) << info;

    const std::string stored = loadBlock("Waves.tmx");
    EXPECT_NE(stored.find("<layer"), std::string::npos) << stored;
    Kestrova::Scene* shown = scene();
    ASSERT_NE(shown, nullptr);
    Kestrova::string layerName;
    ASSERT_TRUE(shown->getLayerName(1, layerName));
    EXPECT_EQ(layerName, "ten");
    EXPECT_FALSE(tab()->isModified());
}

}  // namespace
