// Sprites made from sheets in memory: their animations, playback through the update loop
// on a fake clock, children sharing the animations, new sheets and drawing.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Timer.h>

#include "fake_clock.h"
#include "graphics/sprite/sprite_pimpl.h"
#include "gui/console/console_pimpl.h"
#include "resource_kit_fixture.h"

#include <cstdio>

using namespace Kestrova;
using namespace resource_test;

namespace {

constexpr Uint32 kInk = 0xFF3366CC;

// A sheet of 4 x 3 frames of 32 pixels, every cell visible except those of row 1 outside
// columns 1 and 2.
SurfacePtr sheet(Uint32 ink = kInk, int columns = 4) {
    // The sheet is 128 x 96 pixels by default. With five columns it is 160 wide, and the extra
    // column adds a visible cell to rows 0 and 2 only.
    SurfacePtr surface = makeArgb(columns * 32, 3 * 32);
    // A visible cell gets just a 4 x 4 dot at (3, 5), so these few pixels are enough for the
    // loader to count the cell as a frame.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < columns; ++column)
            if (row != 1 || column == 1 || column == 2) fill(surface.get(), column * 32 + 3, row * 32 + 5, 4, 4, ink);
    return surface;
}

// The tests share the sprite manager of the running Main, so sprites are reached through ids and
// references obtained from it, not built directly.
class SpriteTest : public ResourceKitTest {
protected:
    SpriteMgr& sprites() { return Main::instance().spriteMgr(); }

    // Goes through a PNG in memory and the manager's loader, so the frame layout comes from
    // decoded pixels cut into 32 x 32 cells. The id is checked with EXPECT because gtest's ASSERT
    // macros need a function that returns void.
    Sprite& loadSheet(const char* name, SurfacePtr surface = sheet()) {
        std::vector<uint8_t> png = pngOf(surface.get());
        int id = sprites().loadFromBuffer(png.data(), int(png.size()), name, 32, 32);
        EXPECT_GT(id, 0);
        return *sprites().get(id);
    }

    // One cycle of the update loop with unlimited rates after `ms` milliseconds.
    void cycle(FakeClock& clock, int ms) {
        // The time must move before the update runs; otherwise the loop would see no time pass in
        // this cycle.
        clock.advanceMs(uint64_t(ms));
        SDL_Event event{};
        Main::instance().update(&event);
    }
};

// The defaulted comparison lets one EXPECT_EQ check the frame count and both ends of the range.
// Frames count from 0 and `last` is included in the range.
struct Range {
    int count, first, last;
    bool operator==(const Range&) const = default;
};

// Count and range are separate values: the count runs from column 0 to the last visible one. Row 1
// of the sheet, visible in columns 1 and 2, therefore gives {3, 1, 2}.
Range rangeOf(const Sprite& sprite, int index) {
    Range range{sprite.getFrameCountIndex(index), 0, 0};
    sprite.getAnimRangeIndex(index, &range.first, &range.last);
    return range;
}

}  // namespace

