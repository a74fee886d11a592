// The setup dialog driven like a user: keys and clicks pushed into its own window from inside
// its loop, and what it answered, saved and left in its settings read back.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/XML.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../gui/gui_fixture.h"
#include "core/config/config_file.h"
#include "core/config/config_pimpl.h"
#include "running_clock.h"
#include "setup/open_url.h"
#include "setup/setup_mgr.h"

using namespace Kestrova;

namespace {

// These are the widgets that the audio check box switches on and off. One of the 14, the custom
// volume, is hidden unless a layout asks for it, so a test that counts the shown ones expects 13.
constexpr int kAudioWidgets[] = {16386, 16387, 16388, 16389, 16390, 16391, 16392,
                                 16393, 16400, 16401, 16403, 16405, 16407, 16409};

// Where the built-in layout puts things on the setup window.
constexpr float kSectionX = 28, kSectionY = 115;
// Click positions are a widget's corner plus an offset that lands inside it, here x 192 and y 107.
// They must be changed together with the built-in layout.
constexpr float kAudioTabX = 160 + 32, kTabY = 98 + 9;
constexpr float kMasterSliderX = kSectionX + 100, kMasterSliderY = kSectionY + 140 + 10;

// A test queues its whole script first and then calls run(), which blocks in the dialog's loop
// while the render callback plays one step a frame. The script must end by leaving the dialog, or
// run() does not return. Widgets and the window exist only during the run, so steps copy what they
// see into locals that are checked afterwards.
class SetupDialog : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        archivePath = uniqueTempPath("setup") + ".kdc";
        // A file left under this name would already hold blocks, and most of the tests start from
        // an archive without a configuration.
        std::remove(archivePath.c_str());
        archiveId = archives().create(archivePath.c_str());
        ASSERT_GT(archiveId, 0);
        // Each drawn frame runs the next step of the script, from inside the dialog's loop.
        driver->screen().setRenderCallback([this](int) {
            // The step is taken off the queue before it runs, so a frame drawn from within it
            // would go on with the next step and not repeat this one.
            if (!steps.empty()) {
                auto step = std::move(steps.front());
                steps.pop_front();
                step();
            }
            return 0;
        });
    }
    void TearDown() override {
        // The archive is closed before its file is removed, since some systems do not delete a
        // file that is still open.
        archives().close(archiveId);
        GuiTest::TearDown();
        std::remove(archivePath.c_str());
    }

    static ArchiveMgr& archives() { return Main::instance().archiveMgr(); }
    static ConfigMgr& config() { return Main::instance().configMgr(); }
    // Reaches into the manager's private part, so that tests can read the settings the dialog
    // worked with even when it was left without saving.
    static SetupMgr& setupMgr() { return *configPart(config()).setup; }

    // Returns what setup() answers: 0 when the user chose to start, -1 when the dialog was left.
    // The keys of ticked custom boxes go to `keys` if it is given.
    int run(const std::string& customSetup = "", vector<string>* keys = nullptr) {
        RunningClock running;
        return config().setup("game", archiveId, customSetup.c_str(), keys);
    }

    // Looked up anew by each step, because the window does not exist yet when the script is
    // queued. Outside the dialog's run the result is null.
    static SDL_Window* setupWindow() {
        const int id = configPart(config()).findIdByName(kSetupScreenName);
        Screen* screen = id > 0 ? config().get(id) : nullptr;
        return screen ? screen->getWindow() : nullptr;
    }
    static Panel* panelNamed(const char* name) {
        GUIMgr& gui = Main::instance().guiMgr();
        // Panels are found by trying ids, as the tests know them by name. Only the first 64 ids of
        // the kind are tried, so a panel numbered beyond them counts as not there.
        for (int id = static_cast<int>(GUIMgr::KIND_PANEL); id < static_cast<int>(GUIMgr::KIND_PANEL) + 64; ++id)
            if (Panel* panel = gui.getPanel(id); panel && panel->getName() == name) return panel;
        return nullptr;
    }

    void step(std::function<void()> action) { steps.push_back(std::move(action)); }
    // Empty steps let frames pass, so the dialog can handle pushed events before the next step
    // looks at the result.
    void wait(int frames) {
        for (int n = 0; n < frames; ++n) step([] {});
    }
    void key(SDL_Keycode code) {
        // Press and release are pushed in the same frame, then two frames are left for handling
        // them. The event starts zeroed, so its repeat flag is off and it counts as a new press.
        step([code] {
            for (bool down : {true, false}) {
                SDL_Event event{};
                event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
                event.key.windowID = SDL_GetWindowID(setupWindow());
                event.key.key = code;
                event.key.down = down;
                SDL_PushEvent(&event);
            }
        });
        wait(2);
    }
    // Moving the mouse, pressing and releasing happen on separate frames, so the dialog sees the
    // pointer over the widget before the button goes down, and sees the button held before it
    // comes up.
    void click(float x, float y) {
        step([x, y] { SDL_WarpMouseInWindow(setupWindow(), x, y); });
        wait(2);
        for (bool down : {true, false}) {
            step([x, y, down] {
                SDL_Event event{};
                event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
                event.button.windowID = SDL_GetWindowID(setupWindow());
                event.button.button = SDL_BUTTON_LEFT;
                event.button.down = down;
                event.button.clicks = 1;
                event.button.x = x;
                event.button.y = y;
                SDL_PushEvent(&event);
            });
        }
        wait(2);
    }
    // Carries no window id, as a quit concerns the whole application.
    void quit() {
        step([] {
            SDL_Event event{};
            event.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&event);
        });
    }
    // The slider's track starts 30 pixels in and leaves room for half the 11-pixel thumb.
    static float sliderX(int value) { return kMasterSliderX + 30 + 5.5f + value * 178.0f / 127.0f + 0.25f; }

    // A ZOV_XML block of the setup archive.
    void storeBlock(const char* name, const std::string& text) {
        XMLMgr& documents = Main::instance().xmlMgr();
        const int id = documents.loadFromBuffer(text.data(), static_cast<int>(text.size()), name);
        // A failed ASSERT in a helper returns from the helper alone. The test goes on, but is
        // marked as failed and shows the text that did not parse.
        ASSERT_GT(id, 0) << text;
        EXPECT_EQ(documents.get(id)->save(archiveId, ""), 0);
        documents.close(id);
    }
    // An attribute of the stored configuration block.
    std::string stored(const char* element, const char* attribute) {
        XMLMgr& documents = Main::instance().xmlMgr();
        const int id = documents.load(archiveId, "game");
        if (id <= 0) return "(no block)";
        XML& document = *documents.get(id);
        std::string value = "(missing)";
        // The number is the count of names that follow. "screen" lies one level deeper than the
        // other elements, inside "video".
        const bool found = std::string(element) == "screen" ? document.nodePointTo(3, "zov_config", "video", "screen")
                                                            : document.nodePointTo(2, "zov_config", element);
        if (found && document.hasAttribute(attribute)) value = document.getAttributeString(attribute, "").c_str();
        documents.close(id);
        return value;
    }

    std::string archivePath;
    int archiveId = 0;
    // Steps that a run did not reach, such as the frames waited after the last key, stay queued
    // and would play at the start of the next run. Tests with several rows clear them where that
    // matters.
    std::deque<std::function<void()>> steps;
};

