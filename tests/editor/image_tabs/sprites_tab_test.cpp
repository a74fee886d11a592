// The Sprites tab on a sheet of 4 x 3 cells of 16 pixels: every animation setting survives a
// save and a reload, a hot spot outside the cell is refused and changes nothing, and the grid
// outlines every cell with the current row and frame over it.
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>

#include <algorithm>

#include "image_tabs_fixture.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/packed_position.h"

using namespace Kestrova;

namespace {

// Drives the sprite tab through its handlers and its widgets, then reads the outcome back from the
// fields, the archive, the screen pixels or a sprite loaded anew. Tests that need a current sprite
// call importSheet first, since sprite() looks up whatever handle the tab holds at that moment.
// Setters write several fields and then send one action, which makes the tab take them together.
// Tests of stored data save, send New so that the tab lets go of its sprite, and only then select
// or load by name, so the values come from the archive and not from leftover fields.
class SpritesTab : public ImageTabsTest {
protected:
    CtrlSprites& sprites() { return tab<CtrlSprites>(); }
    Sprite* sprite() { return kit().spriteMgr().get(sprites().getItemHandle()); }

    // A sheet of 64 x 48 cut into 16 x 16 frames: three animations of four frames, white, or
    // with the frames of every row red, lime, blue and yellow.
    void importSheet(const char* name, bool coloured = false) {
        // The sheet always goes to the same path in the test's directory, so a second importSheet
        // in one test overwrites the first picture. That does no harm to a sprite already saved.
        const std::string path = directory + "/sheet.png";
        // The coloured sheet is built in two steps: +append joins four 16 x 16 squares side by
        // side into a 64 x 16 row, and -append stacks that row three times to 64 x 48. A frame's
        // colour therefore tells its column but not its row.
        if (coloured) {
            const std::string row = directory + "/row.png";
            ASSERT_TRUE(make("convert -size 16x16 xc:red xc:lime xc:blue xc:yellow +append PNG24:'" + row + "'"));
            ASSERT_TRUE(make("convert '" + row + "' '" + row + "' '" + row + "' -append PNG24:'" + path + "'"));
        } else {
            ASSERT_TRUE(make("convert -size 64x48 xc:white PNG24:'" + path + "'"));
        }
        clickTab(CtrlSprites::TAB_ID);
        setText(sprites(), CtrlBase::ID_NAME_FIELD, name);
        ASSERT_EQ(import(sprites(), path), 0);
        // Both sizes are written before the single action on the height, which takes the pair.
        // With 16 x 16 the sheet gives 64 / 16 = 4 frames in each of 48 / 16 = 3 rows, and a row
        // is an animation. ASSERT_ returns from the function it stands in, so this helper has to
        // stay void.
        setNumber(sprites(), CtrlSprites::ID_FRAME_WIDTH, 16);
        setNumber(sprites(), CtrlSprites::ID_FRAME_HEIGHT, 16);
        ASSERT_EQ(sprites().onAction(CtrlSprites::ID_FRAME_HEIGHT, 0), 0);
        ASSERT_EQ(sprite()->getAnimCount(), 3);
    }
    // The mode entries count from 1: 1 is a plain cell position, 2 an offset from the centre, 3 an
    // offset from the far edge. The two modes and two numbers are all in place before the one
    // action on Y, so the tab judges the hot spot as a pair and never sees a half-written one.
    void setHotSpot(int xEntry, int x, int yEntry, int y) {
        Panel* panel = sprites().getPanel();
        panel->getComboBox(CtrlSprites::ID_HOT_X_MODE)->setSelectedIndex(xEntry);
        panel->getComboBox(CtrlSprites::ID_HOT_Y_MODE)->setSelectedIndex(yEntry);
        setNumber(sprites(), CtrlSprites::ID_HOT_X, static_cast<float>(x));
        setNumber(sprites(), CtrlSprites::ID_HOT_Y, static_cast<float>(y));
        sprites().onAction(CtrlSprites::ID_HOT_Y, 0);
    }
    int number(int id) { return static_cast<int>(sprites().getPanel()->getNumberEdit(id)->getValue()); }
    // Reads the selected row of either kind of widget: the hot spot modes are combo boxes, status
    // and type are lists. The list is tried only when no combo box is found under the id.
    int entry(int id) {
        Panel* panel = sprites().getPanel();
        if (WidgetComboBox* combo = panel->getComboBox(id)) return combo->getSelectedIndex();
        return panel->getList(id)->getSelectedIndex();
    }
};

TEST_F(SpritesTab, EveryAnimationSettingSurvivesSaveCloseAndReload) {
    importSheet("walker");
    // Status, type and the hot spot modes are row numbers counted from 1, and first and last are
    // frame numbers as the fields show them, also from 1. The three rows differ from one another
    // in every member except type-neutral repeats such as first, so a value stored on the wrong
    // animation shows up.
    struct Setting {
        int status, type, xEntry, x, yEntry, y, first, last, ms;
    };
    const Setting settings[] = {
        {1, 1, 1, 3, 1, 4, 1, 4, 500},     // Normal, Loop, plain hot spot, every frame
        {2, 2, 2, 2, 3, -1, 2, 4, 120},    // Up, PingPong, from the centre and from the far edge
        {9, 4, 3, 0, 2, -3, 1, 3, 40},     // DownRight, OneShotReverse
    };
    for (size_t i = 0; i < std::size(settings); ++i) {
        const Setting& s = settings[i];
        // A new sheet starts on animation 0, so Next is sent only from the second setting on. The
        // assertion after it keeps a missed step from writing two settings to one animation.
        if (i > 0) sprites().onAction(CtrlSprites::ID_ANIM_NEXT, 0);
        ASSERT_EQ(sprites().getCurrentAnimation(), static_cast<int>(i));
        sprites().onAction(CtrlSprites::ID_STATUS, s.status);
        sprites().onAction(CtrlSprites::ID_TYPE, s.type);
        setHotSpot(s.xEntry, s.x, s.yEntry, s.y);
        setNumber(sprites(), CtrlSprites::ID_FIRST_FRAME, static_cast<float>(s.first));
        setNumber(sprites(), CtrlSprites::ID_LAST_FRAME, static_cast<float>(s.last));
        // One action on the last frame takes both ends of the range, just as the hot spot is taken
        // by one action.
        sprites().onAction(CtrlSprites::ID_LAST_FRAME, 0);
        setNumber(sprites(), CtrlSprites::ID_FRAME_TIME, static_cast<float>(s.ms));
        sprites().onAction(CtrlSprites::ID_TIME_TO_ALL, 0);
    }
    // Each pass of the loop raises this message, and the one read here belongs to the third
    // animation, whose time is 40 ms.
    EXPECT_EQ(lastTimedBox(), "Sprite timing\nApplied 40 ms to all frames in the current animation.");
    ASSERT_EQ(sprites().onAction(CtrlBase::ID_SAVE, 0), 0);
    std::vector<std::string> blocks = liveBlocks();
    // Sorting makes the comparison independent of the order of blocks in the archive. Saving one
    // sprite leaves two blocks: the sprite itself and its sheet, named with the prefix #S_.
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, (std::vector<std::string>{"#S_walker:ZOV_IMAGE", "walker:ZOV_SPRITE"}));