TEST_F(SpriteTest, RowsOfTheSheetBecomeAnimations) {
    Sprite& sprite = loadSheet("hero");
    // The sprite's sheet is an ordinary image in the image manager, named "#S_" plus the sprite's
    // name and marked by its owner value.
    EXPECT_EQ(image(sprite.getImage()).getName(), "#S_hero");
    EXPECT_EQ(image(sprite.getImage()).getOwner(), 0x14000000u);
    ASSERT_EQ(sprite.getAnimCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // 99 matches none of the expected states 0 to 2, so a getter that reports success without
        // writing is caught.
        unsigned short state = 99;
        EXPECT_EQ(sprite.getAnimStateIndex(i, &state), 0);
        EXPECT_EQ(state, i);
    }
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(rangeOf(sprite, 0), (Range{4, 0, 3}));
    EXPECT_EQ(rangeOf(sprite, 1), (Range{3, 1, 2}));
    EXPECT_EQ(sprite.getAnimCurrentIndex(), 0);
    EXPECT_EQ(sprite.getFrameCurrent(), 0);
    EXPECT_EQ(sprite.status(), GS_ENABLED);

    // Three animations have the indexes 0 to 2, so 3 is the first one past the end. The index is
    // refused even though no output is asked for.
    EXPECT_EQ(sprite.getAnimRangeIndex(3, nullptr, nullptr), EC_BAD_ARGUMENT);
    // 7 is neither an index nor a state of this sprite, whose states are 0 to 2.
    EXPECT_EQ(sprite.getFrameCount(7), EC_UNKNOWN_ID);
    unsigned short ms = 0;
    EXPECT_EQ(sprite.getFrameTimeIndex(1, 0, &ms), EC_BAD_ARGUMENT_2) << "frame 0 lies before the range";
    // -1 is accepted for both the animation and the frame. 500 ms is the frame time found on a
    // freshly loaded sheet.
    EXPECT_EQ(sprite.getFrameTimeIndex(-1, -1, &ms), 0);
    EXPECT_EQ(ms, 500);

    EXPECT_FALSE(sprite.setOffset(129, 32)) << "wider than the sheet";
    // Frames of 64 x 96 fit the 128 x 96 sheet in a single row, so the three animations become
    // one.
    EXPECT_TRUE(sprite.setOffset(64, 96));
    EXPECT_EQ(sprite.getAnimCount(), 1);
}

TEST_F(SpriteTest, AnimationsAdvanceOnTheUpdateLoopsTicks) {
    FakeClock clock;
    // The fake clock exists before the timer starts, so the timer never counts from real time.
    ASSERT_TRUE(Main::instance().timer().init(TS_START));
    Sprite& sprite = loadSheet("runner");
    // With -1 as the frame, the time goes to the whole animation; the sequence below relies on
    // each of its frames lasting 100 ms.
    ASSERT_TRUE(sprite.setFrameTimeIndex(0, -1, 100));
    ASSERT_TRUE(sprite.setAnimTypeIndex(0, ST_PINGPONG));
    ASSERT_TRUE(sprite.selectAnimIndex(0));

    // 10 ms cycles: each 100 ms frame is left after 110 ms.
    std::vector<int> frames;
    // 70 cycles make 700 ms. Six changes at 110 ms end at 660 ms, and a seventh would come at
    // about 770 ms. Repeats are dropped from the list, but an end frame held twice would still
    // show: the last 0 would come too late.
    for (int i = 0; i < 70; ++i) {
        cycle(clock, 10);
        if (frames.empty() || frames.back() != sprite.getFrameCurrent()) frames.push_back(sprite.getFrameCurrent());
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 2, 1, 0}));

    // At double speed a frame lasts 50 ms, left after 60.
    ASSERT_TRUE(sprite.setSpeed(2.0f));
    ASSERT_TRUE(sprite.setAnimTypeIndex(0, ST_ONESHOT));
    // Back to frame 0, so that the one-shot plays from its start whatever the ping-pong run left
    // behind.
    sprite.selectFrameIndex(0, 0);
    // Runs until frame 1 has just appeared, so that counting starts on a frame boundary. The limit
    // of 100 cycles keeps a stuck animation from hanging the test.
    for (int i = 0; i < 100 && sprite.getFrameCurrent() != 1; ++i) cycle(clock, 10);
    int cycles = 0;
    // Counts the stay in frames 1 and 2. Each is left after 60 ms, which is 6 cycles of 10 ms,
    // hence 12.
    for (; cycles < 100 && sprite.getFrameCurrent() != 3; ++cycles) cycle(clock, 10);
    EXPECT_EQ(cycles, 2 * 6);
    // The end is reported as soon as the last frame appears, not after its own time has run out.
    EXPECT_EQ(sprite.status(), GS_ONESHOT_END);
    // Another 200 ms, well beyond one frame time, must neither wrap nor move the animation.
    for (int i = 0; i < 20; ++i) cycle(clock, 10);
    EXPECT_EQ(sprite.getFrameCurrent(), 3);

    // Pausing succeeds on a finished one-shot, but the status goes on reporting the end. The pause
    // shows once the animation is selected again.
    ASSERT_TRUE(sprite.pause());
    EXPECT_EQ(sprite.status(), GS_ONESHOT_END);
    // Selecting rewinds to frame 0 without lifting the pause, so the 200 ms that follow change
    // nothing.
    ASSERT_TRUE(sprite.selectAnimIndex(0));
    EXPECT_EQ(sprite.getFrameCurrent(), 0) << "selecting a finished one-shot restarts it";
    for (int i = 0; i < 20; ++i) cycle(clock, 10);
    EXPECT_EQ(sprite.getFrameCurrent(), 0) << "paused";
    EXPECT_EQ(sprite.status(), GS_PAUSED);
    // A speed must be greater than 0; standing still is what pause is for.
    EXPECT_FALSE(sprite.setSpeed(0.0f));
    EXPECT_FALSE(sprite.setSpeed(-1.0f));
}