TEST_F(SetupDialog, OkAsksUntilSavedThenStartsAndLaterRunsStartAtOnce) {
    bool asked = false;
    // With nothing saved yet, O opens a question instead of starting. N returns to the dialog, S
    // saves, and the second O can then start without asking.
    key(SDLK_O);
    step([&] {
        // The question is recognised by the panel that has the focus, whose name begins with
        // "messageBox".
        Panel* front = Main::instance().guiMgr().getPanel(Main::instance().guiMgr().getPanelFocus());
        asked = front && std::string(front->getName().c_str()).rfind("messageBox", 0) == 0;
    });
    key(SDLK_N);  // No keeps the dialog
    key(SDLK_S);
    key(SDLK_O);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(asked);
    EXPECT_NE(logText().find("|game' does not exist, using default values."), std::string::npos);
    EXPECT_NE(logText().find("configuration saved to"), std::string::npos);
    EXPECT_EQ(stored("screen", "name"), "default");
    // The saved numbers are those of the device tables: renderer 1 is "software", and sampling
    // 32784 is 0x8010, the 16-bit format.
    EXPECT_EQ(stored("screen", "driver"), "1");
    EXPECT_EQ(stored("screen", "width"), "800");
    EXPECT_EQ(stored("screen", "height"), "600");
    EXPECT_EQ(stored("audio", "status"), "1");
    EXPECT_EQ(stored("audio", "frequency"), "44100");
    EXPECT_EQ(stored("audio", "sampling"), "32784");
    EXPECT_EQ(stored("general", "mtfriendly"), "1");
    // Everything the dialog built is gone again.
    EXPECT_EQ(setupWindow(), nullptr);
    EXPECT_EQ(panelNamed("Zov_Setup_Main_Panel"), nullptr);

    // The block exists now: OK starts at once.
    key(SDLK_O);
    // The script holds a single O, so if the question came up again nothing would answer it and
    // the run would not end.
    EXPECT_EQ(run(), 0);
}

