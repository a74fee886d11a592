// The built EditorZov's GUI tab on a real X server: a stored panel with three widgets picked in
// the block list shows live in the middle of the preview, and a click on a widget's row in the
// widget list outlines that widget in the preview.
#include <Kestrova/GUI.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

Kestrova::Position placeAt(float value) { return Kestrova::Position{value, Kestrova::Position::ABSOLUTE}; }

class GuiTabProgram : public EditorProgram {
protected:
    // A KDC file with the 300 x 200 panel "Hud": a button at (20, 30), a label and a check box.
    std::string makePanelArchive() {
        const std::string path = uniqueTempPath("gui") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        Kestrova::GUIMgr& gui = kit.guiMgr();
        const int id = gui.create("Hud", Kestrova::GUIMgr::KIND_PANEL);
        Kestrova::Panel* panel = gui.getPanel(id);
        panel->baseWidget().setSize(300, 200);
        Kestrova::WidgetButton* play = panel->createButton("Play", 1);
        play->setSize(80, 24);
        play->setPosition(placeAt(20), placeAt(30));
        panel->createLabel("Score", 2)->setPosition(placeAt(20), placeAt(80));
        panel->createCheckBox("Sound", 3)->setPosition(placeAt(20), placeAt(120));
        EXPECT_EQ(panel->save(archive), 0);
        gui.close(id);
        kit.archiveMgr().close(archive);
        return path;
    }
    void clickAt(const std::string& window, int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.4 mousedown 1 sleep 0.2 mouseup 1"));
    }
    // Screenshots until `seen` holds for one; false after about five seconds.
    bool waitForScreen(const std::string& window, const std::function<bool(SDL_Surface*)>& seen) {
        for (int i = 0; i < 50; ++i) {
            SDL_Surface* pixels = screenshot(window);
            const bool ok = pixels && seen(pixels);
            SDL_DestroySurface(pixels);
            if (ok) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    static bool magenta(SDL_Color colour) { return colour.r == 255 && colour.g == 0 && colour.b == 255; }
};

TEST_F(GuiTabProgram, APanelShowsLiveInThePreviewAndAChosenWidgetIsOutlined) {
    const std::string archive = makePanelArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* first = firstFrame(window);
    ASSERT_NE(first, nullptr);
    SDL_DestroySurface(first);

    // The GUI tab is the sixth box of the menu; its preview is plain grey.
    clickAt(window, 726, 20);
    ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* s) { return grey(at(s, 1300, 900), 180); }))
        << "the GUI tab did not show";
    // The panel's block is the only entry of the block list.
    clickAt(window, 60, 67);
    // Centred in the preview: x 200 + (1400 - 300 - 200) / 2, y 40 + (1000 - 200 - 40) / 2.
    ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* s) {
        return !grey(at(s, 660, 430), 180) && !grey(at(s, 940, 610), 180) && grey(at(s, 640, 430), 180) &&
               grey(at(s, 960, 630), 180);
    })) << "the panel is not where it belongs";
    EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* s) {
        for (int py = 400; py < 700; ++py)
            for (int px = 600; px < 1000; ++px)
                if (magenta(at(s, px, py))) return false;
        return true;
    })) << "nothing is outlined while the panel itself is chosen";

    // The widget list's second row, the button "Play".
    clickAt(window, 60, 420);
    EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* s) {
        // The button spans (670, 450) to (750, 474); the outline lies two pixels around it.
        return magenta(at(s, 700, 448)) && magenta(at(s, 700, 475)) && magenta(at(s, 668, 460)) &&
               magenta(at(s, 751, 460)) && !magenta(at(s, 700, 460));
    })) << "the chosen widget is not outlined";

    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
    std::remove(archive.c_str());
}

}  // namespace
