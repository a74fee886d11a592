// The configuration manager's screens: names, ids, closing and resets.
#include <Kestrova/Config.h>

#include "../core/kit_fixture.h"

using namespace Kestrova;

namespace {
// Screen ids count up from here in order of creation: the first default screen has this id, the
// next screen has it plus 1.
constexpr int kFirstScreen = 0x04000000;

// The tests depend on the state KitTest gives them, a manager holding just the first default
// screen, since they work out expected ids from kFirstScreen.
class ConfigScreens : public KitTest {
protected:
    ConfigMgr& config() { return Main::instance().configMgr(); }
};
}  // namespace

TEST_F(ConfigScreens, StartsWithOneDefaultScreenThatIsNotShown) {
    ASSERT_EQ(config().getCount(), 1);
    // 0 stands for the first screen's id, not for whichever screen is first in the list. Once that
    // screen is closed, get(0) gives null even though another "default" exists.
    Screen* first = config().get(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getID(), kFirstScreen);
    EXPECT_EQ(first->getName(), "default");
    EXPECT_EQ(first->status(), GS_NONE);
    EXPECT_EQ(first->getWindow(), nullptr);
    // A screen never shown owns the null window.
    EXPECT_EQ(config().get(static_cast<SDL_Window*>(nullptr)), first);
}

TEST_F(ConfigScreens, CreateChecksNamesAndRefusesOneInUse) {
    // An empty name, a leading @ or #, and 64 characters break the rules for names. A well-formed
    // name that is taken gets EC_REFUSED instead, so callers can tell the two apart.
    const struct {
        string name;
        int expected;
    } refused[] = {
        {"", EC_BAD_ARGUMENT},
        {"@builtin", EC_BAD_ARGUMENT},
        {"#companion", EC_BAD_ARGUMENT},
        {string(64, 'x'), EC_BAD_ARGUMENT},
        {"default", EC_REFUSED},
    };
    for (const auto& c : refused) EXPECT_EQ(config().create(c.name), c.expected) << c.name;
    EXPECT_NE(logText().find("couldn't create new screen 'default' as its name is already in use."),
              std::string::npos);

    // 63 characters is the longest name accepted. The id is the first one plus 1, so the five
    // refused calls above used up no ids.
    int id = config().create(string(63, 'y'));
    EXPECT_EQ(id, kFirstScreen + 1);
    EXPECT_EQ(config().getCount(), 2);
}

TEST_F(ConfigScreens, CloseAllLeavesExactlyOneFreshDefault) {
    ASSERT_GT(config().create("second"), 0);
    ASSERT_GT(config().create("third"), 0);
    ASSERT_EQ(config().getCount(), 3);

    // For close(), 0 means all screens. The three closed ones had the first id plus 0, 1 and 2, so
    // the fresh default gets plus 3.
    EXPECT_EQ(config().close(0), 0);
    ASSERT_EQ(config().getCount(), 1);
    // Ids are never reused, so the new "default" is not the first screen any more.
    EXPECT_EQ(config().get(0), nullptr);
    EXPECT_EQ(config().get(kFirstScreen + 3)->getName(), "default");
}

TEST_F(ConfigScreens, CloseOneAndCloseErrors) {
    int id = config().create("second");
    // -1 can't be an id at all, while the next value looks like one but belongs to no screen; the
    // two get different errors.
    EXPECT_EQ(config().close(-1), EC_BAD_ARGUMENT);
    EXPECT_EQ(config().close(0x04000099), EC_UNKNOWN_ID);
    EXPECT_EQ(config().close(id), 0);
    // A closed id stays unknown, so closing the same screen twice is reported and harms no other
    // screen.
    EXPECT_EQ(config().close(id), EC_UNKNOWN_ID);
    EXPECT_EQ(config().getCount(), 1);
    EXPECT_NE(config().get(0), nullptr);
}

TEST_F(ConfigScreens, RenameFollowsTheNameRules) {
    int id = config().create("second");
    EXPECT_EQ(config().setName(id, "renamed"), 0);
    EXPECT_EQ(config().get(id)->getName(), "renamed");
    // Renaming refuses a name in use just as create() does, but logs its own message. The screen
    // keeps its place and id when a rename succeeds.
    EXPECT_EQ(config().setName(id, "default"), EC_REFUSED);
    EXPECT_NE(logText().find("couldn't modify the screen name to 'default' as it is already in use."),
              std::string::npos);
    EXPECT_EQ(config().setName(id, "@zov"), EC_BAD_ARGUMENT);
    EXPECT_EQ(config().setName(0x04000099, "free"), EC_UNKNOWN_ID);
}

TEST_F(ConfigScreens, ResetOfTheScreensKeepsOtherSettings) {
    config().setMTFriendly(7);
    ASSERT_GT(config().create("second"), 0);
    // The screen is shown first, so the reset also has to deal with one that has a real window.
    ASSERT_EQ(config().get(0)->show(), 0);

    // reset(1) covers the screens alone, so the 7 set above must survive it. reset(0) further down
    // covers everything and brings it back to 0.
    config().reset(1);
    EXPECT_EQ(config().getCount(), 1);
    EXPECT_EQ(config().get(0), nullptr);
    // The fresh default has a new id and has not been shown, so it is found here by the null
    // window.
    EXPECT_EQ(config().get(static_cast<SDL_Window*>(nullptr))->getName(), "default");
    EXPECT_EQ(config().getMTFriendly(), 7);

    config().reset(0);
    EXPECT_EQ(config().getMTFriendly(), 0);
    EXPECT_EQ(config().getCount(), 1);
}

TEST_F(ConfigScreens, ScreenByWindowFindsTheOwner) {
    // The overload of get() for windows is used here. The shown screen is found by its own window,
    // while the default one, still not shown, answers for null.
    int id = config().create("second");
    Screen* second = config().get(id);
    ASSERT_EQ(second->show(), 0);
    EXPECT_EQ(config().get(second->getWindow()), second);
    EXPECT_EQ(config().get(static_cast<SDL_Window*>(nullptr)), config().get(0));
}

TEST_F(ConfigScreens, ReportListsGeneralGraphicsScreensAndAudio) {
    config().setMTFriendly(3);
    ASSERT_TRUE(config().info(0));
    std::string text = logText();
    // The lines are looked for one at a time, so their order in the report is not checked. The
    // screen id is printed in hexadecimal without its leading zero.
    for (const char* line : {"[Configuration Manager] Info:", "- Multithread friendly: enabled (3)", "Graphics:",
                             "- Screen id 0x4000000 'default': ", "Features: screen is disabled", "Audio:",
                             "Audio output is not initialized."})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}
