// The choice dialog: its words laid out in lines, its rows and buttons placed to measure, and
// its answers given by a button, the C key or a quit request.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>

#include <string>
#include <vector>

#include "../../kit/gui/gui_fixture.h"
#include "../modal_script.h"
#include "running_clock.h"
#include "tabs/choice_box.h"
#include "tabs/text_wrap.h"

using namespace Kestrova;

namespace {

// Checks the wrapping and cutting helpers directly against tables of texts and widths, then runs
// the whole dialog through scripted input. Widths and line heights come from the same built-in
// font the code under test is given, so the cases don't depend on its metrics. In the dialog test
// the steps are queued before each showChoiceBox call, because that call returns only once it has
// an answer; values read while the panel is open are compared afterwards.
class ChoiceBox : public GuiTest {
protected:
    static int builtinFont() { return Main::instance().fontMgr().getBuiltin("Arial10Black"); }
    static Font* font() { return Main::instance().fontMgr().get(builtinFont()); }
    static int widthOf(const char* text) { return font()->getWidth(text); }

    // Starts from a list that already holds "stale", so a wrapText that appended instead of
    // replacing would fail each case. The lines are copied into std types to compare with the
    // tables.
    static std::vector<std::string> wrapped(Font* font, const std::string& text, int maxWidth) {
        vector<string> lines{"stale"};
        wrapText(font, text.c_str(), maxWidth, lines);
        std::vector<std::string> out;
        for (const string& line : lines) out.emplace_back(line.c_str());
        return out;
    }
};

// Runs of spaces collapse and trailing ones vanish, an inner or leading line feed gives an empty
// line, and a final one adds nothing. A text exactly as wide as the limit still fits. Ten a's at a
// width of four split into 4, 4 and 2, and the next word starts its own line. Width 0 turns
// wrapping off, line feeds included.
TEST_F(ChoiceBox, WordsWrapAtTheWidthAndParagraphsAtLineFeeds) {
    const struct {
        const char* text;
        int maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"word\n\nother", 300, {"word", "", "other"}},
        {"\nword\n", 300, {"", "word"}},
        {"   ", 300, {}},
        {"", 300, {}},
        {"a   b  ", 300, {"a b"}},
        {"ab cd", widthOf("ab cd"), {"ab cd"}},
        {"ab cd", widthOf("ab cd") - 1, {"ab", "cd"}},
        {"aaaaaaaaaa a", widthOf("aaaa"), {"aaaa", "aaaa", "aa", "a"}},
        {"one two\nthree", 0, {"one two\nthree"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapped(font(), c.text, c.maxWidth), c.lines) << c.text;
    EXPECT_EQ(wrapped(nullptr, "one two\nthree", 10), std::vector<std::string>{"one two\nthree"});
    // Unlike wrapText, breakWord appends: "kept" stays and "W" becomes the second entry.
    vector<string> pieces{"kept"};
    breakWord(font(), "W", 1, pieces);
    EXPECT_EQ(pieces.size(), 2u) << "a character wider than the width is a line of its own";
}

// A null shown marks a case where the exact cut depends on the font, so only its width is checked.
// Width 0 means no limit.
TEST_F(ChoiceBox, ALineTooWideIsCutWithDotsWithinTheWidth) {
    const struct {
        const char* text;
        int maxWidth;
        const char* shown;
    } cases[] = {
        {"abcdef", widthOf("abcdef"), "abcdef"},
        {"abcdef", widthOf("abcdef") - 1, nullptr},
        {"abcdef", widthOf("abc..."), "abc..."},
        {"abcdef", widthOf("abc...") - 1, "ab..."},
        {"abc", 1, "..."},
        {"abc", 0, "abc"},
    };
    for (const auto& c : cases) {
        const std::string shown = cutToWidth(font(), c.text, c.maxWidth).c_str();
        if (c.shown) {
            EXPECT_EQ(shown, c.shown) << c.text << " in " << c.maxWidth;
        }
        // The bare dots are the shortest result and may exceed the limit, as with "abc" at width
        // 1.
        if (c.maxWidth > 0 && shown != "...") {
            EXPECT_LE(widthOf(shown.c_str()), c.maxWidth) << shown;
        }
    }
    EXPECT_EQ(std::string(cutToWidth(nullptr, "abc", 1).c_str()), "abc");
}

TEST_F(ChoiceBox, DialogsAreNamedInTurnLaidOutToMeasureAndAnswered) {
    RunningClock running;
    ModalScript script(driver->screen());
    const vector<ChoiceBoxItem> one{{4, "Title", "Description", "Go"}};

    // Without a font: 12-pixel lines, one row of the smallest height.
    struct Seen {
        std::string name;
        // Each expected value is nonzero, so a widget that isn't found leaves its 0 here and fails
        // the comparison.
        int height = 0, frameTop = 0, frameHeight = 0, titleTop = 0, titleWidth = 0, descriptionTop = 0,
            buttonTop = 0, buttonRight = 0, cancelRight = 0, cancelBottom = 0;
    } seen;
    script.then([&] {
        Panel* panel = frontPanel();
        // A failed ASSERT leaves only this lambda; the queued click still follows.
        ASSERT_NE(panel, nullptr);
        seen.name = panel->getName().c_str();
        seen.height = panel->baseWidget().getHeight();
        const int width = panel->baseWidget().getWidth();
        if (Widget* frame = panel->getWidgetByID(12560)) {
            seen.frameTop = frame->getY();
            seen.frameHeight = frame->getHeight();
        }
        if (Widget* title = panel->getWidgetByID(12800)) {
            seen.titleTop = title->getY();
            seen.titleWidth = title->getWidth();
        }
        if (Widget* description = panel->getWidgetByID(12801)) seen.descriptionTop = description->getY();
        if (Widget* button = panel->getWidgetByID(4)) {
            seen.buttonTop = button->getY();
            // Measured from the panel's right edge, so the check holds for any panel width.
            seen.buttonRight = width - button->getX() - button->getWidth();
        }
        if (Widget* cancel = panel->getWidgetByID(2)) {
            seen.cancelRight = width - cancel->getX() - cancel->getWidth();
            seen.cancelBottom = panel->baseWidget().getHeight() - cancel->getY() - cancel->getHeight();
        }
    });
    // The button carries the item's own id, 4, which is also what the call returns.
    script.click([&] { return centreOfWidget(4); });
    EXPECT_EQ(showChoiceBox(0, "Pick", "", one, "Cancel"), 4);
    EXPECT_EQ(seen.name, "ChoiceBox0");
    // One row takes 58 pixels plus a gap of 4, and the rest 105, making 167.
    EXPECT_EQ(seen.height, 4 + 58 + 105);
    EXPECT_EQ(seen.frameTop, 46);
    EXPECT_EQ(seen.frameHeight, 50);
    EXPECT_EQ(seen.titleTop, 46 - 6);
    EXPECT_EQ(seen.titleWidth, 90);
    // A 12-pixel title line plus 2 of spacing gives the 14.
    EXPECT_EQ(seen.descriptionTop, 46 + 14 + 3);
    EXPECT_EQ(seen.buttonTop, 46 + 13);
    EXPECT_EQ(seen.buttonRight, 30);
    EXPECT_EQ(seen.cancelRight, 16);
    EXPECT_EQ(seen.cancelBottom, 15);

    // With the font: three message lines push the rows down; C cancels.
    const int h = font()->getHeight();
    const vector<ChoiceBoxItem> two{{1, "First", "Keep it", "Keep"}, {8, "Second", "Drop it", "Drop"}};
    int rowTop = 0, secondRowTop = 0, height = 0;
    std::string name;
    script.then([&] {
        Panel* panel = frontPanel();
        name = panel->getName().c_str();
        height = panel->baseWidget().getHeight();
        rowTop = panel->getWidgetByID(12560)->getY();
        secondRowTop = panel->getWidgetByID(12561)->getY();
    });
    script.key(SDLK_C);
    // Cancel answers 2, so the items use other ids. The message's final line feed adds no fourth
    // line.
    EXPECT_EQ(showChoiceBox(builtinFont(), "Pick", "word\n\nother\n", two, "Cancel"), 2);
    EXPECT_EQ(name, "ChoiceBox1");
    // Each message line takes h + 2, and having a message adds 8 more: 54 against 46 above, and
    // 113 against 105 in the height.
    EXPECT_EQ(rowTop, 54 + 3 * (h + 2));
    EXPECT_EQ(secondRowTop, rowTop + 58 + 4);
    EXPECT_EQ(height, 3 * (h + 2) + 113 + 2 * (58 + 4));

    // No items: nothing shown and no number taken. A quit answers Cancel and reaches the
    // application afterwards.
    const int panels = gui().getCount();
    EXPECT_EQ(showChoiceBox(0, "Pick", "", {}, "Cancel"), 2);
    script.then([&] { name = frontPanel()->getName().c_str(); }).quit();
    EXPECT_EQ(showChoiceBox(0, "Pick", "", one, "Cancel"), 2);
    // Still 2 after the empty call, which used up no number.
    EXPECT_EQ(name, "ChoiceBox2");
    EXPECT_EQ(gui().getCount(), panels) << "every dialog's panel is closed";
    // Zeroed so that the type checked below can only come from update.
    SDL_Event event{};
    Main::instance().update(&event);
    EXPECT_EQ(event.type, SDL_EVENT_QUIT);
}

}  // namespace
