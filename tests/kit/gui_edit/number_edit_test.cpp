// The number field: what typing leaves in it, and the values Return commits.
#include <cstdlib>
#include <string>
#include <vector>

#include "edit_fixture.h"

using namespace Kestrova;

namespace {

class NumberEditTest : public EditTest {
protected:
    void TearDown() override {
        gui().setOnInputRefused({});
        EditTest::TearDown();
    }

    // Every refusal the GUI manager tells of goes into `told` as the text that was typed.
    void hearRefusals(std::vector<std::string>& told) {
        gui().setOnInputRefused([&told](Widget& field) {
            Kestrova::string typed;
            static_cast<WidgetNumberEdit&>(field).wasInputRefused(&typed);
            told.push_back(typed.c_str());
        });
    }
    WidgetNumberEdit* numberEdit() {
        WidgetNumberEdit* edit = place(panel->createNumberEdit("number", 2), 20, 20, 200, 30);
        return edit;
    }

    // Clears the field by keys and types `text` into it, as a user does.
    void retype(WidgetNumberEdit& edit, const std::string& text) {
        clickAt(edit, 5, 5);
        command(SDLK_A);
        driver->pressKey(SDLK_DELETE);
        typeKeys(text);
    }
};

TEST_F(NumberEditTest, ReturnSnapsToTheStepAndShowsItsDecimals) {
    WidgetNumberEdit* edit = numberEdit();
    EXPECT_EQ(textOf(*edit), "0");
    ASSERT_EQ(edit->allowFloat(true), 0);
    ASSERT_EQ(edit->setStep(0.25f), 0);
    ASSERT_EQ(edit->setRange(0.0f, 100.0f), 0);
    retype(*edit, "1.3");
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(textOf(*edit), "1.25");
    EXPECT_FLOAT_EQ(edit->getValue(), 1.25f);
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_EDIT).size(), 1u);
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_EDIT).size(), 1u) << "nothing changed since";

    ASSERT_EQ(edit->setValue(1.3f), 0);
    EXPECT_EQ(textOf(*edit), "1.30");
    EXPECT_FLOAT_EQ(edit->getValue(), 1.3f) << "setValue limits but does not snap";
    EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_EDIT).size(), 1u);
}

TEST_F(NumberEditTest, TypedValuesAreSnappedBeforeTheyAreLimited) {
    WidgetNumberEdit* edit = numberEdit();
    ASSERT_EQ(edit->setRange(10.0f, 0.0f), 0);
    ASSERT_EQ(edit->setStep(3.0f), 0);
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"10", "9"},   // 10 snaps to 9
        {"11", "10"},  // 11 snaps to 12, then the range keeps 10
        {"4", "3"},   {"5", "6"},
        {"-3", "0"},   // -3 is on the step, then the range keeps 0
        {"7.9", "6"},  // whole numbers only: 7, which snaps to 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(*edit, c.typed);
        driver->pressKey(SDLK_RETURN);
        EXPECT_EQ(textOf(*edit), c.shown);
    }
}

