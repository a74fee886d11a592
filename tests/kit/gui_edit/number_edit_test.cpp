// The number field: what typing leaves in it, and the values Return commits.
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
        {"abc", -511, "0"}, {std::string(60, '9'), -510, "0"}, {"-2.5", 0, "-2.5"}, {"x4y", 0, "4"},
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

// Typed text is read as one number, however it is written; text that is no number, or whose
// digits a dropped character stood between, leaves the value as it was and the GUI manager's
// callback tells the application, while a value the range limits is only reported by the field.
TEST_F(NumberEditTest, TheLastCommitTellsWhatItRefusedAndWhatWasTyped) {
    WidgetNumberEdit* edit = numberEdit();
    std::vector<std::string> told;
    gui().setOnInputRefused([&told](Widget& field) {
        Kestrova::string typed;
        static_cast<WidgetNumberEdit&>(field).wasInputRefused(&typed);
        told.push_back(typed.c_str());
    });
    struct Case {
        bool fractions;
        float minimum, maximum;
        const char* typed;
        const char* shown;
        const char* refused;  // "" when the field took all of it
        bool told;
    };
    const Case cases[] = {
        {false, 0, 255, "300", "255", "300", false},  // limited to the range
        {false, 0, 255, "2.5", "2", "", false},       // whole numbers: the whole part
        {false, 0, 255, "1.5e2", "150", "", false},
        {false, -10, 10, "-0.5", "0", "", false},
        {false, 0, 255, "9x9", "0", "9x9", true},  // not 99: the digits stay apart
        {true, -1000, 1000, "-12.5", "-12.5", "", false},
        {true, -1000, 1000, "+2.5e-1", "0.25", "", false},
        {true, -1000, 1000, "1e", "0.25", "1e", true},
        {true, -1000, 1000, "4-2", "0.25", "4-2", true},
        {true, -1000, 1000, "1,5", "0.25", "1,5", true},
        {true, -1000, 1000, "-", "0.25", "-", true},
        {true, 1, 1000, "-50", "1", "-50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(edit->allowFloat(c.fractions), 0);
        ASSERT_EQ(edit->setRange(c.minimum, c.maximum), 0);
        retype(*edit, c.typed);
        EXPECT_FALSE(edit->wasInputRefused(nullptr)) << "nothing committed yet";
        told.clear();
        driver->kitEvents.clear();
        driver->pressKey(SDLK_RETURN);
        EXPECT_EQ(textOf(*edit), c.shown);
        Kestrova::string typed = "stale";
        EXPECT_EQ(edit->wasInputRefused(&typed), *c.refused != 0);
        EXPECT_EQ(std::string(typed.c_str()), c.refused);
        EXPECT_EQ(told, c.told ? std::vector<std::string>{c.refused} : std::vector<std::string>{});
        if (c.told) {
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
