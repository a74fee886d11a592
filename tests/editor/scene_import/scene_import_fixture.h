#pragma once
// The Scenes tab with its archive (see scenes_fixture.h), the import dialog answered the way a
// user answers it, and source files made at test time.
#include <Kestrova/WidgetComboBox.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "../modal_script.h"
#include "gif_writer.h"
#include "../scenes_tab/scenes_fixture.h"
#include "scenes/scene_import_dialog.h"
#include "scenes/scene_import_settings.h"

// The buttons a user presses in the Scenes tab's choice boxes: Import's "Scene" and tile set
// ("TSX/TX"), how an imported tile set's pictures come in ("Full integration"), and a map
// deleted without its companions ("TMX only").
namespace SceneChoices {
inline constexpr int IMPORT_SCENE = 4;
inline constexpr int IMPORT_TILE_SET = 8;
inline constexpr int FULL_INTEGRATION = 4;
inline constexpr int TMX_ONLY = 8;
}  // namespace SceneChoices

class SceneImportTest : public ScenesTabTest {
protected:
    void TearDown() override {
        if (!sourceDir.empty()) std::filesystem::remove_all(sourceDir);
        ScenesTabTest::TearDown();
    }

    // Runs `call` while `steps` play the user's part in the modal dialogs it opens. Steps left
    // when it returns (the frames after the last answer) are dropped.
    template <class Call>
    auto withUser(const std::function<void(ModalScript&)>& steps, Call call) {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(2);
        steps(script);
        return call();
    }
    // A click on the tab's widget `id`, whose action the program's loop hands over while
    // `steps` play the user's part in the dialogs it opens.
    void clickWhile(int id, const std::function<void(ModalScript&)>& steps) {
        Kestrova::Widget* button = tabPanel()->getWidgetByID(id);
        ASSERT_NE(button, nullptr) << id;
        const SDL_FPoint at = centreOf(tabPanel(), button);
        driver->click(at.x, at.y);
        withUser(steps, [this] {
            deliverWidgetEvents();
            return 0;
        });
    }
    // Click into a field of the front dialog, replace its text, and leave it with Return.
    static void retype(ModalScript& script, int id, const std::string& typed) {
        script.click([id] { return centreOfWidget(id); }).key(SDLK_A, SDL_KMOD_CTRL).type(typed).key(SDLK_RETURN);
    }
    static void press(ModalScript& script, int id) {
        script.click([id] { return centreOfWidget(id); }).wait(2);
    }
    // Reads the front message box (title and lines) into `text`, then answers it with OK.
    static void readBox(ModalScript& script, std::string& text) {
        script.wait(2).then([&text] { text = boxText(frontPanel()); }).key(SDLK_O);
    }
    static std::string boxText(Kestrova::Panel* box) {
        std::string text;
        if (!box) return text;
        for (int id = 10; id < 60; ++id) {
            Kestrova::WidgetLabel* label = box->getLabel(id);
            if (!label) continue;
            Kestrova::string line;
            label->getText(line);
            text += std::string(text.empty() ? "" : "\n") + line.c_str();
        }
        return text;
    }
    static std::string labelText(Kestrova::Panel* panel, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetLabel* label = panel ? panel->getLabel(id) : nullptr) label->getText(text);
        return text.c_str();
    }
    static std::string fieldText(Kestrova::Panel* panel, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetTextEdit* field = panel ? panel->getTextEdit(id) : nullptr) field->getText(text);
        return text.c_str();
    }
    static int numberValue(Kestrova::Panel* panel, int id) {
        Kestrova::WidgetNumberEdit* field = panel ? panel->getNumberEdit(id) : nullptr;
        return field ? int(field->getValue()) : -1;
    }
    static bool isChecked(Kestrova::Panel* panel, int id) {
        Kestrova::WidgetCheckBox* box = panel ? panel->getCheckBox(id) : nullptr;
        return box && box->isChecked();
    }
    static bool isEnabled(Kestrova::Panel* panel, int id) {
        Kestrova::Widget* widget = panel ? panel->getWidgetByID(id) : nullptr;
        return widget && widget->getState() != Kestrova::WS_DEACTIVATED;
    }
    static bool isShown(Kestrova::Panel* panel, int id) {
        Kestrova::Widget* widget = panel ? panel->getWidgetByID(id) : nullptr;
        return widget && widget->status() != Kestrova::GS_HIDDEN;
    }

    // A file made by a shell command in which %s stands for its path; "" when it failed.
    std::string makeFile(const std::string& name, const std::string& command) {
        const std::string path = sourcePath(name);
        std::string line = command;
        for (size_t at = line.find("%s"); at != std::string::npos; at = line.find("%s", at + path.size()))
            line.replace(at, 2, "'" + path + "'");
        return std::system((line + " >/dev/null 2>&1").c_str()) == 0 && std::filesystem::exists(path) ? path : "";
    }
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = sourcePath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A Tiled tile set file `name`.tsx of four 8 x 8 tiles on `name`.png beside it, a copy of
    // the test data's tile sheet; the file's path.
    std::string writeTileSet(const std::string& name) {
        std::filesystem::copy_file(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png", sourcePath(name + ".png"));
        return writeFile(name + ".tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"" + name +
                                            "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n <image source=\"" +
                                            name + ".png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
    }
    // A GIF of `frames` frames of 16 x 8 pixels (tests/support/gif_writer.h).
    std::string makeGif(const std::string& name, int frames, const std::vector<int>& delaysMs) {
        return writeFile(name, gif_writer::animation(16, 8, frames, delaysMs));
    }

    // A BMP picture of width x height pixels, every one `argb` (0xAARRGGBB).
    std::string writePicture(const std::string& name, int width, int height, uint32_t argb) {
        const std::string path = sourcePath(name);
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, argb);
        EXPECT_TRUE(SDL_SaveBMP(surface, path.c_str()));
        SDL_DestroySurface(surface);
        return path;
    }

    // `name` in a directory of the test's own, so the dialog sees the name as it is.
    std::string sourcePath(const std::string& name) {
        if (sourceDir.empty()) {
            sourceDir = uniqueTempPath("sources");
            std::filesystem::create_directories(sourceDir);
        }
        return sourceDir + "/" + name;
    }

    std::string sourceDir;
};
