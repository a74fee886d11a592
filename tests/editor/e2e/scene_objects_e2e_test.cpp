// The built EditorZov's object editor on a real X server: a user opens a map's light in the
// Scenes tab's object editor with real clicks, types a new intensity, applies it and saves the
// map; the stored map carries the new value. A value typed and not applied when the editor is
// told to end is asked about, and No then Save stores it.
#include <Kestrova/Archive.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>

#include "editor_program_fixture.h"

namespace {

// Window points of the Scenes tab's Edit button beside the layer contents and its Save button.
constexpr int EDIT_X = 163;
constexpr int EDIT_Y = 917;
constexpr int SAVE_X = 100;
constexpr int SAVE_Y = 227;
// The dialog's title bar colour, and where the intensity field and the Update button sit from
// the dialog's top-left corner.
constexpr SDL_Color TITLE_BAR{104, 118, 138, 255};
constexpr int X_LEFT = 115;
constexpr int X_DX = 140;
constexpr int X_DY = 124;
constexpr int INTENSITY_DX = 303;
constexpr int INTENSITY_DY = 198;
constexpr int UPDATE_DX = 140;
constexpr int UPDATE_DY = 441;
// The tab panel, and the preview right of it, where an open map's text or picture shows.
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect PREVIEW{200, 40, 1200, 960};
// More pixels than a focused field's blinking caret covers.
constexpr int MORE_THAN_A_CARET = 40;

class SceneObjectsProgram : public EditorProgram {
protected:
    // A KDC file holding "level.tmx": one object layer with the light "lamp".
    std::string makeMapArchive() {
        const std::string map =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"40\" "
            "height=\"30\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n  <object id=\"1\" "
            "name=\"lamp\" type=\"ZovLight\" x=\"100\" y=\"60\"/>\n </objectgroup>\n</map>\n";
        return archiveOfTexts(uniqueTempPath("objects") + ".kdc", {{"level.tmx", "ZOV_XML", map}});
    }
    std::string storedMap(const std::string& path) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READONLY);
        if (id <= 0) return "";
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "level.tmx");
        std::snprintf(block.type, sizeof block.type, "ZOV_XML");
        std::string text;
        if (kit.archiveMgr().get(id)->blockLoad(block) == 0) {
            text.assign(reinterpret_cast<const char*>(block.data), size_t(block.size));
            kit.archiveMgr().get(id)->blockFree(block);
        }
        kit.archiveMgr().close(id);
        return text;
    }
    // The map shown in the preview and the object editor opened on its lamp: the dialog's
    // top-left corner, (-1, -1) when it never showed.
    SDL_Point editLamp(const std::string& window) {
        if (!clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) ADD_FAILURE() << "the Scenes tab never showed";
        if (!clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PREVIEW)) ADD_FAILURE() << "the map's text never showed";
        if (!clickAndWait(window, RENDER_X, RENDER_Y, PREVIEW)) ADD_FAILURE() << "the map was never drawn";
        // The only layer and its only object are selected; Edit opens the dialog on the lamp.
        click(window, EDIT_X, EDIT_Y);
        return dialogCorner(window);
    }
    // The top-left corner of the dialog's title bar once it is drawn; (-1, -1) when it never is.
    SDL_Point dialogCorner(const std::string& window) {
        SDL_Point corner{-1, -1};
        waitForScreen(window, [&](SDL_Surface* shot) {
            for (int py = 40; py < shot->h; ++py)
                for (int px = 200; px < shot->w; ++px) {
                    if (!sameColour(at(shot, px, py), TITLE_BAR)) continue;
                    // The bar is 360 wide: its corner is where a full run of it starts.
                    if (px + 359 < shot->w && at(shot, px + 359, py).r == TITLE_BAR.r) {
                        corner = SDL_Point{px, py};
                        return true;
                    }
                }
            return false;
        });
        return corner;
    }
};

TEST_F(SceneObjectsProgram, AUserChangesALightsIntensityInTheObjectEditorAndSavesTheMap) {
    const std::string archive = makeMapArchive();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());

    const SDL_Point corner = editLamp(window);
    ASSERT_GE(corner.x, 0) << "the object editor did not show";

    const int fieldX = corner.x + INTENSITY_DX, fieldY = corner.y + INTENSITY_DY;
    click(window, fieldX, fieldY);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* focused = screenshot(window);
    run(x("xdotool key --window " + window + " ctrl+a type --window " + window + " 0.5"));
    run(x("xdotool key --window " + window + " Return"));
    const bool typed =
        waitForSettledChange(window, focused, SDL_Rect{fieldX - 40, fieldY - 10, 80, 20}, MORE_THAN_A_CARET);
    SDL_DestroySurface(focused);
    ASSERT_TRUE(typed) << "the field never showed what was typed";
    // Update applies the field to the lamp, which the map's text follows; Save then stores it.
    click(window, corner.x + UPDATE_DX, corner.y + UPDATE_DY);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    const std::string unsaved = readWholeFile(archive);
    click(window, SAVE_X, SAVE_Y);
    ASSERT_TRUE(waitUntil([&] { return readWholeFile(archive) != unsaved; }, kEventLimit)) << "nothing was stored";

    // Saved: the editor's close question is the archive's alone.
    EXPECT_EQ(quitEditor(window), 0);
    const std::string map = storedMap(archive);
    EXPECT_NE(map.find("name=\"zovscn_light_intensity\" value=\"0.5\""), std::string::npos) << map;
    std::filesystem::remove(archive);
}

// X typed into the dialog, neither left nor applied, when the editor is told to end (SIGTERM,
// as a closing session sends it): the question names the map, No keeps the editor, the typed
// value and the unsaved mark, and Save stores the value.
TEST_F(SceneObjectsProgram, AnXTypedAndNotAppliedIsAskedAboutOnQuitAndSaveStoresIt) {
    const std::string archive = makeMapArchive();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    const SDL_Point corner = editLamp(window);
    ASSERT_GE(corner.x, 0) << "the object editor did not show";

    const int fieldX = corner.x + X_DX, fieldY = corner.y + X_DY;
    // The field, whose text stands at its right end, and nothing of the Y beside it.
    ASSERT_NO_FATAL_FAILURE(typeInFieldThenQuitAnsweringNo(window, fieldX, fieldY,
                                                           SDL_Rect{corner.x + X_LEFT, fieldY - 8, 90, 16}, "55.5"));
    const std::string unsaved = readWholeFile(archive);
    click(window, SAVE_X, SAVE_Y);
    ASSERT_TRUE(waitUntil([&] { return readWholeFile(archive) != unsaved; }, kEventLimit)) << "nothing was stored";
    ASSERT_EQ(quitEditor(window), 0);

    const std::string map = storedMap(archive);
    Kestrova::Main& kit = Kestrova::Main::instance();
    const int scene = kit.sceneMgr().loadFromBuffer(map.data(), int(map.size()), "stored.tmx", archive.c_str(), nullptr);
    ASSERT_GT(scene, 0) << map;
    Kestrova::SceneObject* lamp = kit.sceneMgr().get(scene)->accessLayerObject(1)->findFirstByName("lamp");
    ASSERT_NE(lamp, nullptr) << map;
    EXPECT_FLOAT_EQ(lamp->getX(), 55.5f) << map;
    kit.sceneMgr().close(scene);
    std::filesystem::remove(archive);
}

}  // namespace
