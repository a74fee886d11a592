// Debug windows: their watches, the lines they show and when those are refreshed, and the
// box they draw.
#include "gui/debug/debug_window_pimpl.h"
#include "gui/widget/widget_pimpl.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

// Makes one debug window through the GUI for every test. Watches take addresses, so a test just
// assigns to a local variable and runs frames; the window reads the new value at its next refresh,
// and the lines in its private part are compared with the expected text.
class DebugWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const int id = gui().create("stats", GUIMgr::KIND_DEBUGWINDOW);
        ASSERT_GT(id, 0);
        window = gui().getDebugWindow(id);
        ASSERT_NE(window, nullptr);
    }
    // Copies the texts out by pointer and length, so a result kept by a test does not change when
    // a later refresh rewrites the lines.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const auto& line : partOf<DebugWindow::PIMPL>(*window).lines) out.emplace_back(line.data(), line.size());
        return out;
    }

    DebugWindow* window = nullptr;
};

TEST_F(DebugWindowTest, ANewWindowIsASmallHalfTransparentGreenBoxNamedByItsCaption) {
    Widget& frame = window->baseWidget();
    EXPECT_EQ(frame.getWidth(), 132);
    EXPECT_EQ(frame.getHeight(), 160);
    EXPECT_EQ(window->getRefreshInterval(), 500);
    const Widget::PIMPL& part = WidgetAccess::part(frame);
    EXPECT_EQ(part.alphaMod, 128);
    EXPECT_EQ(part.text, "stats");
    EXPECT_TRUE(part.features & WF_DRAGDROP);

    frame.setPosition(absolute(40), absolute(40));
    frame.show();
    driver->runFrames(1);
    const SDL_Color inside = driver->pixel(100, 150);
    EXPECT_EQ(inside.r, 0);
    // Green 200 at alpha 128 over black gives 200 * 128 / 255 = 100; the margin of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(inside.g, 200 * 128 / 255, 2);
    EXPECT_EQ(driver->pixel(30, 150).g, 0);

    // Renaming changes the caption too.
    ASSERT_EQ(gui().setName(window->getID(), "perf"), 0);
    EXPECT_EQ(part.text, "perf");
}

TEST_F(DebugWindowTest, WatchesAreRefusedForTheReasonsInOrder) {
    int value = 1;
    Kestrova::string kitText = "x";
    // With everything wrong at once the empty name is reported first; the missing values count
    // only once the name is usable.
    EXPECT_EQ(window->addWatch("", nullptr, nullptr), -511);
    EXPECT_EQ(window->addWatch("a", nullptr, nullptr), -510);
    EXPECT_EQ(window->addWatch("a", &value, nullptr), 0);
    // Number and text watches share one set of names, so a text watch cannot reuse the name of a
    // number one.
    EXPECT_EQ(window->addWatch("a", &kitText), -2046);
    EXPECT_EQ(window->removeWatch(""), -511);
    EXPECT_EQ(window->removeWatch("b"), -1791);
    window->baseWidget().show();
    window->baseWidget().disable();
    EXPECT_EQ(window->addWatch("b", &value, nullptr), -2047);
    EXPECT_EQ(window->removeWatch("a"), -2047);
    window->baseWidget().enable();
    EXPECT_EQ(window->removeWatch("a"), 0);

    EXPECT_EQ(window->attachTo(0x05000000), -511);
    EXPECT_EQ(window->attachTo(0x04000007), 0);
    EXPECT_EQ(window->getScreen(), 0x04000007);
}

TEST_F(DebugWindowTest, LinesShowTheValuesAtEachRefreshStep) {
    int frames = 60;
    float load = 1.5f, alone = 2.0f;
    Kestrova::string status = "running";
    const std::string longName(130, 'n');
    ASSERT_EQ(window->addWatch("fps", &frames, &load), 0);
    ASSERT_EQ(window->addWatch("fps only", &frames, nullptr), 0);
    ASSERT_EQ(window->addWatch("load", nullptr, &alone), 0);
    ASSERT_EQ(window->addWatch("state", &status), 0);
    ASSERT_EQ(window->addWatch(longName.c_str(), &frames, nullptr), 0);
    window->baseWidget().show();

    driver->runFrames(32);  // past the first 500 ms
    // A null value leaves its column out. The long name and its value would need 133 characters
    // (130 + 1 + 2), so the line is cut to 127 and the value is lost.
    const std::vector<std::string> expected = {"fps 60 1.50", "fps only 60", "load 2.00", "state running",
                                               longName.substr(0, 127)};
    EXPECT_EQ(lines(), expected);

    // Values change on the screen at most every 500 ms.
    frames = 61;
    driver->runFrames(2);
    EXPECT_EQ(lines()[1], "fps only 60");
    driver->runFrames(30);
    EXPECT_EQ(lines()[1], "fps only 61");

    // Removing the first watch leaves the old texts in place until the next refresh.
    ASSERT_EQ(window->removeWatch("fps"), 0);
    EXPECT_EQ(lines()[0], "fps 61 1.50");
    EXPECT_EQ(lines().size(), 4u);

    // With no interval every update refreshes.
    ASSERT_EQ(window->setRefreshInterval(0), 0);
    EXPECT_EQ(window->setRefreshInterval(-1), -511);
    frames = 62;
    driver->runFrames(1);
    EXPECT_EQ(lines()[0], "fps only 62");

    // A long text is never cut.
    status = Kestrova::string(300, 's');
    driver->runFrames(1);
    // With "fps" gone, "state" is the third line: 6 characters for the name and its space, then
    // all 300 of the text, well past the 127 where the long name was cut.
    EXPECT_EQ(lines()[2].size(), 6u + 300u);
}

}  // namespace