    // New empties the tab, shown by the animation becoming -1. Without it the checks below could
    // pass on values still standing in the fields.
    sprites().onAction(CtrlBase::ID_NEW, 0);
    EXPECT_EQ(sprites().getCurrentAnimation(), -1);
    ASSERT_EQ(select(sprites(), "walker"), 0);
    EXPECT_EQ(number(CtrlSprites::ID_FRAME_WIDTH), 16);
    for (size_t i = 0; i < std::size(settings); ++i) {
        const Setting& s = settings[i];
        SCOPED_TRACE(i);
        // The walk through the animations repeats the one that wrote them, and Next must also
        // refill the fields, since they are all that is compared here.
        if (i > 0) sprites().onAction(CtrlSprites::ID_ANIM_NEXT, 0);
        EXPECT_EQ(entry(CtrlSprites::ID_STATUS), s.status);
        EXPECT_EQ(entry(CtrlSprites::ID_TYPE), s.type);
        EXPECT_EQ((std::vector<int>{entry(CtrlSprites::ID_HOT_X_MODE), number(CtrlSprites::ID_HOT_X),
                                    entry(CtrlSprites::ID_HOT_Y_MODE), number(CtrlSprites::ID_HOT_Y)}),
                  (std::vector<int>{s.xEntry, s.x, s.yEntry, s.y}));
        EXPECT_EQ(number(CtrlSprites::ID_FIRST_FRAME), s.first);
        EXPECT_EQ(number(CtrlSprites::ID_LAST_FRAME), s.last);
        EXPECT_EQ(number(CtrlSprites::ID_FRAME_TIME), s.ms);
    }
}

