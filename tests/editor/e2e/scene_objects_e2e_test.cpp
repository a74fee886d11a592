// The built EditorZov's object editor on a real X server: a user opens a map's light in the
// Scenes tab's object editor with real clicks, types a new intensity, applies it and saves the
// map; the stored map carries the new value.
#include <Kestrova/Archive.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Window points of the Scenes tab's box, the first row of its block list, its Render check
// box, its Edit button beside the layer contents and its Save button.
constexpr int SCENES_TAB_X = 1045;
constexpr int TAB_Y = 20;
constexpr int FIRST_ROW_X = 60;
constexpr int FIRST_ROW_Y = 66;
constexpr int RENDER_X = 134;
constexpr int RENDER_Y = 355;
constexpr int EDIT_X = 163;
constexpr int EDIT_Y = 917;
constexpr int SAVE_X = 100;
constexpr int SAVE_Y = 227;
// The dialog's title bar colour, and where the intensity field and the Update button sit from
// the dialog's top-left corner.
constexpr SDL_Color TITLE_BAR{104, 118, 138, 255};
constexpr int INTENSITY_DX = 303;
constexpr int INTENSITY_DY = 198;
constexpr int UPDATE_DX = 140;
constexpr int UPDATE_DY = 441;

class SceneObjectsProgram : public EditorProgram {
protected:
    // A KDC file holding "level.tmx": one object layer with the light "lamp".
    std::string makeMapArchive() {
        const std::string path = uniqueTempPath("objects") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(id, 0);
        std::string map =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"40\" "
            "height=\"30\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n  <object id=\"1\" "
            "name=\"lamp\" type=\"ZovLight\" x=\"100\" y=\"60\"/>\n </objectgroup>\n</map>\n";
        Kestrova::Archive::Block block;
        block.data = reinterpret_cast<uint8_t*>(map.data());
        block.size = map.size();
        std::snprintf(block.name, sizeof block.name, "level.tmx");
        std::snprintf(block.type, sizeof block.type, "ZOV_XML");
        EXPECT_GE(kit.archiveMgr().get(id)->blockAdd(block), 0);
        kit.archiveMgr().close(id);
        return path;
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
    void clickAt(const std::string& window, int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.4 mousedown 1 sleep 0.2 mouseup 1"));
        std::this_thread::sleep_for(300ms);
    }
    // The top-left corner of the dialog's title bar once it is drawn; (-1, -1) when it never is.
    SDL_Point dialogCorner(const std::string& window) {
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(100ms);
            SDL_Surface* shot = screenshot(window);
            if (!shot) continue;
            for (int py = 40; py < shot->h; ++py)
                for (int px = 200; px < shot->w; ++px) {
                    const SDL_Color c = at(shot, px, py);
                    if (c.r != TITLE_BAR.r || c.g != TITLE_BAR.g || c.b != TITLE_BAR.b) continue;
                    // The bar is 360 wide: its corner is where a full run of it starts.
                    if (px + 359 < shot->w && at(shot, px + 359, py).r == TITLE_BAR.r) {
                        SDL_DestroySurface(shot);
                        return SDL_Point{px, py};
                    }
                }
            SDL_DestroySurface(shot);
        }
        return SDL_Point{-1, -1};
    }
};

TEST_F(SceneObjectsProgram, AUserChangesALightsIntensityInTheObjectEditorAndSavesTheMap) {
    const std::string archive = makeMapArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* first = firstFrame(window);
    ASSERT_NE(first, nullptr);
    SDL_DestroySurface(first);

    clickAt(window, SCENES_TAB_X, TAB_Y);
    clickAt(window, FIRST_ROW_X, FIRST_ROW_Y);
    clickAt(window, RENDER_X, RENDER_Y);
    // The only layer and its only object are selected; Edit opens the dialog on the lamp.
    clickAt(window, EDIT_X, EDIT_Y);
    const SDL_Point corner = dialogCorner(window);
    ASSERT_GE(corner.x, 0) << "the object editor did not show";

    clickAt(window, corner.x + INTENSITY_DX, corner.y + INTENSITY_DY);
    run(x("xdotool key --window " + window + " ctrl+a type --window " + window + " 0.5"));
    run(x("xdotool key --window " + window + " Return"));
    std::this_thread::sleep_for(300ms);
    clickAt(window, corner.x + UPDATE_DX, corner.y + UPDATE_DY);
    clickAt(window, SAVE_X, SAVE_Y);
    std::this_thread::sleep_for(500ms);

    // Saved: the editor's close question is the archive's alone.
    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
    const std::string map = storedMap(archive);
    EXPECT_NE(map.find("name=\"zovscn_light_intensity\" value=\"0.5\""), std::string::npos) << map;
    std::filesystem::remove(archive);
}

}  // namespace
