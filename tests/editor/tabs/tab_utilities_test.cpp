// The tab utilities on a real panel: text blocks shown and written back, integer fields,
// check-box groups, the preview area and its background, and the overwrite question.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Memory.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../../kit/gui/gui_fixture.h"
#include "../modal_script.h"
#include "running_clock.h"
#include "tabs/overwrite_question.h"
#include "tabs/preview_area.h"
#include "tabs/tab_fields.h"
#include "tabs/text_block.h"

using namespace Kestrova;

namespace {

// Fixture that gives each test an 800 by 600 panel with one multiline edit, ID 50. No test in this
// fixture creates ID 51 before passing it to the text block functions, so 51 stands for a field
// that does not exist.
class TabUtilities : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        panel = makePanel("tab", 0, 0, 800, 600);
        edit = panel->createTextEdit("Block", 50);
        edit->setMultiline(true);
    }

    // Lines count from 1, so the loop includes getLineCount() itself. An emptied edit still has
    // one line, which is why the control-byte test expects a single empty string and not an empty
    // vector.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (int n = 1; n <= edit->getLineCount(); ++n) out.emplace_back(edit->getLine(n).c_str());
        return out;
    }

    // The bytes joinTextEdit writes, or "<refused>".
    std::string joined(int lineEnding, bool trailing) {
        char* bytes = nullptr;
        // Starts at -1 so that the 0 expected after a refusal proves that joinTextEdit wrote the
        // length.
        int length = -1;
        if (joinTextEdit(panel, 50, lineEnding, trailing, &bytes, &length) != 0) {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(length, 0);
            return "<refused>";
        }
        // The copy goes by the returned length and not by a terminator, and it must be made before
        // the buffer is released. The buffer belongs to the caller, who gives it back with
        // CMem::free.
        std::string out(bytes, static_cast<size_t>(length));
        CMem::free(bytes);
        return out;
    }

    Panel* panel = nullptr;
    WidgetTextEdit* edit = nullptr;
};

TEST_F(TabUtilities, TextBlocksKeepTheirLineEndingThroughTheEdit) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
        int lineEnding;
        bool trailing;
    } cases[] = {
        {"a\r\nb\nc", {"a", "b\nc"}, TBLE_CRLF, false},
        {"a\nb", {"a", "b"}, TBLE_LF, false},
        {"abc", {"abc"}, TBLE_NONE, false},
        {"abc\n", {"abc"}, TBLE_LF, true},
        {"x\r\n\r\ny\r\n", {"x", "", "y"}, TBLE_CRLF, true},
        {"tab\there \xC3\xA9\rcr", {"tab\there \xC3\xA9\rcr"}, TBLE_NONE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Both outputs start at values the row does not expect, 99 and the opposite of its flag,
        // so a load that leaves either one unwritten fails.
        int lineEnding = 99;
        bool trailing = !c.trailing;
        ASSERT_EQ(loadTextEdit(panel, reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int>(c.bytes.size()),
                               &lineEnding, &trailing, 50),
                  0);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(lineEnding, c.lineEnding);
        EXPECT_EQ(trailing, c.trailing);
        EXPECT_NE(edit->status(), GS_NONE);
        // The round trip uses what the load reported: "abc\n" gives one line, LF and a trailing
        // break, and joining puts the LF back after "abc".
        EXPECT_EQ(joined(lineEnding, trailing), c.bytes);
    }
}

TEST_F(TabUtilities, ControlBytesMakeABlockThatIsNotShownOrWritten) {
    // The explicit length 4 keeps the zero byte and the "c" after it; built from the literal
    // alone, the string would end at "ab" and be ordinary text.
    for (const std::string& bytes : {std::string("ab\0c", 4), std::string("ab\x7F"), std::string("\x1B[0m")}) {
        int lineEnding = 0;
        bool trailing = true;
        loadTextEdit(panel, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                     &lineEnding, &trailing, 50);
        EXPECT_EQ(lineEnding, TBLE_NOT_TEXT);
        EXPECT_FALSE(trailing);
        EXPECT_EQ(edit->status(), GS_NONE) << "disabled";
        EXPECT_EQ(lines(), std::vector<std::string>{""});
        // The ending reported by the load is passed on as it is, and TBLE_NOT_TEXT alone makes the
        // join refuse. The edit is empty here, so writing it would lose the block.
        EXPECT_EQ(joined(lineEnding, false), "<refused>");
    }
    // A null block and a missing edit change nothing.
    int lineEnding = 7;
    bool trailing = true;
    // Both calls return 0 and leave the outputs at 7 and true. A caller therefore can't tell from
    // the result that something was loaded, and has to initialise the outputs itself.
    EXPECT_EQ(loadTextEdit(panel, nullptr, 3, &lineEnding, &trailing, 50), 0);
    EXPECT_EQ(loadTextEdit(panel, reinterpret_cast<const uint8_t*>("a"), 1, &lineEnding, &trailing, 51), 0);
    EXPECT_EQ(lineEnding, 7);
    EXPECT_TRUE(trailing);
}