// Frames beyond the animation are limited to it as they are typed: the fields show the range
// Save stores, and a note says what was limited.
TEST_F(SpritesTab, FramesBeyondTheAnimationShowTheRangeStored) {
    importSheet("walker");
    typeInto(sprites().getPanel(), CtrlSprites::ID_LAST_FRAME, "99");
    EXPECT_EQ(lastTimedBox(), "Number limited\n\"99\" is beyond what End takes.\nEnd "
                              "took 4; it takes whole numbers from 1 to 4.");
    // The start is tried at the other end: 0 lies below the first frame and becomes 1, while the
    // end keeps the 4 that 99 was limited to.
    typeInto(sprites().getPanel(), CtrlSprites::ID_FIRST_FRAME, "0");
    // The text of the fields is compared, not their value, because the test is about what the user
    // sees.
    for (const auto& [id, shown] : {std::pair{CtrlSprites::ID_FIRST_FRAME, "1"}, std::pair{CtrlSprites::ID_LAST_FRAME, "4"}}) {
        Kestrova::string text;
        sprites().getPanel()->getNumberEdit(id)->getText(text);
        EXPECT_EQ(text, shown) << id;
    }
    ASSERT_EQ(sprites().onAction(CtrlBase::ID_SAVE, 0), 0);
    sprites().onAction(CtrlBase::ID_NEW, 0);
    // The sprite is loaded through the manager as a copy of the test's own, so its handle has to
    // be closed at the end.
    const int id = kit().spriteMgr().load(status->archiveId, "walker");
    Sprite* stored = kit().spriteMgr().get(id);
    ASSERT_NE(stored, nullptr);
    int first = -1, last = -1;
    ASSERT_EQ(stored->getAnimRangeIndex(0, &first, &last), 0);
    // The fields count frames from 1 and the sprite from 0, so a shown range of 1 to 4 is stored
    // as 0 to 3.
    EXPECT_EQ((std::vector<int>{first, last}), (std::vector<int>{0, 3}));
    kit().spriteMgr().close(id);
}

