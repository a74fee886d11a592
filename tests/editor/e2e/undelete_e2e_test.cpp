// The built EditorZov's Undelete tab on a real X server: a deleted particle effect and a deleted
// GUI panel, each stored in several blocks, have one row each; Undelete brings each back whole,
// the effect then plays in the Effects tab, and the kit reads both back from the file. A map
// removed with its tile set by the Scenes tab's Delete Full comes back with it from its row and
// loads again.
#include <Kestrova/GUI.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>

#include "editor_program_fixture.h"

namespace {

// The Undelete tab's Undelete button, and the Effects tab's Play button.
constexpr int UNDELETE_X = 100, UNDELETE_Y = 514;
constexpr int PLAY_X = 44, PLAY_Y = 951;
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
// The labels that show the selected block's type and sizes.
constexpr SDL_Rect BLOCK_LABELS{0, 270, 200, 60};
constexpr SDL_Rect PREVIEW{200, 40, 1200, 960};
// The Scenes tab's Delete button; the delete choice box's first row button ("Delete Full"),
// 535 pixels wide and centred, and its rows; the text view right of the tab panel.
constexpr int DELETE_X = 151, DELETE_Y = 229;
constexpr int DELETE_FULL_X = (1400 - 535) / 2 + 535 - 30 - 61;
constexpr int DELETE_FULL_Y = 467;
constexpr SDL_Rect CHOICE_ROWS{(1400 - 535) / 2, 420, 535, 160};
constexpr SDL_Rect TEXT_VIEW{200, 40, 1200, 960};

const char* const TILE_SET = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"tiles\" "
                             "tilewidth=\"8\" tileheight=\"8\" tilecount=\"1\" columns=\"1\">\n <image "
                             "source=\"hero\" width=\"8\" height=\"8\"/>\n</tileset>\n";
const char* const MAP = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                        "renderorder=\"right-down\" width=\"2\" height=\"2\" tilewidth=\"8\" tileheight=\"8\" "
                        "infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n <tileset firstgid=\"1\" "
                        "source=\"tiles_1.tsx\"/>\n <layer id=\"1\" name=\"ground\" width=\"2\" height=\"2\">\n  "
                        "<data encoding=\"csv\">1,1,1,1</data>\n </layer>\n</map>\n";

class UndeleteProgram : public EditorProgram {
protected:
    // A KDC file holding the deleted effect "fxi", which shows a 16 x 16 image, and the deleted
    // panel "Hud" of three buttons, both saved and deleted by the kit.
    std::string makeArchive() {
        const std::string path = uniqueTempPath("undelete") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        SDL_Surface* surface = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFFFFE040);
        const int image = kit.imageMgr().loadFromSurface(surface, "spark");
        SDL_DestroySurface(surface);
        EXPECT_GT(image, 0);
        const int effect = kit.particleMgr().create("fxi", 10);
        EXPECT_GT(effect, 0);
        Kestrova::ParticleEmitter* emitter = kit.particleMgr().get(effect);
        EXPECT_TRUE(emitter->applyPreset(Kestrova::PEP_FIRE));
        EXPECT_TRUE(emitter->setPosition(800, 520));
        EXPECT_TRUE(emitter->setVisual(Kestrova::PV_IMAGE, image, -1));
        EXPECT_EQ(emitter->save(archive, "fxi"), 0);
        kit.particleMgr().close(effect);
        kit.imageMgr().close(image);
        EXPECT_EQ(kit.particleMgr().remove(archive, "fxi"), 0);

        const int hud = kit.guiMgr().create("Hud", Kestrova::GUIMgr::KIND_PANEL);
        EXPECT_GT(hud, 0);
        int id = 1;
        for (const char* name : {"Play", "Score", "Sound"}) kit.guiMgr().getPanel(hud)->createButton(name, id++);
        EXPECT_EQ(kit.guiMgr().getPanel(hud)->save(archive), 0);
        kit.guiMgr().close(hud);
        EXPECT_EQ(kit.guiMgr().remove(archive, "Hud"), 0);
        kit.archiveMgr().close(archive);
        return path;
    }
    // A KDC file holding the map "lvlB.tmx" drawn from the tile set "tiles_1.tsx", whose sheet is
    // the fixture's 8 x 8 picture "hero"; the map's row comes first in the Scenes tab and, once
    // both are deleted, in the Undelete tab.
    std::string makeMapArchive() {
        const std::string path = EditorProgram::makeArchive();
        addTexts(path, {{"lvlB.tmx", "ZOV_XML", MAP}, {"tiles_1.tsx", "ZOV_XML", TILE_SET}});
        return path;
    }
    // Picks the first row of the Undelete list, presses Undelete and answers the note.
    void undeleteFirstRow(const std::string& window) {
        ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, BLOCK_LABELS)) << "the row's block never showed";
        ASSERT_TRUE(clickAndWait(window, UNDELETE_X, UNDELETE_Y, kBoxMiddle)) << "no note came";
        ASSERT_TRUE(answerBox(window, "o"));
    }
};