// A decimal on the step's grid is the float that decimal reads as, also far from the range's
// minimum, where float arithmetic would land on a neighbour (30.7 as 30.6875), and the field
// takes it without a word; one off the grid is rounded to it, and the callback hears of it.
TEST_F(NumberEditTest, DecimalsOnTheStepAreTheFloatsTheyReadAs) {
    WidgetNumberEdit* edit = numberEdit();
    std::vector<std::string> told;
    hearRefusals(told);
    ASSERT_EQ(edit->allowFloat(true), 0);
    struct Case {
        float minimum, maximum, step;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {-1000000, 1000000, 0.1f, "30.7", "30.7"},    {-1000000, 1000000, 0.1f, "100.3", "100.3"},
        {-1000000, 1000000, 0.1f, "10.1", "10.1"},    {-1000000, 1000000, 0.1f, "0.3", "0.3"},
        {-1000000, 1000000, 0.1f, "-30.7", "-30.7"},  {-1000000, 1000000, 0.1f, "999999.9", "999999.9"},
        {-1000000, 1000000, 0.1f, "30.74", "30.7"},   {0, 1, 0.01f, "0.07", "0.07"},
        {0, 1, 0.01f, "0.29", "0.29"},                {0, 1000, 0.001f, "0.001", "0.001"},
        {0.05f, 100, 0.25f, "0.6", "0.55"},           {-1000000, 1000000, 0.25f, "1.3", "1.25"},
        {0, 100, 0.1f, "5.55", "5.5"},                {0, 100, 0.1f, "1e3", "100.0"},
        {0, 10000, 0.1f, "1e3", "1000.0"},            {0, 1, 0.0001f, "0.12345", "0.1235"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(edit->setRange(c.minimum, c.maximum), 0);
        ASSERT_EQ(edit->setStep(c.step), 0);
        retype(*edit, c.typed);
        told.clear();
        driver->pressKey(SDLK_RETURN);
        EXPECT_EQ(textOf(*edit), c.shown);
        EXPECT_EQ(edit->getValue(), std::strtof(c.shown, nullptr));
        const bool changed = std::strtof(c.shown, nullptr) != std::strtof(c.typed, nullptr);
        EXPECT_EQ(told, changed ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    }
}

// An emptied field and a number beyond a float's reach are what the user typed, not a reset:
// the first is refused like any text that is no number, the second taken as the nearest float
// and then limited to the range, which the callback hears of.
TEST_F(NumberEditTest, EmptiedFieldsKeepTheirValueAndHugeNumbersAreLimited) {
    WidgetNumberEdit* edit = numberEdit();
    std::vector<std::string> told;
    hearRefusals(told);
    ASSERT_EQ(edit->allowFloat(true), 0);
    ASSERT_EQ(edit->setRange(-10, 10), 0);
    struct Case {
        const char* typed;
        const char* shown;
        bool told;
    };
    const Case cases[] = {
        {"", "2.5", true},    {"1e39", "10", true}, {"-1e39", "-10", true}, {"1e400", "10", true},
        {"1e-50", "0", false}, {"-1e-400", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(edit->setValue(2.5f), 0);
        told.clear();
        retype(*edit, c.typed);
        driver->pressKey(SDLK_RETURN);
        EXPECT_EQ(textOf(*edit), c.shown);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    }
}

TEST_F(NumberEditTest, TextWithoutANumberIsRefusedAndShowsTheResetValue) {
    WidgetNumberEdit* edit = numberEdit();
    ASSERT_EQ(edit->allowFloat(true), 0);
    ASSERT_EQ(edit->setRange(-10.0f, 10.0f), 0);
    struct Case {
        std::string text;
        int result;
        const char* shown;
    };
    const Case cases[] = {
        {"", -511, "0"},   {"-", -511, "0"},  {".", -511, "0"}, {"-.", -511, "0"},
        {"abc", -511, "0"}, {std::string(60, '9'), 0, "10"}, {"4-2", -510, "0"},  {"-2.5", 0, "-2.5"},
        {"x4y", 0, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(edit->setText(c.text.c_str()), c.result);
        EXPECT_EQ(textOf(*edit), c.shown);
    }
    // With the range above 0 the reset value is its lower end.
    ASSERT_EQ(edit->setRange(5.0f, 10.0f), 0);
    EXPECT_EQ(edit->setText(""), -511);
    EXPECT_FLOAT_EQ(edit->getValue(), 5.0f);
    EXPECT_TRUE(driver->kitEventsWithCode(KEC_WIDGET_EDIT).empty()) << "setters never report";
}

TEST_F(NumberEditTest, TypingKeepsOnlyTheCharactersOfANumber) {
    WidgetNumberEdit* edit = numberEdit();
    retype(*edit, "12");
    driver->pressKey(SDLK_LEFT);
    typeKeys("a, ");
    EXPECT_EQ(textOf(*edit), "12");
    EXPECT_EQ(edit->getCursorColumn(), 2);
    driver->typeText("\xC3\xA9");
    driver->runFrames(1);
    EXPECT_EQ(textOf(*edit), "12");
    // Whatever the field takes, a number may be written with a sign, a point and an exponent.
    typeKeys(".5E-+");
    EXPECT_EQ(textOf(*edit), "1.5E-+2");

    // Return commits a number field even while another field holds the keyboard.
    WidgetTextEdit* other = place(panel->createTextEdit("other", 3), 20, 80, 200, 30);
    clickAt(*other, 5, 5);
    driver->kitEvents.clear();
    ASSERT_EQ(edit->setLine(1, "055"), 0);  // shown, not committed
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(textOf(*edit), "55");
    EXPECT_FLOAT_EQ(edit->getValue(), 55.0f);
    ASSERT_EQ(driver->kitEvents.size(), 1u);
    EXPECT_EQ(driver->kitEvents[0].code, KEC_WIDGET_EDIT);
    EXPECT_EQ(driver->kitEvents[0].widgetId, 2);
}

TEST_F(NumberEditTest, AValueFinerThanItsTextSurvivesCommitsThatChangeNothing) {
    WidgetNumberEdit* edit = numberEdit();
    ASSERT_EQ(edit->setRange(0.01f, 300.0f), 0);
    ASSERT_EQ(edit->setValue(0.35f), 0);
    ASSERT_EQ(textOf(*edit), "0");
    WidgetNumberEdit* other = place(panel->createNumberEdit("other", 3), 20, 80, 200, 30);

    retype(*other, "7");
    driver->pressKey(SDLK_RETURN);
    EXPECT_FLOAT_EQ(edit->getValue(), 0.35f) << "Return in another field";
    clickAt(*edit, 5, 5);
    driver->pressKey(SDLK_RETURN);
    clickAt(*other, 5, 5);
    EXPECT_FLOAT_EQ(edit->getValue(), 0.35f) << "Return and a click away without typing";
    for (const auto& event : driver->kitEventsWithCode(KEC_WIDGET_EDIT)) EXPECT_NE(event.widgetId, 2);

    retype(*edit, "5");
    driver->pressKey(SDLK_RETURN);
    EXPECT_FLOAT_EQ(edit->getValue(), 5.0f) << "typed text still commits";
}

// Typed or pasted text is read as one number, however it is written, the spaces around it no
// part of it; text that is no number, or whose digits a dropped character stood between, leaves
// the value as it was, a value the range limits shows the bound, and the GUI manager's callback
// tells the application of both, with the number as it was written.
TEST_F(NumberEditTest, TheLastCommitTellsWhatItRefusedAndWhatWasTyped) {
    WidgetNumberEdit* edit = numberEdit();
    std::vector<std::string> told;
    hearRefusals(told);
    struct Case {
        bool fractions;
        float minimum, maximum;
        const char* typed;
        const char* shown;
        const char* refused;  // "" when the field took all of it
        bool told;
        bool kept;  // the value stayed and nothing was committed
        bool pasted = false;  // put in from the clipboard rather than typed
    };
    const Case cases[] = {
        {false, 0, 255, "300", "255", "300", true, false},  // limited to the range
        {false, 0, 255, "2.5", "2", "2.5", true, false},  // whole numbers: the whole part, told
        {false, 0, 255, "1.5e2", "150", "", false, false},
        {false, -10, 10, "-0.5", "0", "-0.5", true, false},
        {false, 0, 255, "9x9", "0", "9x9", true, true},  // not 99: the digits stay apart
        {false, 0, 255, "9 0", "0", "9 0", true, true},  // a space inside parts them too
        {false, 0, 255, " 90", "90", "", false, false},
        {false, 0, 255, "91 ", "91", "", false, false},
        {false, 0, 255, "77 ", "77", "", false, false, true},
        {false, 0, 255, " 300\t", "255", "300", true, false, true},
        {true, -1000, 1000, "\t-2.5 ", "-2.5", "", false, false, true},
        {true, -1000, 1000, "-12.5", "-12.5", "", false, false},
        {true, -1000, 1000, "+2.5e-1", "0.25", "", false, false},
        {true, -1000, 1000, "1e", "0.25", "1e", true, true},
        {true, -1000, 1000, "4-2", "0.25", "4-2", true, true},
        {true, -1000, 1000, "1,5", "0.25", "1,5", true, true},
        {true, -1000, 1000, "-", "0.25", "-", true, true},
        {true, 1, 1000, "-50", "1", "-50", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(edit->allowFloat(c.fractions), 0);
        ASSERT_EQ(edit->setRange(c.minimum, c.maximum), 0);
        if (c.pasted) {
            ASSERT_TRUE(SDL_SetClipboardText(c.typed));
            retype(*edit, "");
            command(SDLK_V);
        } else {
            retype(*edit, c.typed);
        }
        EXPECT_FALSE(edit->wasInputRefused(nullptr)) << "nothing committed yet";
        told.clear();
        driver->kitEvents.clear();
        driver->pressKey(SDLK_RETURN);
        EXPECT_EQ(textOf(*edit), c.shown);
        Kestrova::string typed = "stale";
        EXPECT_EQ(edit->wasInputRefused(&typed), *c.refused != 0);
        EXPECT_EQ(std::string(typed.c_str()), c.refused);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
        if (c.kept) {
            EXPECT_TRUE(driver->kitEventsWithCode(KEC_WIDGET_EDIT).empty()) << "nothing was committed";
        }
    }

    // The refusal holds through a click away, and goes with the next edit or a setter, even
    // when the edit leaves the committed text as it was.
    ASSERT_EQ(edit->allowFloat(false), 0);
    ASSERT_EQ(edit->setRange(0, 255), 0);
    ASSERT_EQ(edit->setValue(7), 0);
    retype(*edit, "9x9");
    WidgetTextEdit* other = place(panel->createTextEdit("other", 3), 20, 80, 200, 30);
    clickAt(*other, 5, 5);
    EXPECT_EQ(textOf(*edit), "7");
    EXPECT_FLOAT_EQ(edit->getValue(), 7.0f);
    EXPECT_TRUE(edit->wasInputRefused(nullptr));
    retype(*edit, "99");
    driver->pressKey(SDLK_RETURN);
    EXPECT_FALSE(edit->wasInputRefused(nullptr));
    retype(*edit, "-1");
    driver->pressKey(SDLK_RETURN);
    ASSERT_TRUE(edit->wasInputRefused(nullptr));
    ASSERT_EQ(edit->setValue(4), 0);
    EXPECT_FALSE(edit->wasInputRefused(nullptr));
}

}  // namespace
