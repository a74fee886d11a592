// The built EditorZov on its own Xvfb (a 1600x1200 display): unsaved changes hold a tab switch
// and a quit that comes while the Tools panel is open until the user says, an import without
// any dialog program says so in a box, and a window asked for beyond the display gets the
// default size.
#include "editor_program_fixture.h"

namespace {

// The Images tab's Import button, the menu's Tools button, a tab's Save button, and the tab
// panel's title.
constexpr int IMPORT_X = 26, IMPORT_Y = 296;
constexpr int TOOLS_X = 180;
constexpr int SAVE_X = 100, SAVE_Y = 229;
constexpr SDL_Rect TAB_TITLE{0, 40, 200, 30};
// The preview right of the tab panel, where the chosen and the imported pictures show.
constexpr SDL_Rect PREVIEW{200, 40, 1200, 960};
// Where a message box shows: the middle of the window.
constexpr SDL_Rect MIDDLE{500, 400, 400, 200};

class ShellProgram : public EditorProgram {
protected:
    void SetUp() override {
        if (output("command -v xdotool").empty() || output("command -v import").empty())
            GTEST_SKIP() << "xdotool and ImageMagick's import drive and read the window";
        EditorProgram::SetUp();
        scratch = uniqueTempPath("shell");
        std::filesystem::create_directories(scratch);
    }
    void TearDown() override {
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
        EditorProgram::TearDown();
    }

    // True once a screenshot differs from `before` in `area` by `changed` (or, with
    // changed false, equals it there).
    bool waitForArea(const std::string& window, SDL_Surface* before, const SDL_Rect& area, bool changed) {
        return waitForScreen(window,
                             [&](SDL_Surface* now) { return (changedPixels(before, now, area, 2) > 0) == changed; });
    }

    std::string scratch;
};

TEST_F(ShellProgram, ATabSwitchOverAnUnsavedImportAsksAndNoKeepsTheTab) {
    const std::string picture = scratch + "/picture.bmp";
    SDL_Surface* surface = SDL_CreateSurface(40, 30, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillSurfaceRect(surface, nullptr, 0xFFC03020);
    ASSERT_TRUE(SDL_SaveBMP(surface, picture.c_str()));
    SDL_DestroySurface(surface);

    const std::string window = showEditor({makeArchive()}, fileDialogsAnswering(picture));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PREVIEW)) << "the image never showed";
    ASSERT_TRUE(clickAndWait(window, IMPORT_X, IMPORT_Y, PREVIEW)) << "the imported picture never showed";
    SDL_Surface* images = screenshot(window);
    ASSERT_NE(images, nullptr);

    click(window, tabX(TAB_AUDIO), MENU_Y);
    EXPECT_TRUE(waitForArea(window, images, MIDDLE, true)) << "no question showed";
    key(window, "n");
    EXPECT_TRUE(waitForArea(window, images, MIDDLE, false)) << "the question stayed";
    SDL_Surface* after = screenshot(window);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(changedPixels(images, after, TAB_TITLE), 0) << "the tab changed although the user went back";
    SDL_DestroySurface(after);

    click(window, tabX(TAB_AUDIO), MENU_Y);
    EXPECT_TRUE(waitForArea(window, images, MIDDLE, true)) << "no question showed the second time";
    key(window, "y");
    EXPECT_TRUE(waitForArea(window, images, TAB_TITLE, true)) << "Yes did not switch to the Audio tab";
    SDL_DestroySurface(images);
    EXPECT_EQ(quitEditor(window), 0);
}