TEST_F(SpritesTab, TheClickedStatusAndTypeRowsAreStored) {
    importSheet("walker");
    // List items are numbered from 1, so the loop runs up to and including the item count.
    auto rows = [this](int id) {
        std::vector<std::string> texts;
        WidgetList* list = sprites().getPanel()->getList(id);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            texts.emplace_back(text.c_str());
        }
        return texts;
    };
    // The order of the rows matters as much as their texts: the direction checked further down is
    // the row's place counted from 0, so Up in the second row is 1 and DownRight in the ninth is
    // 8.
    EXPECT_EQ(rows(CtrlSprites::ID_STATUS), (std::vector<std::string>{"Normal", "Up", "Down", "Left", "Right",
                                                                      "UpLeft", "UpRight", "DownLeft", "DownRight"}));
    EXPECT_EQ(rows(CtrlSprites::ID_TYPE),
              (std::vector<std::string>{"Loop", "PingPong", "OneShot", "OneShotReverse", "Random"}));

    struct Choice {
        const char* status;
        int direction;
        const char* typeRow;
        eSpriteType type;
    };
    // The middle animation goes back to the first row of both lists, so a choice carried over from
    // the animation before it would be noticed.
    const Choice choices[] = {
        {"Up", 1, "OneShot", ST_ONESHOT}, {"Normal", 0, "Loop", ST_LOOP}, {"DownRight", 8, "Random", ST_RANDOM}};
    for (size_t i = 0; i < std::size(choices); ++i) {
        if (i > 0) clickWidget(sprites().getPanel(), CtrlSprites::ID_ANIM_NEXT);
        ASSERT_EQ(sprites().getCurrentAnimation(), static_cast<int>(i));
        clickRow(sprites(), choices[i].status, CtrlSprites::ID_STATUS);
        clickRow(sprites(), choices[i].typeRow, CtrlSprites::ID_TYPE);
    }
    clickWidget(sprites().getPanel(), CtrlBase::ID_SAVE);
    EXPECT_FALSE(sprites().isModified());
    clickWidget(sprites().getPanel(), CtrlBase::ID_NEW);

    const int stored = kit().spriteMgr().load(status->archiveId, "walker");
    Sprite* walker = kit().spriteMgr().get(stored);
    ASSERT_NE(walker, nullptr);
    for (size_t i = 0; i < std::size(choices); ++i) {
        // The direction sits above the low eight bits of the state, hence the shift by 8 below.
        // The results of both calls are asserted first because the starting values, 0 and ST_LOOP,
        // are just what the second animation expects and would hide a failed read.
        unsigned short state = 0;
        eSpriteType type = ST_LOOP;
        ASSERT_GE(walker->getAnimStateIndex(static_cast<int>(i), &state), 0);
        ASSERT_GE(walker->getAnimTypeIndex(static_cast<int>(i), &type), 0);
        EXPECT_EQ(state >> 8, choices[i].direction) << "animation " << i;
        EXPECT_EQ(type, choices[i].type) << "animation " << i;
    }
    kit().spriteMgr().close(stored);
}

TEST_F(SpritesTab, ARefusedImportLeavesASavedSpriteUnmodified) {
    importSheet("hero");
    clickWidget(sprites().getPanel(), CtrlBase::ID_SAVE);
    ASSERT_FALSE(sprites().isModified());
    // The frame fields still ask for 16 x 16, and an 8 x 8 picture has not even one whole frame of
    // that size.
    const std::string tiny = directory + "/tiny.png";
    ASSERT_TRUE(make("convert -size 8x8 xc:white PNG24:'" + tiny + "'"));
    std::string box;
    // The refusal has to leave everything alone: the modified flag stays down after the save, and
    // the sheet on display is still the 64 pixels wide one.
    answeringBoxTitled("Sprite: import image", SDLK_O, box, [&] { importByClick(sprites(), tiny); });
    EXPECT_EQ(box, "Sprite: import image\nThe image could not be converted to a sprite. The current sprite was kept. "
                   "Check the image and frame dimensions.");
    EXPECT_FALSE(sprites().isModified());
    EXPECT_EQ(kit().imageMgr().get(sprites().getDisplayImageId())->getWidth(), 64) << "the sheet stays";
}

TEST_F(SpritesTab, SavingOverAnotherStoredSpriteAsksFirst) {
    clickTab(CtrlSprites::TAB_ID);
    // The two pictures differ in size and colour, so the helper works with two sprites that cannot
    // be mistaken for each other.
    const std::string first = directory + "/first.png", second = directory + "/second.png";
    ASSERT_TRUE(make("convert -size 32x16 xc:white PNG24:'" + first + "'"));
    ASSERT_TRUE(make("convert -size 48x16 xc:red PNG24:'" + second + "'"));
    expectReplaceAsked(sprites(), "a sprite", "ZOV_SPRITE", first, second);
}