TEST_F(SpriteTest, ChildrenShareTheRootsAnimations) {
    Sprite& root = loadSheet("shared");
    int childId = sprites().child(root.getID());
    ASSERT_GT(childId, 0);
    Sprite& child = *sprites().get(childId);
    EXPECT_EQ(child.getName(), "shared");
    EXPECT_EQ(child.getAnimCount(), 3);

    // The change is made on the root and read through the child, which shows one shared table and
    // not a copy taken when the child was made.
    EXPECT_TRUE(root.setAnimTypeIndex(2, ST_RANDOM));
    eSpriteType type = ST_LOOP;
    EXPECT_EQ(child.getAnimTypeIndex(2, &type), 0);
    EXPECT_EQ(type, ST_RANDOM);

    // The same call with index 2 has just succeeded on the root, so the refusal is about the child
    // and not about the argument. The setters below follow the same rule.
    EXPECT_FALSE(child.setAnimTypeIndex(2, ST_LOOP));
    EXPECT_FALSE(child.setAnimHotSpotIndex(0, 1, 1));
    EXPECT_FALSE(child.setAnimRangeIndex(0, 1, 2));
    EXPECT_FALSE(child.setAnimStateIndex(0, 5));
    EXPECT_FALSE(child.setFrameTimeIndex(0, -1, 10));
    EXPECT_FALSE(child.setOffset(16, 16));
    EXPECT_FALSE(root.setOffset(16, 16)) << "a root with children keeps its layout";
    EXPECT_EQ(child.assignImage(root.getImage(), 0), EC_REFUSED);

    EXPECT_TRUE(child.selectAnimIndex(1));
    EXPECT_EQ(child.getAnimCurrentIndex(), 1);
    EXPECT_EQ(root.getAnimCurrentIndex(), 0) << "each keeps its own playback";
    // A root cannot be closed while a child uses its animations. Closing with id 0 takes root and
    // child together, and the shared sheet goes with them.
    EXPECT_EQ(sprites().close(root.getID()), EC_REFUSED);
    EXPECT_EQ(sprites().close(0), 0);
    EXPECT_EQ(sprites().getCount(), 0);
    EXPECT_EQ(images().getCount(), 0);
}