TEST_F(TabUtilities, JoiningChoosesTheSeparatorAndRefusesAnEmptyBlock) {
    edit->setText("one");
    edit->appendLine("two");
    EXPECT_EQ(joined(TBLE_NONE, false), "one\r\ntwo") << "a block without breaks that gained a line";
    EXPECT_EQ(joined(TBLE_LF, true), "one\ntwo\n");
    edit->setText("");
    EXPECT_EQ(joined(TBLE_LF, false), "<refused>");
    EXPECT_EQ(joined(TBLE_NONE, true), "<refused>") << "no separator for a single line";
    // An emptied text of a block that ended in a break is empty, not a lone break.
    for (const int lineEnding : {TBLE_LF, TBLE_CRLF}) EXPECT_EQ(joined(lineEnding, true), "<refused>") << lineEnding;
    // A non-null pointer that is not dereferenced and a length of 5: the failing call has to reset
    // both, which joined() can't show for the pointer because it starts from null.
    char* bytes = reinterpret_cast<char*>(1);
    int length = 5;
    EXPECT_EQ(joinTextEdit(panel, 51, TBLE_LF, false, &bytes, &length), -1);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(TabUtilities, IntegerFieldsAreTruncatedAndLimitedButTheFallbackIsNot) {
    WidgetNumberEdit* number = panel->createNumberEdit("Number", 60);
    // Fractions and a range of -1000 to 1000 let 12.9, 500 and -5 stand in the widget as given, so
    // the cutting and limiting seen in the results is done by readIntField.
    number->allowFloat(true);
    number->setRange(-1000, 1000);
    WidgetTextEdit* text = panel->createTextEdit("Text", 61);
    // The upper limit comes before the lower one, in the order readIntField takes them. "-42" with
    // limits 100 and -10 gives -10, while an empty text returns its fallback 999 although the
    // upper limit is 100.
    const struct {
        const char* what;
        float number;
        const char* text;
        int id, fallback, max, min, expected;
    } cases[] = {
        {"number truncated", 12.9f, "", 60, 0, 100, 0, 12},
        {"number above max", 500.0f, "", 60, 0, 100, 0, 100},
        {"number below min", -5.0f, "", 60, 0, 100, 0, 0},
        {"text decimal", 0, "42abc", 61, 0, 100, 0, 42},
        {"text limited", 0, "-42", 61, 0, 100, -10, -10},
        {"empty text gives the fallback unlimited", 0, "", 61, 999, 100, 0, 999},
        {"missing field", 0, "", 62, -7, 100, 0, -7},
    };
    // Both fields are filled for each row; the row's ID alone decides which one is read, and 62
    // names neither.
    for (const auto& c : cases) {
        number->setValue(c.number);
        text->setText(c.text);
        EXPECT_EQ(readIntField(panel, c.id, c.fallback, c.max, c.min), c.expected) << c.what;
    }
}

TEST_F(TabUtilities, FourCheckBoxesActLikeOneValue) {
    // The value is compared with the four numbers in order and the result counts from 1: 7 is
    // found second in 5, 7, 7, 8. When nothing matches, the last argument comes back, as for 9 in
    // the next line.
    EXPECT_EQ(checkGroupIndex(7, 5, 7, 7, 8, 2), 2) << "the first match wins";
    EXPECT_EQ(checkGroupIndex(9, 5, 6, 7, 8, 2), 2);
    for (int id = 1005; id <= 1008; ++id) panel->createCheckBox(("Tag" + std::to_string(id)).c_str(), id);
    // A value from 1 to 4 picks the box at that place, so 3 checks 1007. Otherwise the fallback
    // picks it, and a fallback of 7, beyond the last place, ends at box 1008.
    const struct {
        int value, fallback, checkedId;
    } cases[] = {{3, 2, 1007}, {0, 2, 1006}, {9, 1, 1005}, {-1, 7, 1008}, {4, 2, 1008}};
    for (const auto& c : cases) {
        // The rows reuse the same boxes, so each call must also uncheck the box left by the row
        // before.
        setCheckGroup(panel, c.value, 1005, 1006, 1007, 1008, c.fallback);
        for (int id = 1005; id <= 1008; ++id)
            EXPECT_EQ(panel->getCheckBox(id)->isChecked(), id == c.checkedId) << c.value << " box " << id;
        EXPECT_EQ(getCheckGroup(panel, 1005, 1006, 1007, 1008, 0), c.checkedId - 1004);
    }
    setCheckGroup(panel, 0, 1005, 1006, 1007, 1008, 0);
    panel->getCheckBox(1008)->setChecked(false);
    EXPECT_EQ(getCheckGroup(panel, 1005, 1006, 1007, 1008, 2), 2) << "none checked";
    EXPECT_EQ(getCheckGroup(nullptr, 1005, 1006, 1007, 1008, 3), 3);
}

TEST_F(TabUtilities, PreviewAreaAndRendererNames) {
    // For an 800 by 600 window the area starts at x 200 and y 40, both included, and ends before
    // the right edge: 799.9 is inside, 800 is not.
    const struct {
        float x, y;
        bool inside;
    } points[] = {{200, 40, true}, {199.5f, 300, false}, {799.9f, 599.9f, true}, {800, 300, false}, {300, 39, false}};
    for (const auto& p : points) EXPECT_EQ(isInPreviewArea(p.x, p.y, 800, 600), p.inside) << p.x << "," << p.y;
    EXPECT_STREQ(rendererName(0), "default");
    EXPECT_STREQ(rendererName(1), "soft");
    EXPECT_STREQ(rendererName(3), "gles2");
    EXPECT_STREQ(rendererName(10), "gpu");
    EXPECT_STREQ(rendererName(11), "n/a");
    EXPECT_STREQ(rendererName(-1), "n/a");
}

TEST_F(TabUtilities, PreviewBackgroundFollowsItsThreeBoxes) {
    panel->baseWidget().hide();  // the preview is drawn where no panel covers it
    for (int id : {70, 71, 72}) panel->createCheckBox(("Bg" + std::to_string(id)).c_str(), id);
    // A red picture of 2 by 2 pixels; the area is 21 by 11, so an odd pixel remains in both
    // directions and shows how the last tile is handled.
    SDL_Surface* two = SDL_CreateSurface(2, 2, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(two, nullptr, SDL_MapSurfaceRGBA(two, 200, 0, 0, 255));
    const int tile = Main::instance().imageMgr().loadFromSurface(two, "checker");
    SDL_DestroySurface(two);
    ASSERT_GT(tile, 0);
    const SDL_FRect area{300, 100, 21, 11};
    // The first checked box wins in the order black, white, checker, and no checked box gives
    // black as well.
    const struct {
        bool black, white, checker;
        SDL_Color expected;
    } cases[] = {
        {false, false, false, {0, 0, 0, 255}},   {true, true, false, {0, 0, 0, 255}},
        {false, true, true, {255, 255, 255, 255}}, {false, false, true, {200, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        panel->getCheckBox(70)->setChecked(c.black);
        panel->getCheckBox(71)->setChecked(c.white);
        panel->getCheckBox(72)->setChecked(c.checker);
        driver->screen().setRenderCallback([&](int) {
            // The screen is first cleared to a blue of 90, a value none of the backgrounds has in
            // that channel, so the pixel left of the area shows that nothing was painted there.
            driver->screen().clear(0, 0, 90, 255);
            drawPreviewBackground(panel, area, 70, 71, 72, tile);
            return 0;
        });
        driver->runFrames(1);
        const SDL_Color inside = driver->pixel(305, 105), outside = driver->pixel(290, 105);
        EXPECT_EQ((std::vector<int>{inside.r, inside.g, inside.b}),
                  (std::vector<int>{c.expected.r, c.expected.g, c.expected.b}))
            << c.black << c.white << c.checker;
        EXPECT_EQ(outside.b, 90);
    }
    // Tiles start while inside the area and are not clipped: 11 tiles across from x 300 reach x 321.
    EXPECT_EQ(driver->pixel(321, 100).r, 200);
    // These pixels come from the last row's frame, the checker. Tiles start at x 300, 302 and so
    // on to 320; the last covers 320 and 321, so 322 is the first untouched column. Downwards the
    // last tile starts at 110 and covers row 111.
    EXPECT_EQ(driver->pixel(322, 100).b, 90);
    EXPECT_EQ(driver->pixel(300, 111).r, 200);
}

// confirmOverwrite returns 0 when the export may go on and -1 when it must stop. Without a file of
// that name it returns 0 and opens no box.
TEST_F(TabUtilities, AnExportAsksBeforeReplacingAFile) {
    RunningClock running;
    const std::string path = uniqueTempPath("picture.png");
    std::remove(path.c_str());
    ASSERT_EQ(confirmOverwrite(path.c_str()), 0) << "no file, no question";
    std::ofstream(path) << "x";
    // The question names the file without its directory, so the expected name is what follows the
    // last slash.
    const std::string shownName = path.substr(path.rfind('/') + 1);
    std::string question;
    {
        ModalScript script(driver->screen());
        // This step runs while the box is open and reads label 12 of the focused panel. It has to
        // be queued before the Y key, which closes the box.
        script.then([&] {
            Panel* box = gui().getPanel(gui().getPanelFocus());
            string line;
            if (box && box->getLabel(12)) box->getLabel(12)->getText(line);
            question = line.c_str();
        });
        script.key(SDLK_Y);
        EXPECT_EQ(confirmOverwrite(path.c_str()), 0);
        EXPECT_EQ(question, "The file \"" + shownName + "\" already exists.");
        script.key(SDLK_N);
        EXPECT_EQ(confirmOverwrite(path.c_str()), -1);
        // A quit arriving while the box is open counts as a No. It must not be swallowed by the
        // box either, which the update after the script checks.
        script.quit();
        EXPECT_EQ(confirmOverwrite(path.c_str()), -1);
    }
    std::remove(path.c_str());
    SDL_Event event{};
    Main::instance().update(&event);
    EXPECT_EQ(event.type, SDL_EVENT_QUIT) << "the quit reaches the application";
}

}  // namespace