// An effect's sprite is the effect's own: the list leaves it out, so it cannot be opened and
// deleted alone, while a sprite merely named like one stays listed and is asked about.
TEST_F(SpritesTab, AnEffectsSpriteIsNotListedButAnotherIsAskedAbout) {
    // Both sprites are saved by the tab in the same way. The second only borrows the ending _sp0,
    // and no effect called hero exists.
    for (const char* name : {"walker", "hero_sp0"}) {
        importSheet(name);
        clickWidget(sprites().getPanel(), CtrlBase::ID_SAVE);
        clickWidget(sprites().getPanel(), CtrlBase::ID_NEW);
    }
    // The kit stores an effect with the sprite as its visual beside its own copy, "flame_sp0".
    const int walker = kit().spriteMgr().load(status->archiveId, "walker");
    // The effect is made and stored through the particle manager, with walker as its visual.
    // Saving it under flame is what puts flame_sp0 into the archive.
    const int flame = kit().particleMgr().create("flame");
    ASSERT_TRUE(kit().particleMgr().get(flame)->setVisual(PV_SPRITE, walker, 0));
    ASSERT_EQ(kit().particleMgr().get(flame)->save(status->archiveId, "flame"), 0);
    kit().particleMgr().close(flame);
    kit().spriteMgr().close(walker);
    // The tab had no part in storing the effect, so the flag is raised by hand and one frame is
    // run to bring the lists up to date before they are read.
    status->listsChanged = true;
    app->updateFrame();
    // The companion must be in the archive before its absence from the list means anything.
    ASSERT_TRUE(kit().spriteMgr().exists(status->archiveId, "flame_sp0"));
    EXPECT_EQ(listed(sprites()), (std::vector<std::string>{"hero_sp0", "walker"}));

    // Deleting the sprite merely named like an effect's is asked about, as any other.
    clickRow(sprites(), "hero_sp0");
    Panel* panel = sprites().getPanel();
    const SDL_FPoint deleteButton = centreOf(panel, panel->getWidgetByID(CtrlBase::ID_DELETE));
    driver->click(deleteButton.x, deleteButton.y);
    std::string box;
    {
        // The question is answered while the click is being delivered, so the clock and the script
        // have to be ready before deliverWidgetEvents. The script reads the text first and presses
        // N second, because the key dismisses the box. The braces end both helpers before the
        // checks.
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&box] { box = boxText(frontPanel()); }).key(SDLK_N);
        deliverWidgetEvents();
    }
    EXPECT_EQ(box, "Delete Sprite\nAre you sure you want to delete \"hero_sp0\" Sprite?");
    // N keeps the sprite, and the effect must load as before.
    EXPECT_TRUE(kit().spriteMgr().exists(status->archiveId, "hero_sp0"));
    const int loaded = kit().particleMgr().load(status->archiveId, "flame");
    EXPECT_GT(loaded, 0) << "the effect still loads";
    if (loaded > 0) kit().particleMgr().close(loaded);
}

