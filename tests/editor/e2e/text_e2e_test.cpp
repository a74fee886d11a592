// The built EditorZov on its own Xvfb shows a text file of the archive: a real click on the
// Files tab and then on the file's list entry draws the file's lines in the tab's text view.
#include "editor_program_fixture.h"

namespace {

class TextTabProgram : public EditorProgram {
protected:
    // Dark pixels (the editor font's black) in the first lines of the text view.
    static int darkPixelsInTextView(SDL_Surface* pixels) {
        int dark = 0;
        for (int py = 46; py < 100; ++py)
            for (int px = 208; px < 900; ++px) {
                const SDL_Color colour = at(pixels, px, py);
                dark += colour.r < 80 && colour.g < 80 && colour.b < 80;
            }
        return dark;
    }
    // A KDC file with one text file block, written by the kit.
    std::string makeTextArchive() {
        std::string text;
        for (int line = 1; line <= 40; ++line)
            text += "Line " + std::to_string(line) + ": MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\r\n";
        return archiveOfTexts(uniqueTempPath("text") + ".kdc", {{"notes.txt", "ZOV_FILE", text}});
    }
};

TEST_F(TextTabProgram, TheFilesTabShowsTheTextOfTheSelectedFile) {
    const std::string window = showEditor({makeTextArchive()});
    ASSERT_FALSE(window.empty());

    // The Files tab's view is the grey of the text tabs.
    click(window, tabX(TAB_FILES), MENU_Y);
    SDL_Surface* filesTab = screenshotWhen(window, [](SDL_Surface* pixels) { return grey(at(pixels, 1390, 998), 128); });
    ASSERT_NE(filesTab, nullptr) << "the Files tab did not come up";
    const int emptyView = darkPixelsInTextView(filesTab);
    SDL_DestroySurface(filesTab);

    // The list's first entry, 10 pixels into the tab panel and just below its title.
    click(window, FIRST_ROW_X, FIRST_ROW_Y);
    SDL_Surface* shown = screenshotWhen(window, [&](SDL_Surface* pixels) {
        return darkPixelsInTextView(pixels) > emptyView + 500;
    });
    EXPECT_NE(shown, nullptr) << "the file's text was not drawn in the view";
    SDL_DestroySurface(shown);

    // Unchanged text leaves nothing to save: the close question is the archive's alone.
    EXPECT_EQ(quitEditor(window), 0);
}

}  // namespace
