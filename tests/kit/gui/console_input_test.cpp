// The default console driven like a user does: typing only reaches it while the mouse is
// over it, the wheel and the page keys scroll it, and its prompt line stays in view.
#include <Kestrova/Font.h>

#include "gui/console/console_pimpl.h"
#include "gui_fixture.h"

using namespace Kestrova;

namespace {

class ConsoleInputTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
        ASSERT_NE(console, nullptr);
        Widget& frame = console->baseWidget();
        frame.setSize(300, 200);
        frame.setPosition(absolute(10), absolute(10));
        frame.show();
        driver->runFrames(1);
    }
    Console::PIMPL& part() { return partOf<Console::PIMPL>(*console); }
    std::string line() { return std::string(part().inputLine.data(), part().inputLine.size()); }

    Console* console = nullptr;
};

TEST_F(ConsoleInputTest, TypingReachesThePromptOnlyWithTheMouseOverIt) {
    driver->moveMouse(500, 400);
    driver->typeText("help");
    driver->runFrames(1);
    EXPECT_EQ(line(), ">");

    driver->moveMouse(100, 100);
    driver->typeText("help");
    driver->typeText("`");  // the console's toggle is never typed
    driver->runFrames(1);
    EXPECT_EQ(line(), ">help");
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(line(), ">");
    ASSERT_EQ(part().history.size(), 1u);
    EXPECT_EQ(part().history[0], "help");
}

TEST_F(ConsoleInputTest, TheWheelAndPageKeysScrollAlsoWhenReadOnly) {
    for (int i = 0; i < 40; ++i) console->print("line %d\n", i);
    console->setReadOnly(true);
    driver->moveMouse(100, 100);
    driver->wheel(1.0f);
    driver->runFrames(1);
    EXPECT_EQ(part().output.scrollOffset, 3);
    driver->pressKey(SDLK_PAGEUP);
    EXPECT_EQ(part().output.scrollOffset, 13);
    // A new line while scrolled back keeps the view on the same lines.
    console->print("newest\n");
    driver->runFrames(1);
    EXPECT_EQ(part().output.scrollOffset, 14);
    driver->pressKey(SDLK_PAGEDOWN);
    driver->pressKey(SDLK_PAGEDOWN);
    EXPECT_EQ(part().output.scrollOffset, 0);
    // Read-only: typing does nothing.
    driver->typeText("x");
    driver->runFrames(1);
    EXPECT_EQ(line(), ">");
}

TEST_F(ConsoleInputTest, ALongLineScrollsSoThatTheCursorStaysVisible) {
    driver->moveMouse(100, 100);
    driver->typeText(std::string(500, 'w'));
    driver->runFrames(1);
    Font* font = Main::instance().fontMgr().get(console->baseWidget().getFont(WS_NORMAL));
    ASSERT_NE(font, nullptr);
    const int room = 300 - 6 - font->getWidth("_");
    const auto shown = [&] {
        return std::string(part().inputLine.data() + part().inputScroll,
                           static_cast<size_t>(part().cursor - part().inputScroll));
    };
    EXPECT_GT(part().inputScroll, 0);
    EXPECT_LE(font->getWidth(shown().c_str()), room);
    EXPECT_GT(font->getWidth(shown().c_str()) + font->getWidth("w"), room);  // as much as fits

    driver->pressKey(SDLK_HOME);
    EXPECT_EQ(part().inputScroll, 0);
}

}  // namespace