// A sheet of 80-pixel frames saved under the name of an effect's sprite is refused by a box that
// names the effect, even after Yes to the question about replacing a stored sprite.
TEST_F(SpritesTab, SavingOverAnEffectsSpriteIsRefusedNamingTheEffect) {
    importSheet("walker");
    clickWidget(sprites().getPanel(), CtrlBase::ID_SAVE);
    clickWidget(sprites().getPanel(), CtrlBase::ID_NEW);
    const int walker = kit().spriteMgr().load(status->archiveId, "walker");
    const int flame = kit().particleMgr().create("flame");
    ASSERT_TRUE(kit().particleMgr().get(flame)->setVisual(PV_SPRITE, walker, 0));
    ASSERT_EQ(kit().particleMgr().get(flame)->save(status->archiveId, "flame"), 0);
    kit().particleMgr().close(flame);
    kit().spriteMgr().close(walker);
    status->listsChanged = true;
    app->updateFrame();
    // The hash of the stored companion is taken before the attempt. It must not be 0, or two zeros
    // could pass the comparison at the end as an unchanged block.
    const uint64_t companion = storedHash("flame_sp0", "ZOV_SPRITE");
    ASSERT_NE(companion, 0u);

    const std::string large = directory + "/large.png";
    // The picture is cut into two frames of 80 x 80, unlike the 16 x 16 frames of the companion,
    // so storing it would replace the effect's sprite with a visibly different one.
    ASSERT_TRUE(make("convert -size 160x80 xc:red PNG24:'" + large + "'"));
    ASSERT_EQ(import(sprites(), large), 0);
    setNumber(sprites(), CtrlSprites::ID_FRAME_WIDTH, 80);
    setNumber(sprites(), CtrlSprites::ID_FRAME_HEIGHT, 80);
    ASSERT_EQ(sprites().onAction(CtrlSprites::ID_FRAME_HEIGHT, 0), 0);
    typeInto(sprites().getPanel(), CtrlBase::ID_NAME_FIELD, "flame_sp0");
    // Two boxes follow one click on Save: Y agrees to replace the stored sprite, O closes the
    // refusal. The unchanged hash then shows that the Yes alone wrote nothing.
    const std::string box = clickThroughBoxes(sprites(), CtrlBase::ID_SAVE, {SDLK_Y, SDLK_O});
    EXPECT_NE(box.find("\"flame\""), std::string::npos) << box;
    EXPECT_EQ(storedHash("flame_sp0", "ZOV_SPRITE"), companion);
    const int loaded = kit().particleMgr().load(status->archiveId, "flame");
    EXPECT_GT(loaded, 0) << "the effect still loads";
    if (loaded > 0) kit().particleMgr().close(loaded);
}

TEST_F(SpritesTab, AHotSpotOutsideTheCellIsRefusedAndChangesNothing) {
    importSheet("hero");
    // The hot spot to be kept mixes both kinds: a plain 5 across and the centre with offset 0
    // down, which is stored as PACKED_CENTER itself.
    setHotSpot(1, 5, 2, 0);
    int x = 0, y = 0;
    ASSERT_EQ(sprite()->getAnimHotSpotIndex(0, &x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, PACKED_CENTER);

    struct Case {
        int xEntry, x, yEntry, y;
    };
    // In a cell of 16 the pixels run from 0 to 15, the centre is 8 and the far edge 15. The cases
    // give 16, -1, 8 + 8 = 16, 15 + 1 = 16 and, on the vertical axis, 8 - 9 = -1. The other axis
    // is valid each time, so one bad axis must refuse the pair.
    for (const Case& c : {Case{1, 16, 1, 0}, Case{1, -1, 1, 0}, Case{2, 8, 1, 0}, Case{3, 1, 1, 0}, Case{1, 0, 2, -9}}) {
        std::string box;
        answering(SDLK_O, box, [&] {
            setHotSpot(c.xEntry, c.x, c.yEntry, c.y);
            return 0;
        });
        EXPECT_EQ(box, "Sprite settings\nThe hotspot cannot be stored. Use a smaller value or a Center/Size offset. "
                       "The previous hotspot was kept.")
            << c.xEntry << " " << c.x;
        // The sprite and the fields are checked separately: the sprite must keep the old pair, and
        // the fields must drop the refused entry.
        ASSERT_EQ(sprite()->getAnimHotSpotIndex(0, &x, &y), 0);
        EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{5, PACKED_CENTER}));
        EXPECT_EQ(entry(CtrlSprites::ID_HOT_X_MODE), 1) << "the fields show the stored hot spot again";
        EXPECT_EQ(number(CtrlSprites::ID_HOT_X), 5);
    }
    // The limits straight from the rule: 15 - 15 = 0 is the first pixel and fits, 15 - 16 = -1
    // does not, and 8 + 7 = 15 is the last pixel and fits.
    EXPECT_TRUE(spriteHotSpotFits(packPosition(PACKED_SIZE, -15), 16));
    EXPECT_FALSE(spriteHotSpotFits(packPosition(PACKED_SIZE, -16), 16));
    EXPECT_TRUE(spriteHotSpotFits(packPosition(PACKED_CENTER, 7), 16));
}

