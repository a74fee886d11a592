// The flow layout: positions along and across the flow, stretching and its undoing, and
// hidden children that take no place.
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

// Three 40x20 buttons with ids 1 to 3 in a 200x100 panel at the origin; the expected positions
// follow from these sizes. No layout is set here, so each test chooses its own, and children[i]
// holds id i + 1.
class FlowLayout : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        panel = makePanel("flow", 0, 0, 200, 100);
        for (int id = 1; id <= 3; ++id) {
            children[id - 1] = panel->createButton(Kestrova::string("c") + static_cast<char>('0' + id), id);
            children[id - 1]->setSize(40, 20);
        }
    }
    std::vector<int> xs() const { return {children[0]->getX(), children[1]->getX(), children[2]->getX()}; }

    Panel* panel = nullptr;
    WidgetButton* children[3] = {};
};

// The row takes 3 * 40 + 2 * 4 = 128 pixels, leaving 72 free: centring starts at 36 and end at 72.
// Space between ignores the spacing of 4 and shares 200 - 120 = 80 over two gaps, so the steps are
// 40 + 40 = 80.
TEST_F(FlowLayout, ThreeChildrenInTwoHundredPixelsWithSpacingFour) {
    ASSERT_EQ(panel->setLayout(PL_HORIZONTAL), 0);
    EXPECT_EQ(panel->getLayoutSpacing(), 4);
    struct Case {
        eLayoutJustify justify;
        std::vector<int> xs;
    } cases[] = {
        {LJ_START, {0, 44, 88}},
        {LJ_CENTER, {36, 80, 124}},
        {LJ_END, {72, 116, 160}},
        {LJ_SPACE_BETWEEN, {0, 80, 160}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(panel->setLayoutJustify(c.justify), 0);
        driver->runFrames(1);
        EXPECT_EQ(xs(), c.xs) << "justify " << c.justify;
    }
    // Centred across the flow by default: (100 - 20) / 2.
    EXPECT_EQ(children[0]->getY(), 40);
    ASSERT_EQ(panel->setLayoutAlign(LA_END), 0);
    // The order is top, right, bottom, left. At the end across the flow, y is 100 - 7 - 20 = 73,
    // and the left padding moves the row to 10.
    ASSERT_EQ(panel->setLayoutPadding(5, 0, 7, 10), 0);
    ASSERT_EQ(panel->setLayoutJustify(LJ_START), 0);
    driver->runFrames(1);
    EXPECT_EQ(children[0]->getY(), 73);
    EXPECT_EQ(xs(), (std::vector<int>{10, 54, 98}));
}

// The third button moves into the second's place, 40 + 4 = 44, so the hidden one gives up its
// spacing as well as its width.
TEST_F(FlowLayout, HiddenChildrenTakeNoPlaceAndShowingThemFlowsAgain) {
    ASSERT_EQ(panel->setLayout(PL_HORIZONTAL), 0);
    children[1]->hide();
    driver->runFrames(1);
    EXPECT_EQ(children[2]->getX(), 44);
    children[1]->show();
    driver->runFrames(1);
    EXPECT_EQ(children[2]->getX(), 88);
}

// Stretching overwrites the widths, so the layout has to remember the 40 it replaced. Otherwise
// centring would keep 200 and put the buttons at 0 instead of (200 - 40) / 2 = 80.
TEST_F(FlowLayout, StretchWidensAcrossAVerticalFlowAndOtherAlignmentsGiveTheWidthsBack) {
    ASSERT_EQ(panel->setLayout(PL_VERTICAL), 0);
    ASSERT_EQ(panel->setLayoutAlign(LA_STRETCH), 0);
    driver->runFrames(1);
    for (WidgetButton* child : children) EXPECT_EQ(child->getWidth(), 200);
    EXPECT_EQ(children[1]->getY(), 24);
    ASSERT_EQ(panel->setLayoutAlign(LA_CENTER), 0);
    driver->runFrames(1);
    for (WidgetButton* child : children) {
        EXPECT_EQ(child->getWidth(), 40);
        EXPECT_EQ(child->getX(), 80);
    }
}

TEST_F(FlowLayout, SettersRefuseValuesOutsideTheirEnumerations) {
    // Without a layout these setters fail with -2047 even for good values, so both calls must come
    // before setLayout succeeds.
    EXPECT_EQ(panel->setLayoutSpacing(8), -2047);
    EXPECT_EQ(panel->setLayoutJustify(LJ_END), -2047);
    // 3 has a code of its own, apart from the values on either side of the accepted range.
    EXPECT_EQ(panel->setLayout(static_cast<ePanelLayout>(3)), -510);
    EXPECT_EQ(panel->setLayout(static_cast<ePanelLayout>(4)), -511);
    EXPECT_EQ(panel->setLayout(static_cast<ePanelLayout>(-1)), -511);
    ASSERT_EQ(panel->setLayout(PL_HORIZONTAL), 0);
    EXPECT_EQ(panel->setLayoutAlign(static_cast<eLayoutAlign>(4)), -511);
    // Negative spacing and padding are raised to 0 and reported as success, unlike a bad
    // enumeration value.
    ASSERT_EQ(panel->setLayoutSpacing(-3), 0);
    EXPECT_EQ(panel->getLayoutSpacing(), 0);
    int top = 0, right = 0, bottom = 0, left = 0;
    EXPECT_EQ(panel->getLayoutPadding(&top, nullptr, &bottom, &left), -511);
    ASSERT_EQ(panel->setLayoutPadding(-1, 2, 3, 4), 0);
    ASSERT_EQ(panel->getLayoutPadding(&top, &right, &bottom, &left), 0);
    EXPECT_EQ((std::vector<int>{top, right, bottom, left}), (std::vector<int>{0, 2, 3, 4}));
}

// The size changes at once, with no frame run in between. The manual size is kept while the
// screen's is in force, so going back restores the width of 100.
TEST_F(GuiTest, AScreenSizedPanelFollowsItsScreen) {
    Panel* panel = makePanel("full", 0, 0, 100, 50);
    EXPECT_EQ(panel->setSizeMode(static_cast<ePanelSizeMode>(2)), -511);
    ASSERT_EQ(panel->setSizeMode(PSM_SCREEN), 0);
    EXPECT_EQ(panel->baseWidget().getWidth(), 800);
    EXPECT_EQ(panel->baseWidget().getHeight(), 600);
    ASSERT_EQ(panel->setSizeMode(PSM_MANUAL), 0);
    EXPECT_EQ(panel->baseWidget().getWidth(), 100);
    EXPECT_EQ(panel->attachTo(0x05000000), -511);
    // The id alone is judged here: this test opens no screen 0x04000007 itself, yet the panel
    // takes it and reports it back.
    EXPECT_EQ(panel->attachTo(0x04000007), 0);
    EXPECT_EQ(panel->getScreen(), 0x04000007);
}

}  // namespace