TEST_F(SpriteTest, ANewSheetKeepsTheAnimationSettings) {
    Sprite& sprite = loadSheet("walker");
    // Each setting differs from what loading gives, so a table rebuilt from defaults would be
    // noticed.
    ASSERT_TRUE(sprite.setAnimStateIndex(1, 0x0301));
    ASSERT_TRUE(sprite.setAnimTypeIndex(1, ST_ONESHOTREVERSE));
    ASSERT_TRUE(sprite.setAnimHotSpotIndex(1, 0x61000000, 7));
    ASSERT_TRUE(sprite.setFrameTimeIndex(1, 2, 40));

    // Every cell of the new sheet is visible.
    SurfacePtr full = makeArgb(4 * 32, 3 * 32);
    fill(full.get(), 0, 0, 4 * 32, 3 * 32, kInk);
    // The image starts as a separate one with its own name. Assigning it keeps its id but renames
    // it to "#S_walker", a name the old sheet has to give up first.
    int fresh = imageFrom(full.get(), "fresh");
    ASSERT_EQ(sprite.assignImage(fresh, 1), 0);
    EXPECT_EQ(sprite.getImage(), fresh);
    EXPECT_EQ(image(fresh).getName(), "#S_walker");
    EXPECT_EQ(images().getCount(), 1) << "the old sheet is gone";

    // The locals start with values other than the expected ones, so a getter that writes nothing
    // fails the test.
    unsigned short state = 0;
    eSpriteType type = ST_LOOP;
    int x = 0, y = 0;
    unsigned short ms = 0;
    EXPECT_EQ(sprite.getAnimStateIndex(1, &state), 0);
    EXPECT_EQ(state, 0x0301);
    EXPECT_EQ(sprite.getAnimTypeIndex(1, &type), 0);
    EXPECT_EQ(type, ST_ONESHOTREVERSE);
    EXPECT_EQ(sprite.getAnimHotSpotIndex(1, &x, &y), 0);
    EXPECT_EQ(x, 0x61000000);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(sprite.getFrameTimeIndex(1, 2, &ms), 0);
    EXPECT_EQ(ms, 40);
    // Row 1 had the range {3, 1, 2} on the old sheet. The state, type, hot spot and frame time
    // above survive, while this part is measured anew.
    EXPECT_EQ(rangeOf(sprite, 1), (Range{4, 0, 3})) << "frame counts and ranges come from the new pixels";
}

TEST_F(SpriteTest, FailedSheetChangesLeaveTheSpriteAsItWas) {
    Sprite& sprite = loadSheet("keeper");
    int sheetBefore = sprite.getImage();
    SurfacePtr other = sheet(0xFF00FF00);
    int sameName = imageFrom(other.get(), "keeper");
    // Neither side may be left half changed: the sprite keeps its sheet, and the refused image
    // keeps its own name.
    EXPECT_EQ(sprite.assignImage(sameName, 0), -2028) << "the image manager's name-in-use code";
    EXPECT_EQ(sprite.getImage(), sheetBefore);
    EXPECT_EQ(image(sheetBefore).getName(), "#S_keeper");
    EXPECT_EQ(image(sameName).getName(), "keeper");
    EXPECT_EQ(images().getCount(), 2);

    // 160 pixels at 32 per frame make five columns where the sprite has four, so the grid no
    // longer matches and the sheet is refused.
    SurfacePtr wider = sheet(kInk, 5);
    EXPECT_EQ(sprite.replaceSheet(wider.get(), 32, 32), EC_BAD_ARGUMENT);
    EXPECT_EQ(sprite.getImage(), sheetBefore);

    // 256 x 192 pixels in frames of 64 are again 4 columns by 3 rows. The frame size may change as
    // long as the grid stays the same.
    SurfacePtr doubled = makeArgb(4 * 64, 3 * 64);
    fill(doubled.get(), 0, 0, 4 * 64, 3 * 64, 0xFF00FF00);
    ASSERT_EQ(sprite.replaceSheet(doubled.get(), 64, 64), 0);
    EXPECT_NE(sprite.getImage(), sheetBefore);
    EXPECT_EQ(image(sprite.getImage()).getName(), "#S_keeper");
    int width = 0, height = 0;
    sprite.getOffset(&width, &height);
    EXPECT_EQ(width, 64);
    // Row 1 is fully visible in the new sheet, yet its range is not measured again, unlike with
    // assignImage.
    EXPECT_EQ(rangeOf(sprite, 1), (Range{3, 1, 2})) << "the animations stay as they were";
    // The two are the new sheet and the image called "keeper"; the sprite's former sheet has been
    // closed.
    EXPECT_EQ(images().getCount(), 2);
}

