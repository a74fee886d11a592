// The built EditorZov's GUI tab on a real X server: a stored panel with three widgets picked in
// the block list shows live in the middle of the preview, and a click on a widget's row in the
// widget list outlines that widget in the preview; a panel saved under another stored panel's
// name asks first; a box clicked back leaves nothing unsaved, whatever row was looked at.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>

#include <filesystem>
#include <functional>

#include "editor_program_fixture.h"

namespace {

Kestrova::Position placeAt(float value) { return Kestrova::Position{value, Kestrova::Position::ABSOLUTE}; }

class GuiTabProgram : public EditorProgram {
protected:
    // A new KDC file (its name begins with `stem`) holding the one panel of that name and size
    // that `build` fills.
    std::string makePanelArchive(const char* stem, const char* name, int width, int height,
                                 const std::function<void(Kestrova::Panel&)>& build) {
        const std::string path = uniqueTempPath(stem) + ".kdc";
        std::remove(path.c_str());
        storePanel(path, name, width, height, build);
        return path;
    }
    // Stores the panel of that name and size that `build` fills in the KDC file at `path`, the
    // file made first when there is none.
    static void storePanel(const std::string& path, const char* name, int width, int height,
                           const std::function<void(Kestrova::Panel&)>& build) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = std::filesystem::exists(path) ? kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READWRITE)
                                                          : kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        Kestrova::GUIMgr& gui = kit.guiMgr();
        const int id = gui.create(name, Kestrova::GUIMgr::KIND_PANEL);
        if (Kestrova::Panel* panel = gui.getPanel(id)) {
            panel->baseWidget().setSize(width, height);
            build(*panel);
            EXPECT_EQ(panel->save(archive), 0);
        }
        gui.close(id);
        kit.archiveMgr().close(archive);
    }
    // A KDC file with the 300 x 200 panel "Hud": a button at (20, 30), a label and a check box.
    std::string makePanelArchive() {
        return makePanelArchive("gui", "Hud", 300, 200, [](Kestrova::Panel& panel) {
            Kestrova::WidgetButton* play = panel.createButton("Play", 1);
            play->setSize(80, 24);
            play->setPosition(placeAt(20), placeAt(30));
            panel.createLabel("Score", 2)->setPosition(placeAt(20), placeAt(80));
            panel.createCheckBox("Sound", 3)->setPosition(placeAt(20), placeAt(120));
        });
    }
    static bool magenta(SDL_Color colour) { return colour.r == 255 && colour.g == 0 && colour.b == 255; }
    // The GUI tab, whose preview is plain grey while nothing is open.
    void showGuiTab(const std::string& window) {
        click(window, tabX(TAB_GUI), MENU_Y);
        ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* s) { return grey(at(s, 1300, 900), 180); }))
            << "the GUI tab did not show";
    }
    // The editor started on `archive` with its GUI tab shown; its window, "" when either failed.
    std::string showEditorAtGuiTab(const std::string& archive) {
        const std::string window = showEditor({archive});
        if (window.empty()) return window;
        showGuiTab(window);
        return HasFatalFailure() ? "" : window;
    }
    // The block list's first panel opened from the GUI tab: it shows in the preview.
    void openFirstPanel(const std::string& window) {
        click(window, FIRST_ROW_X, FIRST_ROW_Y);
        ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* s) { return !grey(at(s, 660, 430), 180); }))
            << "the panel did not show";
    }
    // The open panel's first widget, `what`, chosen by the widget list's second row (the
    // list's top is at 40 + 350, its rows 13 pixels high below a margin of 3): it is outlined
    // in the preview.
    void chooseFirstWidget(const std::string& window, const char* what) {
        click(window, 60, 412);
        ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* s) { return magenta(at(s, 700, 448)); }))
            << "the " << what << " was not chosen";
    }
    // The panel "Hud" open in the GUI tab and its button "Play" chosen in the widget list.
    void choosePlayButton(const std::string& window) {
        ASSERT_NO_FATAL_FAILURE(openFirstPanel(window));
        ASSERT_NO_FATAL_FAILURE(chooseFirstWidget(window, "button"));
    }
};

