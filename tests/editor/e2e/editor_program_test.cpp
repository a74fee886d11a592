// The built EditorZov on a real X server of its own (Xvfb): it opens a KDC file made by the
// kit, draws its window, switches tabs on a real click, asks before quitting with the archive
// open and ends with status 0; a file that is neither KDC nor XML ends it with -4.
#include "editor_program_fixture.h"

namespace {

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

    // A real click on the Cursors tab box (the second) changes the tab panel.
    click(window, tabX(TAB_CURSORS), MENU_Y);
    const SDL_Rect title{0, 40, 200, 30};
    EXPECT_TRUE(waitForScreen(window, [&](SDL_Surface* after) { return changedPixels(before, after, title) > 0; }))
        << "the tab panel's title did not change";
    SDL_DestroySurface(before);

    // Closing with the archive open asks first; Yes (its shortcut y) lets the editor end.
    EXPECT_EQ(quitEditor(window), 0);
    EXPECT_NE(editorLogText().find("[EditorZov] Resolution set to 1400x1000."), std::string::npos) << editorLogText();
}

TEST_F(EditorProgram, AFileThatIsNeitherKdcNorXmlEndsWithMinusFourAfterItsBox) {
    const std::string notes = uniqueTempPath("notes") + ".txt";
    std::ofstream(notes) << "not an archive\n";
    startEditor({notes});
    const std::string window = waitForWindow("");
    ASSERT_FALSE(window.empty());
    const int status = waitForExit(editor, kEventLimit, [&] { key(window, "o"); });
    editor = -1;
    EXPECT_EQ(status, 252);
}

}  // namespace