// A quit while the Tools panel was open used to end the editor at once, dropping the Files
// tab's typed text and leaving the lock file. Now the panel goes, the unsaved changes question
// comes, No keeps the editor and the text (which Save then stores), and Yes ends it cleanly.
TEST_F(ShellProgram, AQuitWhileTheToolsPanelIsOpenAsksAndNoKeepsTheTypedText) {
    const std::string archive = archiveOfTexts(scratch + "/notes.kdc", {{"notes.txt", "ZOV_FILE", "hello"}});
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_FILES), MENU_Y, TAB_TITLE)) << "the Files tab never showed";
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, PREVIEW)) << "the file's text never showed";
    click(window, 600, 52);
    key(window, "End");
    SDL_Surface* typing = screenshot(window);
    ASSERT_NE(typing, nullptr);
    run(x("xdotool type --delay 50 ' edited' 2>/dev/null"));
    EXPECT_TRUE(waitForArea(window, typing, PREVIEW, true)) << "the typed text never showed";
    SDL_DestroySurface(typing);
    ASSERT_TRUE(clickAndWait(window, TOOLS_X, MENU_Y, kBoxMiddle)) << "the Tools panel never showed";

    SDL_Surface* tools = screenshot(window);
    ASSERT_NE(tools, nullptr);
    kill(editor, SIGTERM);
    // A window that goes while it is taken holds the screenshot up, so the end is looked for
    // on both sides of it.
    bool ended = false;
    auto reaped = [&] {
        int status = 0;
        return ended = ended || reapTestProcess(editor, status, false);
    };
    const bool asked = waitUntil(
        [&] {
            if (reaped()) return true;
            SDL_Surface* now = screenshot(window);
            const bool changed = now && changedPixels(tools, now, kBoxMiddle) > 1000;
            SDL_DestroySurface(now);
            return reaped() || changed;
        },
        kEventLimit);
    SDL_DestroySurface(tools);
    if (ended) editor = -1;
    ASSERT_FALSE(ended) << "the quit ended the editor without asking";
    ASSERT_TRUE(asked) << "the Tools panel stayed and nothing asked";
    ASSERT_TRUE(answerBox(window, "n")) << "No did not close the question";

    SDL_Surface* beforeSave = screenshot(window);
    ASSERT_NE(beforeSave, nullptr);
    click(window, SAVE_X, SAVE_Y);
    EXPECT_TRUE(waitForArea(window, beforeSave, kNoteCorner, true)) << "Save showed no notice";
    SDL_DestroySurface(beforeSave);
    EXPECT_EQ(quitEditor(window), 0);
    EXPECT_FALSE(std::filesystem::exists(archive + ".lock"));
    EXPECT_EQ(storedBlock(archive, "notes.txt", "ZOV_FILE"), "hello edited");
}

TEST_F(ShellProgram, AnImportWithoutAnyDialogProgramShowsABoxThatSaysSo) {
    // A PATH of the test's own with no dialog program in it, and no desktop portal asked.
    std::filesystem::create_directories(scratch + "/bin");
    const std::string window =
        showEditor({makeArchive()}, {"PATH=" + scratch + "/bin", "SDL_FILE_DIALOG_DRIVER=zenity"});
    ASSERT_FALSE(window.empty());
    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);
    click(window, IMPORT_X, IMPORT_Y);
    EXPECT_TRUE(waitForArea(window, before, MIDDLE, true)) << "no box showed";
    EXPECT_TRUE(waitUntil(
        [&] {
            return editorLogText().find("No file dialog program was found: install zenity or a desktop portal.") !=
                   std::string::npos;
        },
        kEventLimit))
        << editorLogText();
    key(window, "o");
    EXPECT_TRUE(waitForArea(window, before, MIDDLE, false)) << "OK did not close the box";
    SDL_DestroySurface(before);
    EXPECT_EQ(quitEditor(window), 0);
}

TEST_F(ShellProgram, AResolutionBeyondTheDisplayGivesTheDefaultWindow) {
    const std::string window = showEditor({"-resolution:1700x1300"}, {}, "EditorZov v0.80.0");
    ASSERT_FALSE(window.empty());
    SDL_Surface* frame = screenshot(window);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 1400);
    EXPECT_EQ(frame->h, 1000);
    SDL_DestroySurface(frame);
    EXPECT_NE(editorLogText().find("[EditorZov] Resolution set to 1400x1000."), std::string::npos) << editorLogText();
    EXPECT_EQ(quitEditor(window), 0);
}

}  // namespace
