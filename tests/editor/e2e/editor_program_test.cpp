// The built EditorZov on a real X server of its own (Xvfb): it opens a KDC file made by the
// kit, draws its window, switches tabs on a real click, asks before quitting with the archive
// open and ends with status 0; a file that is neither KDC nor XML ends it with -4.
#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST_F(EditorProgram, OpensAKdcSwitchesTabsOnAClickAndQuitsAfterTheCloseQuestion) {
    const std::string archive = makeArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty()) << "the editor's window never showed the open archive";
    SDL_Surface* before = firstFrame(window);
    ASSERT_NE(before, nullptr) << "no frame was drawn";
    EXPECT_EQ(before->w, 1400);
    EXPECT_EQ(before->h, 1000);

    // The Images tab's view: the checkerboard right of the tab panel, 16-pixel squares in
    // light grey and white counted from the view's corner at (200, 40).
    for (const auto& [px, py] : {std::pair{600, 400}, std::pair{616, 400}, std::pair{1000, 808}, std::pair{1008, 824}}) {
        const bool greySquare = ((px - 200) / 16 + (py - 40) / 16) % 2 == 0;
        EXPECT_TRUE(grey(at(before, px, py), greySquare ? 0xC0 : 0xFF)) << px << "," << py;
    }
    EXPECT_TRUE(grey(at(before, 3, 20), 225));

    // A real click on the Cursors tab box (the second, at x 366) changes the tab panel.
    // The editor sees the pointer arrive before the button goes down and up, as with a hand.
    run(x("xdotool mousemove --window " + window + " 405 20 sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    SDL_Surface* after = nullptr;
    int changed = 0;
    for (int i = 0; i < 50 && changed == 0; ++i) {
        std::this_thread::sleep_for(100ms);
        SDL_DestroySurface(after);
        after = screenshot(window);
        if (!after) continue;
        for (int py = 40; py < 70; ++py)
            for (int px = 0; px < 200; ++px) {
                const SDL_Color a = at(before, px, py), b = at(after, px, py);
                changed += a.r != b.r || a.g != b.g || a.b != b.b;
            }
    }
    EXPECT_GT(changed, 0) << "the tab panel's title did not change";
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);

    // Closing with the archive open asks first; Yes (its shortcut y) lets the editor end.
    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
    const std::string log = programDirectory + "/EditorZov.log";
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[EditorZov] Resolution set to 1400x1000."), std::string::npos) << log;
}

TEST_F(EditorProgram, AFileThatIsNeitherKdcNorXmlEndsWithMinusFourAfterItsBox) {
    const std::string notes = uniqueTempPath("notes") + ".txt";
    std::ofstream(notes) << "not an archive\n";
    startEditor({notes});
    const std::string window = waitForWindow("");
    ASSERT_FALSE(window.empty());
    const int status = waitForExit(editor, 20s, [&] {
        run(x("xdotool windowfocus " + window + " 2>/dev/null"));
        run(x("xdotool key --clearmodifiers o 2>/dev/null"));
    });
    editor = -1;
    EXPECT_EQ(status, 252);
}

}  // namespace