TEST_F(SetupDialog, EveryOtherWayOutLeavesWithoutKeys) {
    const struct {
        const char* how;
        std::function<void()> leave;
        // The game gets the quit once the dialog is gone, as after a modal box.
        bool quitReachesGame;
    } cases[] = {
        {"key q", [this] { key(SDLK_Q); }, false},
        {"Exit button", [this] { click(313 + 36, 401 + 10); }, false},
        {"quit event", [this] { quit(); }, true},
        {"Yes to the question", [this] {
             // The block does not exist, so O asks first, and Y then leaves without saving. That
             // gives -1, the same as the plain exits.
             key(SDLK_O);
             key(SDLK_Y);
         }, false},
    };
    for (const auto& c : cases) {
        c.leave();
        vector<string> keys;
        // The list is filled beforehand to show that setup() empties it when the dialog is left,
        // and does not merely add nothing.
        keys.push_back("stale");
        EXPECT_EQ(run("", &keys), -1) << c.how;
        EXPECT_TRUE(keys.empty()) << c.how;
        SDL_Event next{};
        // The next update of the kit shows what is left for the game: a quit event is passed on,
        // while leaving by key, button or question leaves no quit behind.
        Main::instance().update(&next);
        EXPECT_EQ(next.type == SDL_EVENT_QUIT, c.quitReachesGame) << c.how;
        steps.clear();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    // None of the four exits has written a configuration.
    EXPECT_EQ(stored("general", "mtfriendly"), "(no block)");
}

// A held key repeats, and a repeat is no new press: a held O asks once whether to leave
// unsaved, a held S saves as one press does, and a Q held since before the dialog (the game's own key to
// quit) does not leave it. Each row then leaves by Q pressed anew.
TEST_F(SetupDialog, AHeldKeyActsOnceForItsPress) {
    enum Kind { PRESS, REPEAT, RELEASE };
    // The rows share one archive and their order matters: holding S saves the block, and from then
    // on O would start the game at once. The row that expects a question therefore comes first.
    const struct {
        const char* what;
        std::vector<std::pair<SDL_Keycode, Kind>> keys;
        size_t questions;
        // S saves as it goes down, and its Save button as it comes up.
        size_t saves;
    } rows[] = {
        {"O held past its question, answered No",
         {{SDLK_O, PRESS}, {SDLK_N, PRESS}, {SDLK_N, RELEASE}, {SDLK_O, REPEAT}, {SDLK_O, REPEAT}, {SDLK_O, RELEASE}},
         1,
         0},
        {"S held", {{SDLK_S, PRESS}, {SDLK_S, REPEAT}, {SDLK_S, REPEAT}, {SDLK_S, RELEASE}}, 0, 2},
        {"Q held since before the dialog", {{SDLK_Q, REPEAT}, {SDLK_Q, REPEAT}, {SDLK_Q, RELEASE}}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The boxes asked, by their panels' names, each a new one.
        std::set<std::string> questions;
        // Names are collected in a set, so a box seen on several frames counts once, while a
        // second box has a new name and adds to the count.
        const auto noteQuestion = [&questions] {
            GUIMgr& gui = Main::instance().guiMgr();
            Panel* front = gui.getPanel(gui.getPanelFocus());
            const std::string name = front ? front->getName().c_str() : "";
            if (name.rfind("messageBox", 0) == 0) questions.insert(name);
            return name.rfind("messageBox", 0) == 0;
        };
        // Unlike key(), this sends press, repeat and release one by one. A repeat is a key-down
        // event with its repeat flag set, as SDL sends it for a held key.
        const auto push = [](SDL_Keycode code, Kind kind) {
            SDL_Event event{};
            event.type = kind == RELEASE ? SDL_EVENT_KEY_UP : SDL_EVENT_KEY_DOWN;
            event.key.windowID = SDL_GetWindowID(setupWindow());
            event.key.key = code;
            event.key.scancode = SDL_GetScancodeFromKey(code, nullptr);
            event.key.down = kind != RELEASE;
            event.key.repeat = kind == REPEAT;
            SDL_PushEvent(&event);
        };
        for (const auto& [code, kind] : row.keys) {
            step([code, kind, noteQuestion, push] {
                // Looks before pushing, because a box opened by the previous key is in front by
                // now, and the coming key may close it.
                noteQuestion();
                push(code, kind);
            });
            wait(1);
        }
        wait(2);
        // A question asked again is answered, so that the dialog can still be left.
        step([noteQuestion, push] {
            if (!noteQuestion()) return;
            push(SDLK_N, PRESS);
            push(SDLK_N, RELEASE);
        });
        wait(2);
        bool stayed = false;
        // Runs only if the dialog is still open just before the final Q. The result -1 would not
        // show this, as leaving too early by the held Q gives -1 too.
        step([&stayed] { stayed = true; });
        key(SDLK_Q);
        // The dialog's own line for each save, which names the block after the archive.
        const auto saves = [this] {
            size_t count = 0;
            const std::string log = logText();
            // Counts the endings of the log lines that name the block, moving on one character
            // after each hit.
            for (size_t at = log.find("|game'.\n"); at != std::string::npos; at = log.find("|game'.\n", at + 1))
                ++count;
            return count;
        };
        // The log also holds the saves of earlier rows, so only the difference made by this run is
        // compared.
        const size_t savesBefore = saves();
        EXPECT_EQ(run(), -1);
        EXPECT_TRUE(stayed) << "left before the last Q";
        EXPECT_EQ(questions.size(), row.questions);
        EXPECT_EQ(saves() - savesBefore, row.saves);
        steps.clear();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
}

TEST_F(SetupDialog, ThePathFormMakesTheArchiveOrPassesItsErrorOn) {
    const std::string fresh = uniqueTempPath("fresh") + ".kdc";
    std::remove(fresh.c_str());
    key(SDLK_S);
    // Leaving by Q after S gives -1, but the archive and the block that S wrote remain.
    key(SDLK_Q);
    {
        RunningClock running;
        EXPECT_EQ(config().setup("game", fresh.c_str()), -1);
    }
    // Opened again for reading only, which proves that the archive reached the disk and was not
    // just held in memory.
    const int reopened = archives().load(fresh.c_str(), AOM_READONLY);
    ASSERT_GT(reopened, 0);
    EXPECT_TRUE(Main::instance().xmlMgr().exists(reopened, "game"));
    archives().close(reopened);
    std::remove(fresh.c_str());

    // Below a plain file no archive can be made.
    const std::string plainFile = uniqueTempPath("plain");
    // Opening for writing and closing at once makes an empty file, which then stands where the
    // path needs a directory.
    std::fclose(std::fopen(plainFile.c_str(), "w"));
    // The archive's own error is below -1, so a caller can tell it from a user who left the
    // dialog. No script is queued, as the dialog does not open.
    EXPECT_LT(config().setup("game", (plainFile + "/setup.kdc").c_str()), -1);
    std::remove(plainFile.c_str());
}

TEST_F(SetupDialog, SliderPositionsBecomeGainsInTenths) {
    // On a scale of 0 to 127 for gains up to 2, position 32 lies at about 0.504, and the expected
    // gain is 0.5. The ends must come out as exactly 0 and 2.
    const struct {
        int value;
        float gain;
    } cases[] = {{127, 2.0f}, {32, 0.5f}, {0, 0.0f}};
    for (const auto& c : cases) {
        // The dialog does not open on the audio section, so its tab has to be clicked before the
        // slider can be reached.
        click(kAudioTabX, kTabY);
        click(sliderX(c.value), kMasterSliderY);
        key(SDLK_Q);
        EXPECT_EQ(run(), -1);
        // Read from the manager's settings, since leaving by Q saves nothing. That also means no
        // row finds a stored gain of the one before.
        EXPECT_FLOAT_EQ(setupMgr().settings.gains[0], c.gain) << c.value;
    }
}

TEST_F(SetupDialog, AudioBoxSwitchesTheAudioWidgets) {
    std::vector<int> enabledAfter[2];
    // A widget counts as enabled if its status is GS_SHOWN. This has to run as a step, as the
    // panel is gone once the dialog has closed.
    const auto record = [&](std::vector<int>& out) {
        Panel* audio = panelNamed("Zov_Setup_Audio_Panel");
        for (int id : kAudioWidgets)
            if (audio->getWidgetByID(id)->status() == GS_SHOWN) out.push_back(id);
    };
    click(kAudioTabX, kTabY);
    // Audio is on by default, so this first click switches it off, and the same click below
    // switches it on again.
    click(kSectionX + 100 + 6, kSectionY + 11 + 6);
    step([&] { record(enabledAfter[0]); });
    click(kSectionX + 100 + 6, kSectionY + 11 + 6);
    step([&] { record(enabledAfter[1]); });
    key(SDLK_Q);
    EXPECT_EQ(run(), -1);
    // The custom volume stays hidden.
    EXPECT_TRUE(enabledAfter[0].empty());
    EXPECT_EQ(enabledAfter[1].size(), std::size(kAudioWidgets) - 1);
    EXPECT_EQ(setupMgr().settings.audioEnabled, 1);
}

TEST_F(SetupDialog, StoredBlockIsShownAndKeptWhereTheDialogHasNoWidget) {
    storeBlock("game", R"(<zov_config version="10">
        <general mtfriendly="7"/>
        <video><screen name="default" title="Quest" driver="2" mode="1" width="1280" height="720" position_x="5" position_y="6"/></video>
        <audio status="0" frequency="48000" sampling="33056" mode="3" master_volume="0.5"/>
    </zov_config>)");
    // The ids include boxes that must stay unticked, such as 12289 and 16385, so a dialog that
    // ignored the block and showed its defaults would fail. The result is in the order the loops
    // try them, video before audio.
    std::vector<int> ticked;
    int masterSlider = -1;
    step([&] {
        Panel* video = panelNamed("Zov_Setup_Video_Panel");
        Panel* audio = panelNamed("Zov_Setup_Audio_Panel");
        for (int id : {12289, 12290, 12304, 12305, 12310, 12312})
            if (video->getCheckBox(id)->isChecked()) ticked.push_back(id);
        for (int id : {16385, 16391, 16388, 16393})
            if (audio->getCheckBox(id)->isChecked()) ticked.push_back(id);
        // The stored gain 0.5 is a quarter of 2, and a quarter of 127 is 31.75, shown as 32. The
        // slider keeps this value although it is disabled.
        masterSlider = audio->getSlider(16401)->getValue();
        EXPECT_EQ(audio->getSlider(16401)->status(), GS_NONE);  // audio is off
    });
    key(SDLK_S);
    key(SDLK_O);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ticked, (std::vector<int>{12290, 12305, 12312, 16391, 16388, 16393}));
    EXPECT_EQ(masterSlider, 32);
    // Written back in place, with what the dialog does not show kept.
    EXPECT_EQ(stored("screen", "title"), "Quest");
    EXPECT_EQ(stored("screen", "position_x"), "5");
    EXPECT_EQ(stored("screen", "width"), "1280");
    EXPECT_EQ(stored("general", "mtfriendly"), "7");
    EXPECT_EQ(stored("audio", "status"), "0");
    EXPECT_EQ(stored("audio", "mode"), "3");
}

TEST_F(SetupDialog, ReadmeAndWebsiteOpenTheirActions) {
    // The replacement opener is a plain function pointer and its lambda cannot capture, so the
    // list has to be static. It is cleared because it would outlive one run of the test.
    static std::vector<std::string> opened;
    opened.clear();
    // Takes the place of the real opener, so that the test notes what would be opened without
    // starting a browser or a viewer.
    const UrlOpen previous = setUrlOpen([](const char* url) {
        opened.push_back(url);
        return true;
    });
    click(kSectionX + 73 + 36, kSectionY + 166 + 10);
    click(kSectionX + 223 + 36, kSectionY + 166 + 10);
    key(SDLK_Q);
    EXPECT_EQ(run(), -1);
    // The old opener is put back before the first ASSERT, which could end the test early and leave
    // the replacement in use.
    setUrlOpen(previous);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "readme.txt");
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u);
}