TEST_F(SpriteTest, TheCurrentFrameIsDrawnAroundItsHotSpot) {
    SurfacePtr frames = makeArgb(2 * 32, 32);
    fill(frames.get(), 0, 0, 32, 32, 0xFFFF0000);
    fill(frames.get(), 32, 0, 32, 32, 0xFF0000FF);
    Sprite& sprite = loadSheet("dot", std::move(frames));
    // In a 32 x 32 frame these codes stand for 16 across and 32 - 1 = 31 down.
    ASSERT_TRUE(sprite.setAnimHotSpotIndex(0, 0x61000000, 0x60FFFFFF));  // centre, bottom edge - 1
    ASSERT_TRUE(sprite.selectFrameIndex(0, 1));
    sprite.setPosition(40.0f, 50.0f, false);

    int target = canvas("target", 100, 100);
    ASSERT_EQ(sprite.render(target), 0);
    // With the hot spot (16, 31) at (40, 50), the frame covers x 24 to 55 and y 19 to 50. The
    // first two probes are opposite corners; the last two lie one pixel outside on the left and
    // below.
    EXPECT_EQ(pixel(target, 40 - 16, 50 - 31), 0xFF0000FFu);
    EXPECT_EQ(pixel(target, 40 + 15, 50), 0xFF0000FFu);
    EXPECT_EQ(pixel(target, 40 - 17, 50), 0u);
    EXPECT_EQ(pixel(target, 40, 51), 0u);

    // What the physics module reads for pixel-exact tests: the sheet and the frame's rectangle.
    const Sprite::PIMPL& part = partOf<Sprite::PIMPL>(sprite);
    SDL_Surface* pixels = nullptr;
    SDL_Rect frame{};
    ASSERT_TRUE(part.frameSource(pixels, frame));
    // The pointer is the sheet's own surface and not a copy. The rectangle picks frame 1, which
    // starts at x = 32.
    EXPECT_EQ(pixels, image(sprite.getImage()).getSurface());
    EXPECT_EQ(frame.x, 32);
    EXPECT_EQ(frame.w, 32);

    // A sprite that was created but never given a sheet has nothing to draw, and both paths must
    // report that.
    Sprite& bare = *sprites().get(sprites().create("bare"));
    EXPECT_EQ(bare.render(target), EC_REFUSED_2);
    EXPECT_FALSE(partOf<Sprite::PIMPL>(bare).frameSource(pixels, frame));
}

