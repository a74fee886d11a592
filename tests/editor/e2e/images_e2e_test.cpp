// The built EditorZov on its own Xvfb with an archive of one 8 x 8 image: a real click on the
// image's entry in the Images tab's list shows the picture in the middle of the preview.
#include "editor_program_fixture.h"

namespace {

// A suite of its own: each file's copy of the fixture is a type of its own.
class ImagesProgram : public EditorProgram {};

TEST_F(ImagesProgram, ClickingAnImageInTheListShowsItInThePreview) {
    const std::string archive = makeArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* before = firstFrame(window);
    ASSERT_NE(before, nullptr);
    SDL_DestroySurface(before);

    // The list's first row lies at the top of the list, 20 below the tab panel's top at 40.
    run(x("xdotool mousemove --window " + window + " 60 66 sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    // The 8 x 8 image is centred in the preview area (1200 x 960 from (200, 40)): (796, 516).
    bool shown = false;
    SDL_Surface* after = nullptr;
    for (int i = 0; i < 50 && !shown; ++i) {
        std::this_thread::sleep_for(100ms);
        SDL_DestroySurface(after);
        after = screenshot(window);
        if (!after) continue;
        shown = true;
        for (const auto& [px, py] : {std::pair{796, 516}, std::pair{800, 520}, std::pair{803, 523}}) {
            const SDL_Color c = at(after, px, py);
            shown = shown && c.r == 0x20 && c.g == 0x80 && c.b == 0xC0;
        }
    }
    EXPECT_TRUE(shown) << "the picture never appeared in the preview";
    if (after) {
        // Around it the checkerboard stays.
        for (const auto& [px, py] : {std::pair{795, 520}, std::pair{804, 520}, std::pair{800, 515}}) {
            const SDL_Color c = at(after, px, py);
            EXPECT_TRUE(grey(c, 0xC0) || grey(c, 0xFF)) << px << "," << py;
        }
    }
    SDL_DestroySurface(after);

    // Viewing changed nothing: the editor ends at its close question without asking to save.
    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
}

}  // namespace