TEST_F(SetupDialog, SliderLabelEndsWhereItsSliderBegins) {
    int labelEnd = 0;
    step([&] {
        WidgetLabel* label = panelNamed("Zov_Setup_Audio_Panel")->getLabel(16402);
        // Position plus width is the label's right edge. It must be 100, the x at which the
        // sliders start within the section, so that text and slider neither overlap nor leave a
        // gap.
        labelEnd = label->getX() + label->getWidth();
    });
    key(SDLK_Q);
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(labelEnd, 100);
}

TEST_F(SetupDialog, CustomLayoutCountsWhatItChanges) {
    // The root element decides whether a layout is used at all: under another root even its check
    // box is passed over, without the complaint about its key. The last row stores nothing and
    // asks for a name that is not in the archive.
    const struct {
        const char* name;
        const char* layout;
        const char* logged;
    } cases[] = {
        {"look", R"(<zov_setup title="Setup"/>)", "applied 1 modifications and added 0 custom checkboxes"},
        {"other", R"(<other title="Mine"><general><checkbox key="bad key"/></general></other>)",
         "does not have any modifications (wrong format?)"},
        {"", nullptr, "custom setup 'missing' from '"},
    };
    for (const auto& c : cases) {
        if (c.layout) storeBlock(c.name, c.layout);
        key(SDLK_Q);
        EXPECT_EQ(run(c.layout ? c.name : "missing"), -1) << c.logged;
        // The log keeps growing from row to row, but the three texts differ, so an earlier row
        // cannot satisfy a later check.
        EXPECT_NE(logText().find(c.logged), std::string::npos) << c.logged;
    }
}