TEST_F(UndeleteProgram, AnEffectAndAPanelComeBackWithAllTheirBlocks) {
    const std::string path = makeArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_UNDELETE), MENU_Y, TAB_PANEL)) << "the Undelete tab never showed";
    ASSERT_NO_FATAL_FAILURE(undeleteFirstRow(window));  // fxi
    ASSERT_NO_FATAL_FAILURE(undeleteFirstRow(window));  // Hud

    // The effect loads and its image particles move in the preview.
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_EFFECTS), MENU_Y, TAB_PANEL)) << "the Effects tab never showed";
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, TAB_PANEL)) << "the effect never opened";
    SDL_Surface* stopped = screenshot(window);
    ASSERT_NE(stopped, nullptr);
    click(window, PLAY_X, PLAY_Y);
    EXPECT_TRUE(waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(stopped, shot, PREVIEW, 4) > 50; }))
        << "the effect did not play";
    SDL_DestroySurface(stopped);
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::Main& kit = Kestrova::Main::instance();
    const int effect = kit.particleMgr().load(Kestrova::string(path.c_str()), "fxi");
    ASSERT_GT(effect, 0) << "the effect does not load";
    Kestrova::eParticleVisual visual = Kestrova::PV_PIXEL;
    int picture = 0;
    kit.particleMgr().get(effect)->getVisual(&visual, &picture, nullptr);
    EXPECT_EQ(visual, Kestrova::PV_IMAGE);
    EXPECT_EQ(kit.imageMgr().get(picture)->getWidth(), 16);
    kit.particleMgr().close(effect);
    const int hud = kit.guiMgr().load(Kestrova::string(path.c_str()), "Hud");
    ASSERT_GT(hud, 0) << "the panel does not load";
    Kestrova::vector<Kestrova::Panel::WidgetInfo> widgets;
    kit.guiMgr().getPanel(hud)->getWidgetInfoList(widgets);
    kit.guiMgr().close(hud);
    std::vector<std::string> names;
    for (const auto& widget : widgets) names.push_back(widget.name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"Play", "Score", "Sound"}));
}

// Scenes -> the map -> Delete -> Delete Full removes the map and its tile set; Undelete of the
// map's row brings both back, and the map loads as a game loads it.
TEST_F(UndeleteProgram, AMapDeletedFullComesBackWithItsTileSet) {
    const std::string path = makeMapArchive();
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int scene = kit.sceneMgr().load(path.c_str(), "lvlB.tmx", nullptr);
        ASSERT_GT(scene, 0) << "the stored map does not load";
        kit.sceneMgr().close(scene);
    }
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "the Scenes tab never showed";
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, TEXT_VIEW)) << "the map never opened";
    ASSERT_TRUE(clickAndWait(window, DELETE_X, DELETE_Y, CHOICE_ROWS, 5000)) << "no delete choice";
    ASSERT_TRUE(clickAndWait(window, DELETE_FULL_X, DELETE_FULL_Y, kBoxMiddle)) << "Delete Full showed no report";
    ASSERT_TRUE(answerBox(window, "o")) << "the report of what was kept stayed";
    ASSERT_FALSE(storedBlock(path, "tiles_1.tsx", "ZOV_XML")) << "the tile set was not deleted";

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_UNDELETE), MENU_Y, TAB_PANEL)) << "the Undelete tab never showed";
    ASSERT_NO_FATAL_FAILURE(undeleteFirstRow(window));  // lvlB.tmx
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_EQ(storedBlock(path, "tiles_1.tsx", "ZOV_XML"), std::optional<std::string>(TILE_SET));
    Kestrova::Main& kit = Kestrova::Main::instance();
    const int scene = kit.sceneMgr().load(path.c_str(), "lvlB.tmx", nullptr);
    EXPECT_GT(scene, 0) << "the restored map does not load";
    if (scene > 0) kit.sceneMgr().close(scene);
}

}  // namespace