// The fields of the GUI tab, where the tab panel sits below the 40-pixel menu bar: their
// middles, and the field itself, where what is typed shows.
struct TabField {
    const char* name;
    int x, y, width;
    SDL_Point middle() const { return {x + width / 2, y + 40 + 9}; }
    SDL_Rect area() const { return {x, y + 40, width, 19}; }
};
constexpr TabField kAlphaMod{"AlphaMod", 165, 442, 28};
constexpr TabField kWidth{"Width", 32, 503, 37};
constexpr TabField kXOffset{"X offset", 110, 525, 48};
constexpr TabField kImageList{"Image", 79, 741, 112};
// The tab panel's Save button and name field.
constexpr int SAVE_X = 100, SAVE_Y = 230;
constexpr int NAME_X = 120, NAME_Y = 259;

TEST_F(GuiTabProgram, APanelShowsLiveInThePreviewAndAChosenWidgetIsOutlined) {
    const std::string archive = makePanelArchive();
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    // The panel's block is the only entry of the block list.
    click(window, FIRST_ROW_X, FIRST_ROW_Y);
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

    // The widget list's second row, the button "Play": the list's top is at 40 + 350, its rows
    // 13 pixels high below a margin of 3.
    click(window, 60, 412);
    EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* s) {
        // The button spans (670, 450) to (750, 474); the outline lies two pixels around it.
        return magenta(at(s, 700, 448)) && magenta(at(s, 700, 475)) && magenta(at(s, 668, 460)) &&
               magenta(at(s, 751, 460)) && !magenta(at(s, 700, 460));
    })) << "the chosen widget is not outlined";

    EXPECT_EQ(quitEditor(window), 0);
    std::remove(archive.c_str());
}

// Decimals typed into whole-number fields, as a user types them, are stored as their whole
// part: the digits either side of the point never run together.
TEST_F(GuiTabProgram, DecimalsTypedIntoWholeNumberFieldsAreStoredAsTheirWholePart) {
    const std::string archive = makePanelArchive();
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(choosePlayButton(window));

    const struct {
        TabField field;
        const char* typed;
    } typing[] = {{kWidth, "100.5"}, {kXOffset, "30.7"}, {kAlphaMod, "12.5"}};
    for (const auto& t : typing) {
        SCOPED_TRACE(t.field.name);
        click(window, t.field.middle().x, t.field.middle().y);
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* focused = screenshot(window);
        key(window, "ctrl+a");
        key(window, "Delete");
        run(x(std::string("xdotool type --delay 80 ") + t.typed));
        key(window, "Return");
        const bool shown = waitForSettledChange(window, focused, t.field.area(), 10);
        SDL_DestroySurface(focused);
        ASSERT_TRUE(shown) << "the field never showed what was typed";
    }
    ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, archive)) << "nothing was stored";
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    const int stored = gui.load(Kestrova::string(archive.c_str()), "Hud");
    ASSERT_GT(stored, 0);
    Kestrova::Widget* play = gui.getPanel(stored)->getWidgetByID(1);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getWidth(), 100);
    EXPECT_EQ(play->getPositionX().value, 30);
    EXPECT_EQ(play->getAlphaMod(), 12);
    gui.close(stored);
    std::remove(archive.c_str());
}

