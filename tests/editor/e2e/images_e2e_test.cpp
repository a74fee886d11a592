// The built EditorZov on its own Xvfb: a real click on an image's entry in the Images tab's
// list shows the picture in the middle of the preview, and the Sprites tab's preview shows a
// sprite's first frame and, once Play is pressed, the next one after the frame's time.
#include <Kestrova/Sprite.h>

#include "editor_program_fixture.h"

namespace {

// A suite of its own: each file's copy of the fixture is a type of its own.
class ImagesProgram : public EditorProgram {
protected:
    // A KDC file with one sprite "walker": one animation of four 16 x 16 frames, red, lime,
    // blue and yellow, each shown for 500 ms.
    std::string makeSpriteArchive() {
        const std::string path = uniqueTempPath("sprite") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        SDL_Surface* sheet = SDL_CreateSurface(64, 16, SDL_PIXELFORMAT_ARGB8888);
        const Uint32 colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
        for (int frame = 0; frame < 4; ++frame) {
            const SDL_Rect cell{frame * 16, 0, 16, 16};
            SDL_FillSurfaceRect(sheet, &cell, colours[frame]);
        }
        const int image = kit.imageMgr().loadFromSurface(sheet, "walkerSheet");
        SDL_DestroySurface(sheet);
        const int sprite = kit.spriteMgr().create("walker");
        Kestrova::Sprite* walker = kit.spriteMgr().get(sprite);
        EXPECT_EQ(walker->assignImage(image, 1), 0);
        EXPECT_TRUE(walker->setOffset(16, 16));
        EXPECT_TRUE(walker->setFrameTimeIndex(0, -1, 500));
        EXPECT_EQ(walker->save(archive, ""), 0);
        kit.spriteMgr().close(sprite);
        kit.archiveMgr().close(archive);
        return path;
    }
    void click(const std::string& window, int px, int py) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) +
              " sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    }
    // Screenshots until the pixel shows the colour; false when it never does within the time.
    bool waitForColour(const std::string& window, int px, int py, SDL_Color colour) {
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(100ms);
            SDL_Surface* shot = screenshot(window);
            if (!shot) continue;
            const SDL_Color c = at(shot, px, py);
            SDL_DestroySurface(shot);
            if (c.r == colour.r && c.g == colour.g && c.b == colour.b) return true;
        }
        return false;
    }
};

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

TEST_F(ImagesProgram, TheSpritePreviewShowsTheFirstFrameThenTheNextAfterItsTime) {
    const std::string archive = makeSpriteArchive();
    startEditor({archive});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty());
    SDL_Surface* first = firstFrame(window);
    ASSERT_NE(first, nullptr);
    SDL_DestroySurface(first);

    // The Sprites tab (the fourth box, from x 526), its list's first row, then its Preview box
    // at the foot of its panel.
    click(window, 565, 20);
    std::this_thread::sleep_for(300ms);
    click(window, 60, 66);
    std::this_thread::sleep_for(300ms);
    click(window, 100, 972);
    // The preview panel stands 210 from the left and 10 above the bottom (690..990); its canvas
    // starts at (220, 722) and the frame's top left lies on the anchor (160, 113) of it.
    EXPECT_TRUE(waitForColour(window, 388, 843, SDL_Color{255, 0, 0, 255})) << "the first frame never showed";
    // Play, 36 left of the panel's middle and 8 above its foot.
    click(window, 344, 968);
    EXPECT_TRUE(waitForColour(window, 388, 843, SDL_Color{0, 255, 0, 255})) << "the next frame never showed";
}

}  // namespace