TEST_F(SetupDialog, MissingCustomResourcesFallBackAndADisabledTabBuildsNoPanel) {
    storeBlock("look", R"(<zov_setup cursor="nope" font="nope">
        <main><wgTabsVideo state="0"/></main>
        <video><wgRendererOpenGL name="nope"/></video>
    </zov_setup>)");
    // Both start as the opposite of what is expected, so the test fails if the step never runs.
    bool videoPanel = true;
    eGeneralStatus videoTab = GS_SHOWN;
    step([&] {
        videoPanel = panelNamed("Zov_Setup_Video_Panel") != nullptr;
        // The tab itself still exists and is only disabled; it is just the panel behind it that is
        // not built.
        videoTab = panelNamed("Zov_Setup_Main_Panel")->getCheckBox(4097)->status();
    });
    key(SDLK_Q);
    EXPECT_EQ(run("look"), -1);
    EXPECT_FALSE(videoPanel);
    EXPECT_EQ(videoTab, GS_NONE);
    const std::string log = logText();
    // The four are the cursor, the font, the tab's state and the renderer's name. They count as
    // applied even though the cursor and font cannot be loaded and the renderer's panel is not
    // built.
    EXPECT_NE(log.find("applied 4 modifications and added 0 custom checkboxes"), std::string::npos);
    EXPECT_NE(log.find("could not load custom setup cursor 'nope'"), std::string::npos);
    EXPECT_NE(log.find("could not load custom setup font 'nope'"), std::string::npos);
}