// A stored button whose Normal state shows "pic" and Hovered and Deactivated the copies of it
// the kit gives them: opened again, its Normal state takes "pic2" from the image list, and Save
// stores it with the copies following, as they do before the panel was stored; a game that
// loads the panel shows "pic2" under the mouse and when disabled.
TEST_F(GuiTabProgram, AStoredNormalPictureIsReplacedFromTheImageListWithItsCopies) {
    const std::string archive = makePanelArchive();
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().load(archive.c_str(), Kestrova::AOM_READWRITE);
        ASSERT_GT(id, 0);
        for (const char* name : {"pic", "pic2"}) ASSERT_NO_FATAL_FAILURE(storePicture(id, name, 80, 24, 0xFF3060A0));
        Kestrova::GUIMgr& gui = kit.guiMgr();
        Kestrova::Panel* hud = gui.getPanel(gui.load(id, "Hud"));
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->getWidgetByID(1)->setBackgroundImage(id, "pic", Kestrova::WS_NORMAL), 0);
        ASSERT_EQ(hud->save(id), 0);
        gui.close(hud->getID());
        kit.archiveMgr().close(id);
    }
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(choosePlayButton(window));

    // The Normal state in Asset mode shows the image list; its entries are None, pic, pic2.
    click(window, kImageList.middle().x, kImageList.middle().y);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* before = screenshot(window);
    for (const char* name : {"Home", "Down", "Down", "Return"}) key(window, name);
    const bool shown = waitForSettledChange(window, before, kImageList.area());
    SDL_DestroySurface(before);
    ASSERT_TRUE(shown) << "the image list never showed the pick";
    ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, archive)) << "nothing was stored";
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::Main& kit = Kestrova::Main::instance();
    const int stored = kit.guiMgr().load(Kestrova::string(archive.c_str()), "Hud");
    ASSERT_GT(stored, 0);
    Kestrova::Widget* play = kit.guiMgr().getPanel(stored)->getWidgetByID(1);
    ASSERT_NE(play, nullptr);
    for (int state : {Kestrova::WS_NORMAL, Kestrova::WS_HOVERED, Kestrova::WS_DEACTIVATED}) {
        const int image = play->getBackgroundImage(state);
        ASSERT_GT(image, 0) << "state " << state;
        EXPECT_EQ(kit.imageMgr().get(image)->getName(), "pic2") << "state " << state;
    }
    kit.guiMgr().close(stored);
    std::remove(archive.c_str());
}

// Eighty characters typed into the name field of a new panel: the field stops at the 63 a
// block name holds (earlier, each further character went to the front and pushed one off the
// end), a note says why, and Save stores the panel under the first 63 as typed.
TEST_F(GuiTabProgram, ANameTypedPastTheLimitIsStoredAsItsFirst63Characters) {
    const std::string archive = makePanelArchive();
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());

    std::string typed;
    for (int i = 0; i < 8; ++i) typed += "123456789" + std::string(1, char('A' + i));
    click(window, NAME_X, NAME_Y);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* before = screenshot(window);
    run(x("xdotool type --delay 40 " + typed + " 2>/dev/null"));
    const bool noted =
        waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(before, shot, kNoteCorner) > 1000; });
    SDL_DestroySurface(before);
    EXPECT_TRUE(noted) << "no note said why the name stopped";
    ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, archive)) << "nothing was stored";
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_TRUE(storedBlock(archive, typed.substr(0, 63), "ZOV_GUIPANEL").has_value());
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    const int stored = gui.load(Kestrova::string(archive.c_str()), typed.substr(0, 63).c_str());
    EXPECT_GT(stored, 0) << "the kit does not read the panel back";
    if (stored > 0) gui.close(stored);
    std::remove(archive.c_str());
}