TEST_F(SpritesTab, TheGridOutlinesEveryCellAndTheCurrentRowAndFrame) {
    importSheet("grid");
    sprites().onAction(CtrlSprites::ID_FRAME_NEXT, 0);
    EXPECT_EQ(sprites().getCurrentFrame(), 1);
    runFrames(1);
    // The 64 x 48 sheet lies at (768, 496); row 0 is outlined blue, its frame 1 (784..799) green.
    auto is = [this](int x, int y, int r, int g, int b) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == r && c.g == g && c.b == b;
    };
    // Any clear red counts, with green and blue under 200, so a grid line blended with the white
    // sheet is still recognised. The row and frame outlines are compared exactly.
    auto red = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 255 && c.g < 200 && c.b < 200;
    };
    // These points lie on the four sides of frame 1, columns 784 and 799 and rows 496 and 511. The
    // top and bottom ones also lie on the outline of the row, so green there shows that the frame
    // is drawn last.
    for (const auto& [x, y] : {std::pair{784, 500}, std::pair{799, 500}, std::pair{790, 496}, std::pair{790, 511}})
        EXPECT_TRUE(is(x, y, 0, 255, 0)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{768, 500}, std::pair{831, 500}, std::pair{820, 496}, std::pair{775, 511}})
        EXPECT_TRUE(is(x, y, 0, 0, 255)) << x << "," << y;
    // Each cell has its own outline, so two lines meet at a border: 783 ends one cell and 784
    // starts the next. Row 543 and column 831 are the last of the sheet.
    for (const auto& [x, y] : {std::pair{783, 520}, std::pair{784, 520}, std::pair{790, 512}, std::pair{790, 527},
                               std::pair{831, 540}, std::pair{790, 543}})
        EXPECT_TRUE(red(x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{785, 520}, std::pair{790, 514}, std::pair{782, 520}})
        EXPECT_TRUE(is(x, y, 255, 255, 255)) << x << "," << y;

    // The check box is set and its action sent by hand. Only the grid goes: the point at (784,
    // 520), red before, is white again.
    sprites().getPanel()->getCheckBox(CtrlSprites::ID_SHOW_GRID)->setChecked(false);
    sprites().onAction(CtrlSprites::ID_SHOW_GRID, 0);
    runFrames(1);
    EXPECT_TRUE(is(784, 520, 255, 255, 255)) << "no grid";
    EXPECT_TRUE(is(784, 500, 0, 255, 0)) << "the current frame stays outlined";
}