TEST_F(SpriteTest, ConsoleGroupControlsPlayback) {
    Console* console = Main::instance().guiMgr().getConsole(GUIMgr::KIND_CONSOLE);
    ASSERT_NE(console, nullptr);
    Sprite& sprite = loadSheet("actor");
    // 0x0402 is 1026 in decimal, the form in which the listing below prints it.
    sprite.setAnimStateIndex(2, 0x0402);

    EXPECT_EQ(console->executeCmd("sprite speed actor 2.5"), 0);
    EXPECT_EQ(console->executeCmd("sprite speed actor 0"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("sprite speed actor fast"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("sprite animation actor 2"), 0);
    EXPECT_EQ(sprite.getAnimCurrentIndex(), 2);
    // The sprite has animations 0 to 2. A bad animation index and a bad frame number are answered
    // with different codes, as the frame command below shows.
    EXPECT_EQ(console->executeCmd("sprite animation actor 3"), EC_BAD_ARGUMENT);
    EXPECT_EQ(console->executeCmd("sprite frame actor 3"), 0);
    EXPECT_EQ(sprite.getFrameCurrent(), 3);
    EXPECT_EQ(console->executeCmd("sprite frame actor 4"), EC_REFUSED);
    EXPECT_EQ(console->executeCmd("sprite pause actor"), 0);
    EXPECT_EQ(sprite.status(), GS_PAUSED);
    EXPECT_EQ(console->executeCmd("sprite resume ghost"), EC_UNKNOWN_ID);

    ConsoleOutput& output = partOf<Console::PIMPL>(*console).output;
    ASSERT_EQ(console->executeCmd("sprite animations actor"), 0);
    // Output is flushed before it is read, so that lines() holds what the command printed.
    output.flush();
    std::string printed;
    // The lines are joined with line breaks so that one search can check three neighbouring rows
    // and their order.
    for (const auto& line : output.lines()) printed.append(line.data(), line.size()).append("\n");
    EXPECT_NE(printed.find(" 0 - state 0\n 1 - state 1\n 2 - state 1026\n"), std::string::npos) << printed;

    Kestrova::vector<Console::Completion> out;
    // 19 is the length of the typed text, which puts the cursor after the last space. The current
    // animation, 2, has frames 0 to 3, so four completions are offered.
    console->getCmdCompletions("sprite frame actor ", 19, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(std::string(out[3].text.c_str()), "3");
}

TEST_F(SpriteTest, RenamingFollowsTheManagersRulesAndRenamesTheSheet) {
    Sprite& sprite = loadSheet("runner");
    const int other = loadSheet("taken").getID();
    const int bare = sprites().create("bare");
    const struct {
        const char* label;
        int id;
        const char* name;
        int code;
    } cases[] = {
        {"a name with a leading '#'", sprite.getID(), "#hidden", EC_BAD_ARGUMENT},
        {"an empty name", sprite.getID(), "", EC_BAD_ARGUMENT},
        {"an unknown id", 0x14000FFF, "free", EC_UNKNOWN_ID},
        {"a name in use", sprite.getID(), "taken", EC_REFUSED_2},
        {"a sprite without sheet", bare, "sheetless", -1782},
        {"its own name", sprite.getID(), "runner", 0},
        {"a free name", sprite.getID(), "sprinter", 0},
    };
    // The cases run in order on the same sprites. The sprite's own name has to be tried before the
    // free one, which really renames it.
    for (const auto& c : cases) EXPECT_EQ(sprites().setName(c.id, c.name), c.code) << c.label;
    // Just the last case changed a name; the sheet followed it, and the refused sprite without a
    // sheet kept its own.
    EXPECT_EQ(sprite.getName(), "sprinter");
    EXPECT_EQ(image(sprite.getImage()).getName(), "#S_sprinter");
    EXPECT_EQ(sprites().get(bare)->getName(), "bare");

    // The child makes "taken" a parent, so from here on neither of the two can be renamed.
    const int child = sprites().child(other);
    ASSERT_GT(child, 0);
    EXPECT_EQ(sprites().setName(other, "parent"), EC_REFUSED) << "a parent keeps its name";
    EXPECT_EQ(sprites().setName(child, "child"), EC_REFUSED) << "so does a child";
}

TEST_F(SpriteTest, OrderingStatesNumbersEachDirectionFromZero) {
    Sprite& sprite = loadSheet("compass");
    // Reads the states afresh at each call, so the same check can follow every change.
    auto states = [&] {
        std::vector<unsigned short> all;
        for (int i = 0; i < sprite.getAnimCount(); ++i) {
            unsigned short state = 0;
            sprite.getAnimStateIndex(i, &state);
            all.push_back(state);
        }
        return all;
    };
    // The high byte is the direction and the low byte the number within it. Animations 0 and 2
    // share direction 2 and become 0x0200 and 0x0201 in index order, while animation 1 is alone in
    // direction 3 and becomes 0x0300.
    ASSERT_TRUE(sprite.setAnimStateIndex(0, 0x0205));
    ASSERT_TRUE(sprite.setAnimStateIndex(1, 0x0307));
    ASSERT_TRUE(sprite.setAnimStateIndex(2, 0x0209));
    EXPECT_TRUE(sprite.orderAnimState(-1));
    EXPECT_EQ(states(), (std::vector<unsigned short>{0x0200, 0x0300, 0x0201}));

    ASSERT_TRUE(sprite.setAnimStateIndex(0, 0x0244));
    ASSERT_TRUE(sprite.setAnimStateIndex(1, 0x0366));
    // The low byte 0x77 of the argument plays no part. 0x0366 stays because it belongs to
    // direction 3.
    EXPECT_TRUE(sprite.orderAnimState(0x0277)) << "only direction 2 takes part";
    EXPECT_EQ(states(), (std::vector<unsigned short>{0x0200, 0x0366, 0x0201}));

    const int child = sprites().child(sprite.getID());
    ASSERT_GT(child, 0);
    // Ordering every direction would turn 0x0366 into 0x0300, so the unchanged list proves that
    // the child wrote nothing.
    EXPECT_TRUE(sprites().get(child)->orderAnimState(-1)) << "a child counts but writes nothing";
    EXPECT_EQ(states(), (std::vector<unsigned short>{0x0200, 0x0366, 0x0201}));

    Sprite& bare = *sprites().get(sprites().create("bare"));
    EXPECT_FALSE(bare.orderAnimState(-1)) << "no table to order";
}

TEST_F(SpriteTest, ReportShowsPlaybackAndTheAnimationsOfRoots) {
    Sprite& sprite = loadSheet("reported");
    sprite.setPosition(3.0f, 4.5f, false);
    ASSERT_TRUE(sprite.setAnimStateIndex(1, 0x0401));
    ASSERT_TRUE(sprite.setFrameTimeIndex(1, -1, 70));
    ASSERT_TRUE(sprite.pause());
    char imageText[64];
    // The image id is not fixed by the test, so the expected line is built from the real one.
    std::snprintf(imageText, sizeof imageText, "Image id  %#6x - Frame size 32x32", sprite.getImage());

    EXPECT_TRUE(sprite.info(0));
    std::string text = logText();
    for (const std::string& line :
         {std::string("- Sprite id 0x14000000 'reported':\n"), std::string("Version '1.0' - Stand-alone\n"),
          std::string("Logic (3.0,4.5) and graphic (3.0,4.5) positions - Interpolation 'No'\n"),
          std::string(imageText) + " - Animation is 'paused' - Speed '1.0'\n",
          std::string("Number of animations 3 - Current animation 0 - Current frame 0\n"),
          std::string("Animation '1': Type 'Loop' - State 'Right' with low-state 1 - HotSpot (0,0) - "
                      "Frames 3 (1 to 2)\n")})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
    EXPECT_EQ(text.find("F1 70ms"), std::string::npos) << "frame times only in detail";

    const int child = sprites().child(sprite.getID());
    ASSERT_GT(child, 0);
    // The root's report already holds the animation lines, so the searches for the child must
    // start behind it.
    const size_t before = logText().size();
    EXPECT_TRUE(sprites().get(child)->info(0));
    text = logText().substr(before);
    char childLine[64];
    std::snprintf(childLine, sizeof childLine, "- Sprite id %#6x 'reported':", child);
    EXPECT_NE(text.find(childLine), std::string::npos) << text;
    EXPECT_EQ(text.find("Animation '0'"), std::string::npos) << "a child leaves the table to its root\n" << text;

    // Detail 1 makes a child print the table as well. The text still starts at the child's first
    // report, which was just shown to lack it, so a match must come from this call. Frames 1 and 2
    // are listed because they are the range.
    EXPECT_TRUE(sprites().get(child)->info(1));
    text = logText().substr(before);
    EXPECT_NE(text.find("Animation '1': Type 'Loop'"), std::string::npos) << text;
    EXPECT_NE(text.find("  F1 70ms, F2 70ms, \n"), std::string::npos) << text;
}