// A title panel for a 1080p game, larger than the editor's window both ways: opened from the
// list and clicked, it stays inside the preview, scrolled, with a caption under it; the tab
// beside it still answers, and the Fit box and Save store the panel with its own size.
TEST_F(GuiTabProgram, APanelLargerThanTheWindowStaysInsideThePreviewAndTheTabAnswersBesideIt) {
    const std::string archive = makePanelArchive("title", "Title", 1920, 1080, [](Kestrova::Panel& title) {
        title.baseWidget().setBackgroundColor(190, 20, 60, -1);
    });
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    const auto panelColour = [](SDL_Color c) { return c.r == 190 && c.g == 20 && c.b == 60; };
    click(window, FIRST_ROW_X, FIRST_ROW_Y);
    ASSERT_TRUE(waitForScreen(window, [&](SDL_Surface* s) { return panelColour(at(s, 700, 500)); }))
        << "the panel did not show";
    click(window, 700, 500);
    // The strip of the caption and the bar under the preview, in the bar's grey.
    EXPECT_TRUE(waitForScreen(window, [&](SDL_Surface* s) {
        int barGrey = 0;
        for (int px = 200; px < 1385; ++px) barGrey += grey(at(s, px, 998), 225);
        return barGrey > 1000;
    })) << "no caption under the preview";
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* shown = screenshot(window);
    ASSERT_NE(shown, nullptr);
    for (const SDL_Point point : {SDL_Point{100, 500}, SDL_Point{190, 980}, SDL_Point{700, 20}, SDL_Point{1395, 500}})
        EXPECT_FALSE(panelColour(at(shown, point.x, point.y))) << point.x << ", " << point.y;
    SDL_DestroySurface(shown);

    // The Fit box beside the preview, then Save.
    ASSERT_TRUE(clickAndWait(window, 153, 550, SDL_Rect{140, 540, 30, 25})) << "the Fit box did not answer";
    ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, archive)) << "nothing was stored";
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    const int stored = gui.load(Kestrova::string(archive.c_str()), "Title");
    ASSERT_GT(stored, 0);
    Kestrova::Panel* title = gui.getPanel(stored);
    EXPECT_EQ(title->getSizeMode(), Kestrova::PSM_SCREEN);
    // Fitted to its screen, the panel keeps its own size for when it is not.
    ASSERT_EQ(title->setSizeMode(Kestrova::PSM_MANUAL), 0);
    EXPECT_EQ(title->baseWidget().getWidth(), 1920);
    EXPECT_EQ(title->baseWidget().getHeight(), 1080);
    gui.close(stored);
    std::remove(archive.c_str());
}

// A slider at 8 of 0 to 10 whose thumb is dragged with the real pointer in the preview to the
// track's start: the Value row shows what the slider took, the tab counts it as unsaved, and
// Save stores it.
TEST_F(GuiTabProgram, ASliderThumbMovedInThePreviewIsShownAsUnsavedAndStored) {
    const std::string archive = makePanelArchive("mixer", "Mixer", 300, 200, [](Kestrova::Panel& mixer) {
        Kestrova::WidgetSlider* volume = mixer.createSlider("Volume", 1, Kestrova::SA_HORIZONTAL);
        volume->setSize(200, 20);
        volume->setPosition(placeAt(20), placeAt(30));
        volume->setRange(0, 10);
        volume->setThumbSize(20);
        volume->setValue(8);
    });
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(openFirstPanel(window));
    // The slider's row, the widget list's second: it is outlined in the preview.
    ASSERT_NO_FATAL_FAILURE(chooseFirstWidget(window, "slider"));
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(unsavedMarkPixels(before), 0);

    // The panel lies at (650, 420), the slider at (670, 450) to (870, 470): the thumb's middle
    // at 8 is 154 pixels in, and the pointer takes it well past the track's start.
    std::string drag = "xdotool mousemove --window " + window + " 824 460 sleep 0.5 mousedown 1 sleep 0.3";
    for (int px = 814; px >= 624; px -= 10)
        drag += " mousemove --window " + window + " " + std::to_string(px) + " 460 sleep 0.02";
    run(x(drag + " sleep 0.3 mouseup 1"));
    constexpr TabField kValue{"Value", 52, 864, 39};
    const bool shown = waitForSettledChange(window, before, kValue.area(), 10);
    SDL_DestroySurface(before);
    EXPECT_TRUE(shown) << "the Value row does not show what the slider took";
    EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* shot) { return unsavedMarkPixels(shot) > 0; }))
        << "the moved thumb is not an unsaved change";

    ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, archive)) << "nothing was stored";
    EXPECT_EQ(quitEditor(window), 0);
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    const int stored = gui.load(Kestrova::string(archive.c_str()), "Mixer");
    ASSERT_GT(stored, 0);
    Kestrova::WidgetSlider* volume = gui.getPanel(stored)->getSlider(1);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->getValue(), 0);
    gui.close(stored);
    std::remove(archive.c_str());
}