TEST_F(SpritesTab, ThePreviewPlaysPausesAndStopsAChildOfTheSprite) {
    importSheet("walker", true);
    // With 100 ms for every frame and a colour for every column, both the frame number and the
    // drawn pixel tell how far the preview has come.
    setNumber(sprites(), CtrlSprites::ID_FRAME_TIME, 100);
    sprites().onAction(CtrlSprites::ID_TIME_TO_ALL, 0);
    sprites().getPanel()->getCheckBox(CtrlSprites::ID_PREVIEW)->setChecked(true);
    ASSERT_EQ(sprites().onAction(CtrlSprites::ID_PREVIEW, 1), 0);
    Panel* preview = kit().guiMgr().getPanel(sprites().getPreviewPanelId());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->baseWidget().status(), GS_SHOWN);
    Kestrova::string title;
    preview->getLabel(CtrlSprites::ID_PREVIEW_TITLE)->getText(title);
    EXPECT_EQ(title, "Sprite preview");
    // The preview draws into an image of its own, the background of its canvas widget, so its
    // pixels are read from that surface and not from the screen.
    Image* canvas = kit().imageMgr().get(preview->getImage(CtrlSprites::ID_CANVAS)->getBackgroundImage(0));
    ASSERT_NE(canvas, nullptr);
    // The frame is drawn with its hot spot (its top left) on the anchor in the middle.
    auto shownColour = [&] {
        uint8_t r = 0, g = 0, b = 0;
        SDL_ReadSurfacePixel(canvas->getSurface(), 168, 121, &r, &g, &b, nullptr);
        return std::vector<int>{r, g, b};
    };
    // The child is looked up afresh on each call, and -1 stands for no child, which no frame
    // number can equal.
    auto childFrame = [&] {
        Sprite* child = kit().spriteMgr().get(sprites().getPreviewSpriteId());
        return child ? child->getFrameCurrent() : -1;
    };
    const std::vector<int> red{255, 0, 0}, lime{0, 255, 0};
    EXPECT_EQ(shownColour(), red) << "stopped on the first frame";
    EXPECT_EQ(preview->getCheckBox(CtrlSprites::ID_PAUSE)->getState(), WS_DEACTIVATED) << "Pause waits for playing";

    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_PLAY, 0), 0);
    EXPECT_EQ(sprites().getPlayState(), CtrlSprites::PLAYING);
    // Eight ticks must reach the second frame and not the third, so together they last at least
    // 100 ms and less than 200.
    runFrames(8);
    EXPECT_EQ(childFrame(), 1);
    EXPECT_EQ(shownColour(), lime);
    EXPECT_EQ(sprite()->getFrameCurrent(), 0) << "the tab's own sprite never moves";

    preview->getCheckBox(CtrlSprites::ID_PAUSE)->setChecked(true);
    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_PAUSE, 1), 0);
    runFrames(20);
    EXPECT_EQ(childFrame(), 1) << "paused";
    // Play continues from the pause. Eight ticks from the start got only to frame 1, so reaching
    // frame 2 in the six ticks below is possible only if the time already played was kept.
    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_PLAY, 0), 0);
    EXPECT_EQ(childFrame(), 1) << "Play while paused resumes where it stood";
    runFrames(6);
    EXPECT_EQ(childFrame(), 2);

    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_STOP, 0), 0);
    EXPECT_EQ(sprites().getPlayState(), CtrlSprites::STOPPED);
    // The ticks after Stop show that the child stays on frame 0 and does not merely pass through
    // it.
    runFrames(20);
    EXPECT_EQ(childFrame(), 0);
    EXPECT_EQ(shownColour(), red);

    // The child is the preview's alone: never listed, never saved.
    ASSERT_EQ(sprites().onAction(CtrlBase::ID_SAVE, 0), 0);
    std::vector<std::string> blocks = liveBlocks();
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, (std::vector<std::string>{"#S_walker:ZOV_IMAGE", "walker:ZOV_SPRITE"}));
    EXPECT_EQ(sprites().getListCount(), 1);

    // Closing undoes all that opening set up: the panel is no longer shown, the check box in the
    // tab is cleared and the child's id goes back to 0.
    EXPECT_EQ(sprites().onAction(CtrlSprites::ID_CLOSE_PREVIEW, 0), 0);
    EXPECT_NE(preview->baseWidget().status(), GS_SHOWN);
    EXPECT_FALSE(sprites().getPanel()->getCheckBox(CtrlSprites::ID_PREVIEW)->isChecked());
    EXPECT_EQ(sprites().getPreviewSpriteId(), 0);
}

}  // namespace