TEST_F(SetupDialog, CustomCheckBoxesWithValidKeysAreShownSavedAndHandedBack) {
    storeBlock("look", R"(<zov_setup>
        <general>
            <checkbox key="bad key" state="1" x="43" y="200" text="x"/>
            <checkbox key="fullHD_textures" state="1" x="43" y="200" text="   Sharp textures" value="1"/>
            <checkbox key="fullHD_textures" state="1" x="43" y="220" text="again"/>
            <checkbox key="hints" state="4" x="43" y="240" text="   Hints"/>
        </general>
        <audio><wgVolumeMusic value="0.5"/></audio>
    </zov_setup>)");
    std::vector<int> boxes;
    eGeneralStatus hints = GS_SHOWN;
    step([&] {
        Panel* general = panelNamed("Zov_Setup_General_Panel");
        // Accepted boxes are numbered from 20480. Four ids are tried for the four in the layout,
        // and finding just 20480 and 20481 shows that the refused ones took no number.
        for (int id = 20480; id < 20484; ++id)
            if (general->getCheckBox(id)) boxes.push_back(id);
        hints = general->getCheckBox(20481)->status();
    });
    key(SDLK_S);
    key(SDLK_O);
    vector<string> keys;
    EXPECT_EQ(run("look", &keys), 0);
    EXPECT_EQ(boxes, (std::vector<int>{20480, 20481}));
    EXPECT_EQ(hints, GS_NONE);  // state 4 is read as 0: shown but disabled
    // "hints" is shown but not handed back, so the game receives the one key that is both usable
    // and ticked.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(std::string(keys[0].c_str()), "fullHD_textures");
    EXPECT_NE(logText().find("invalid key 'bad key'"), std::string::npos);
    EXPECT_NE(logText().find("key 'fullHD_textures' is duplicated"), std::string::npos);
    EXPECT_NE(logText().find("checkbox 'hints' has invalid state, using 0"), std::string::npos);
    // The fraction of a custom gain survives the merge.
    EXPECT_FLOAT_EQ(setupMgr().settings.gains[1], 0.5f);
    // Only boxes the user can use are saved with the configuration.
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.load(archiveId, "game");
    ASSERT_GT(id, 0);
    XML& document = *documents.get(id);
    ASSERT_TRUE(document.nodePointTo(3, "zov_config", "general", "checkbox"));
    EXPECT_EQ(std::string(document.getAttributeString("key", "").c_str()), "fullHD_textures");
    EXPECT_EQ(document.getAttributeInt("value", -1), 1);
    // No second check box follows, so the disabled "hints" was left out of the saved block.
    EXPECT_FALSE(document.nodeNext());
    documents.close(id);
}

}  // namespace