// The stored panel "Hud" saved under the name of the stored panel "Opts": Save asks, No leaves
// the file as it was, Yes stores Hud's frame and widgets as "Opts" and takes Opts' own widget
// away; Hud stays as it was.
TEST_F(GuiTabProgram, APanelSavedUnderAnotherStoredPanelsNameAsksFirst) {
    const std::string archive = makePanelArchive();
    storePanel(archive, "Opts", 200, 100, [](Kestrova::Panel& opts) { opts.createLabel("Back", 7); });
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    // The block list's first row: Hud, before Opts.
    ASSERT_NO_FATAL_FAILURE(openFirstPanel(window));
    click(window, NAME_X, NAME_Y);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    key(window, "ctrl+a");
    key(window, "Delete");
    run(x("xdotool type --delay 80 Opts"));
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));

    const std::string stored = readWholeFile(archive);
    ASSERT_TRUE(clickShowsBox(window, SAVE_X, SAVE_Y)) << "Save showed nothing";
    ASSERT_TRUE(answerBox(window, "n")) << "No did not close the question";
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    EXPECT_EQ(readWholeFile(archive), stored) << "the save went ahead without a Yes";

    ASSERT_TRUE(clickShowsBox(window, SAVE_X, SAVE_Y)) << "Save did not ask again";
    ASSERT_TRUE(answerBox(window, "y")) << "Yes did not close the question";
    EXPECT_TRUE(waitUntil([&] { return readWholeFile(archive) != stored; }, kEventLimit)) << "Yes stored nothing";
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    for (const char* name : {"Hud", "Opts"}) {
        const int id = gui.load(Kestrova::string(archive.c_str()), name);
        ASSERT_GT(id, 0) << name;
        Kestrova::vector<Kestrova::Panel::WidgetInfo> widgets;
        gui.getPanel(id)->getWidgetInfoList(widgets);
        EXPECT_EQ(widgets.size(), 3u) << name;
        EXPECT_NE(gui.getPanel(id)->getWidgetByID(1), nullptr) << name;
        gui.close(id);
    }
    EXPECT_FALSE(storedBlock(archive, "Opts/Back", "ZOV_GUIWIDGET").has_value()) << "Opts kept its own widget";
    std::remove(archive.c_str());
}

}  // namespace

// A check box clicked in the preview and clicked back, with another row of the widget list
// looked at in between, leaves nothing unsaved: the Save button's mark comes and goes, and the
// stored panel is as it was.
TEST_F(GuiTabProgram, ABoxClickedBackWithAnotherRowLookedAtBetweenLeavesNothingUnsaved) {
    const std::string archive = makePanelArchive("box", "Opts", 300, 200, [](Kestrova::Panel& opts) {
        Kestrova::WidgetCheckBox* sound = opts.createCheckBox("Sound", 1);
        sound->setSize(120, 20);
        sound->setPosition(placeAt(20), placeAt(30));
    });
    const std::string stored = readWholeFile(archive);
    const std::string window = showEditorAtGuiTab(archive);
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(openFirstPanel(window));
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* opened = screenshot(window);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(unsavedMarkPixels(opened), 0);
    SDL_DestroySurface(opened);

    // The box spans (670, 450) to (790, 470) in the preview, which chooses no row.
    click(window, 680, 460);
    EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* shot) { return unsavedMarkPixels(shot) > 0; }))
        << "the click is not an unsaved change";
    // The box's own row, the widget list's second, looked at; then the box clicked back.
    ASSERT_NO_FATAL_FAILURE(chooseFirstWidget(window, "box"));
    click(window, 680, 460);
    EXPECT_TRUE(waitForScreen(window, [](SDL_Surface* shot) { return unsavedMarkPixels(shot) == 0; }))
        << "the box clicked back still counts as unsaved";

    EXPECT_EQ(quitEditor(window), 0);
    EXPECT_EQ(readWholeFile(archive), stored) << "the archive was written";
    Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
    const int panel = gui.load(Kestrova::string(archive.c_str()), "Opts");
    ASSERT_GT(panel, 0);
    EXPECT_FALSE(gui.getPanel(panel)->getCheckBox(1)->isChecked());
    gui.close(panel);
    std::remove(archive.c_str());
}
