// The number field: what typing leaves in it, and the values Return commits.
#include "edit_fixture.h"

using namespace Kestrova;

namespace {

class NumberEditTest : public EditTest {
protected:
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
        {"-3", "3"},    // no minus while the range stays at or above 0
        {"7.9", "10"},  // whole numbers only: the point goes, 79 snaps to 78, the range keeps 10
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
    typeKeys("a.-");
    EXPECT_EQ(textOf(*edit), "12") << "integers only, and no minus above 0";
    EXPECT_EQ(edit->getCursorColumn(), 2);
    driver->typeText("\xC3\xA9");
    driver->runFrames(1);
    EXPECT_EQ(textOf(*edit), "12");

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

TEST_F(NumberEditTest, TheLastCommitTellsWhatItRefusedAndWhatWasTyped) {
    WidgetNumberEdit* edit = numberEdit();
    struct Case {
        bool fractions;
        float minimum, maximum;
        const char* typed;
        const char* shown;
        const char* refused;  // "" when the field took all of it
    };
    const Case cases[] = {
        {true, -1000000, 1000000, "1e12", "112", "1e12"},  // the 'e' dropped while typing
        {true, 1, 1000000, "-50", "50", "-50"},            // no minus above 0
        {false, 0, 255, "300", "255", "300"},              // limited to the range
        {false, 0, 255, "2.5", "25", "2.5"},               // whole numbers only
        {true, -1000000, 1000000, "-12.5", "-12.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(edit->allowFloat(c.fractions), 0);
        ASSERT_EQ(edit->setRange(c.minimum, c.maximum), 0);
        retype(*edit, c.typed);
        EXPECT_FALSE(edit->wasInputRefused(nullptr)) << "nothing committed yet";
        driver->pressKey(SDLK_RETURN);
        EXPECT_EQ(textOf(*edit), c.shown);
        Kestrova::string typed = "stale";
        EXPECT_EQ(edit->wasInputRefused(&typed), *c.refused != 0);
        EXPECT_EQ(std::string(typed.c_str()), c.refused);
    }

    // The refusal holds through a click away, and goes with the next edit or a setter, even
    // when the edit leaves the committed text as it was.
    ASSERT_EQ(edit->setRange(0, 255), 0);
    retype(*edit, "9x9");
    WidgetTextEdit* other = place(panel->createTextEdit("other", 3), 20, 80, 200, 30);
    clickAt(*other, 5, 5);
    EXPECT_EQ(textOf(*edit), "99");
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
