// The built EditorZov on its own Xvfb scrolls a long block list with its scroll bar as a hand
// does: a click in the track turns one page, and the thumb dragged with real pointer motion, at
// a hand's pace and at ten times that, takes the list to either end. The Files tab shows which
// block a row holds: every file is one line of text but three, whose texts run 5, 15 and 30
// lines down the view.
#include "editor_program_fixture.h"

namespace {

// The Files tab's block list, 11 rows of 13 pixels from y 60, and its scroll bar beside it,
// whose track runs from y 75 to 195 between its step buttons; the thumb is 10 pixels long.
constexpr int ROW_X = 60, FIRST_ROW = 67, LAST_ROW = 197;
constexpr int BAR_X = 182, TRACK_TOP = 75, TRACK = 110, THUMB = 10, LAST_VALUE = 59;
// The names in the list, clear of the pointer's tooltips, where a scroll shows.
constexpr SDL_Rect kListNames{12, 62, 50, 146};

class BlockListScrollProgram : public EditorProgram {
protected:
    static constexpr int kFiles = 70;

    // file00 to file69, one line each but file00 (5 lines), file11 (15) and file69 (30).
    std::string makeFilesArchive() {
        std::vector<TextBlock> blocks;
        for (int index = 0; index < kFiles; ++index) {
            const int lines = index == 0 ? 5 : index == 11 ? 15 : index == 69 ? 30 : 1;
            std::string text;
            for (int line = 0; line < lines; ++line) text += "MMMMMMMMMMMMMMMMMMMM\r\n";
            char name[16];
            std::snprintf(name, sizeof name, "file%02d", index);
            blocks.push_back({name, "ZOV_FILE", text});
        }
        return archiveOfTexts(uniqueTempPath("scroll") + ".kdc", blocks);
    }

    // Dark pixels (the text's black) in a band of the Files tab's view.
    static int darkIn(SDL_Surface* shot, int top, int bottom) {
        int dark = 0;
        for (int py = top; py < bottom; ++py)
            for (int px = 208; px < 600; ++px) {
                const SDL_Color c = at(shot, px, py);
                dark += c.r < 80 && c.g < 80 && c.b < 80;
            }
        return dark;
    }
    // How far down the view the shown text runs: 5 lines reach the first band, 15 the second,
    // 30 the third.
    static int linesShown(SDL_Surface* shot) {
        if (darkIn(shot, 46, 60) < 100) return 0;
        if (darkIn(shot, 320, 420) > 100) return 30;
        if (darkIn(shot, 150, 230) > 100) return 15;
        if (darkIn(shot, 90, 120) > 100) return 5;
        return 1;
    }
    // Clicks the list's row at `rowY` and waits until the view shows a text of `lines` lines.
    bool rowShows(const std::string& window, int rowY, int lines) {
        click(window, ROW_X, rowY);
        return waitForScreen(window, [lines](SDL_Surface* shot) { return linesShown(shot) == lines; });
    }

    // The thumb's middle while the bar holds `value`.
    static int thumbMiddle(int value) { return TRACK_TOP + value * TRACK / LAST_VALUE + THUMB / 2; }

    // The thumb, at `value`, taken and dragged with real pointer motion to `toY` at `pace`
    // pixels a second, in steps of a hundredth of a second; true once the list has moved and
    // stands still.
    bool dragThumb(const std::string& window, int value, int toY, int pace) {
        const int fromY = thumbMiddle(value);
        run(x("xdotool mousemove --window " + window + " " + std::to_string(BAR_X) + " " + std::to_string(fromY)));
        waitUntilStill(window, kFlickerPixels);
        SDL_Surface* before = screenshot(window);
        const int step = std::max(pace / 100, 1) * (toY > fromY ? 1 : -1);
        std::string drag = "xdotool mousedown 1 sleep 0.3";
        for (int y = fromY + step; step > 0 ? y < toY : y > toY; y += step)
            drag += " mousemove --window " + window + " " + std::to_string(BAR_X) + " " + std::to_string(y) + " sleep 0.01";
        drag += " mousemove --window " + window + " " + std::to_string(BAR_X) + " " + std::to_string(toY) +
                " sleep 0.3 mouseup 1";
        run(x(drag));
        const bool moved = waitForSettledChange(window, before, kListNames, 100);
        SDL_DestroySurface(before);
        return moved;
    }
};

TEST_F(BlockListScrollProgram, TheTrackTurnsPagesAndTheThumbTakesTheListToItsEndsAtAnyPace) {
    const std::string window = showEditor({makeFilesArchive()});
    ASSERT_FALSE(window.empty());
    click(window, tabX(TAB_FILES), MENU_Y);
    ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* pixels) { return grey(at(pixels, 1390, 998), 128); }))
        << "the Files tab did not come up";
    ASSERT_TRUE(rowShows(window, FIRST_ROW, 5)) << "the list does not start with file00";

    // A click in the track below the thumb turns one page of 11 rows: file11 comes first.
    ASSERT_TRUE(clickAndWait(window, BAR_X, 150, kListNames, 100)) << "the click in the track moved nothing";
    EXPECT_TRUE(rowShows(window, FIRST_ROW, 15)) << "the first row after a page is not file11";

    // Dragged at a hand's pace past the end of the track: the last row is the last file.
    ASSERT_TRUE(dragThumb(window, 11, 240, 300));
    EXPECT_TRUE(rowShows(window, LAST_ROW, 30)) << "at 300 px/s the list did not reach its last row";

    // At ten times that, back above the track's start, and down past its end again.
    ASSERT_TRUE(dragThumb(window, LAST_VALUE, 20, 3000));
    EXPECT_TRUE(rowShows(window, FIRST_ROW, 5)) << "at 3,000 px/s the list did not come back to its first row";
    ASSERT_TRUE(dragThumb(window, 0, 240, 3000));
    EXPECT_TRUE(rowShows(window, LAST_ROW, 30)) << "at 3,000 px/s the list did not reach its last row";

    // A click in the track above the thumb turns a page back: 48 to 58 are shown, so the last
    // row is one of the one-line files.
    ASSERT_TRUE(clickAndWait(window, BAR_X, 100, kListNames, 100)) << "the click in the track moved nothing";
    EXPECT_TRUE(rowShows(window, LAST_ROW, 1)) << "a page back left the last file in view";

    EXPECT_EQ(quitEditor(window), 0);
}

}  // namespace
