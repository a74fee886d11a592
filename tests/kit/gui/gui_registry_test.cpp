// The GUI manager's registry: one id counter for the three kinds, names, versions, the
// default console, closing and renaming.
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>

#include <string>

#include "gui_fixture.h"

using namespace Kestrova;

namespace {

// Starts from a bare kit without the GUI driver, since nothing here is clicked or drawn. The tests
// name exact ids and counts, so they need a fresh kit each time: a counter that begins at 1 and
// the default console as the one element open.
class GuiRegistry : public KitTest {
protected:
    GUIMgr& gui() { return Main::instance().guiMgr(); }
};

// An id is the kind's bits plus a counter shared by the kinds, so the second object made is
// 0x48000002 although it is the first debug window. Creating anything earlier in this test would
// shift the expected ids.
TEST_F(GuiRegistry, OneIdCounterServesPanelsConsolesAndDebugWindows) {
    EXPECT_EQ(gui().create("first panel", GUIMgr::KIND_PANEL), 0x42000001);
    EXPECT_EQ(gui().create("first debug window", GUIMgr::KIND_DEBUGWINDOW), 0x48000002);
    EXPECT_EQ(gui().create("second console", GUIMgr::KIND_CONSOLE), 0x44000003);
    // The low bits of the argument ask for a version. Version 10 is accepted and leaves no trace
    // in the id, which ends in the counter's 4.
    EXPECT_EQ(gui().create("second panel", GUIMgr::KIND_PANEL | 10), 0x42000004);
    EXPECT_NE(gui().getPanel(0x42000001), nullptr);
    EXPECT_NE(gui().getDebugWindow(0x48000002), nullptr);
    // A lookup of the wrong kind finds nothing.
    EXPECT_EQ(gui().getPanel(0x48000002), nullptr);
    EXPECT_EQ(gui().getConsole(0x42000001), nullptr);
    // Four objects created here and the default console.
    EXPECT_EQ(gui().getCount(), 5);
}

// Each refusal has its own negative code, and a version that is too high gets a different one for
// each kind. A name is taken across kinds: a debug window can't be called "twice" while a panel
// is.
TEST_F(GuiRegistry, CreateRefusesBadNamesVersionsAndKinds) {
    ASSERT_GT(gui().create("twice", GUIMgr::KIND_PANEL), 0);
    struct Case {
        const char* name;
        unsigned kindAndVersion;
        int expected;
    } cases[] = {
        {"twice", GUIMgr::KIND_PANEL, -2047},
        {"twice", GUIMgr::KIND_DEBUGWINDOW, -2047},
        {"@reserved", GUIMgr::KIND_PANEL, -511},
        {"", GUIMgr::KIND_PANEL, -511},
        {"version eleven", GUIMgr::KIND_PANEL | 11, -2302},
        {"console eleven", GUIMgr::KIND_CONSOLE | 11, -2300},
        {"window eleven", GUIMgr::KIND_DEBUGWINDOW | 11, -2298},
        {"unknown kind", 0x50000000, -504},
    };
    for (const Case& c : cases) EXPECT_EQ(gui().create(c.name, c.kindAndVersion), c.expected) << c.name;
    // The default console and the first "twice": a refused create leaves nothing registered.
    EXPECT_EQ(gui().getCount(), 2);
    EXPECT_NE(logText().find("[GUIMgr] Warning: couldn't create new GUI object 'twice' as its name is already in use."),
              std::string::npos);
}

// Id 0 means everything except the default console, while naming that console outright is an
// error. A negative id (-511) is told apart from a well-formed id that nobody holds (-1791).
TEST_F(GuiRegistry, TheDefaultConsoleCannotBeClosedAndCloseAllSparesIt) {
    EXPECT_EQ(gui().close(GUIMgr::DEFAULT_CONSOLE), -2047);
    EXPECT_NE(gui().getConsole(GUIMgr::DEFAULT_CONSOLE), nullptr);
    gui().create("a panel", GUIMgr::KIND_PANEL);
    gui().create("a console", GUIMgr::KIND_CONSOLE);
    gui().create("a window", GUIMgr::KIND_DEBUGWINDOW);
    EXPECT_EQ(gui().close(-5), -511);
    EXPECT_EQ(gui().close(0x42000077), -1791);
    EXPECT_EQ(gui().close(0), 0);
    EXPECT_EQ(gui().getCount(), 1);
    EXPECT_NE(gui().getConsole(GUIMgr::DEFAULT_CONSOLE), nullptr);
    // With the last panel gone there is no focus to report, so the getter returns the not-found
    // code instead of an id.
    EXPECT_EQ(gui().getPanelFocus(), -1791);
}

// A child's full name is the panel's name, a slash and its own name, 63 characters at most.
// Renaming a panel renames its children too, so the new name has to fit the longest of them.
TEST_F(GuiRegistry, APanelNameMustLeaveRoomForItsChildrensNames) {
    const int id = gui().create("short", GUIMgr::KIND_PANEL);
    Panel* panel = gui().getPanel(id);
    ASSERT_NE(panel->createButton("b", 1), nullptr);
    // 62 characters and the slash would fill all 63 and leave none for a child's name; 61 leave
    // exactly one, enough for "b".
    EXPECT_EQ(gui().setName(id, string(62, 'p')), -509);
    EXPECT_EQ(gui().setName(id, string(61, 'p')), 0);
    EXPECT_EQ(panel->getButton(1)->getName(), string(61, 'p') + "/b");
    EXPECT_EQ(gui().setName(id, "short"), 0);
    ASSERT_NE(panel->createButton("bb", 2), nullptr);
    // The same 61 characters now fail with another code, because "bb" would need 61 + 1 + 2 = 64.
    // The refused rename must leave the old name in place.
    EXPECT_EQ(gui().setName(id, string(61, 'p')), -508);
    EXPECT_EQ(panel->getName(), "short");

    gui().create("taken", GUIMgr::KIND_DEBUGWINDOW);
    // Renaming obeys the same rules as creating: names are unique across kinds, and a leading "#"
    // is refused as "@" is.
    EXPECT_EQ(gui().setName(id, "taken"), -2047);
    EXPECT_EQ(gui().setName(0x42000099, "free"), -1791);
    EXPECT_EQ(gui().setName(id, "#hidden"), -511);
}

TEST_F(GuiRegistry, ChildNamesFitTheKdcLimitAndStayUnique) {
    // Creation accepts the 62 characters that setName refuses; the lack of room shows only when a
    // child is asked for, which then gives null.
    Panel* roomless = gui().getPanel(gui().create(string(62, 'r'), GUIMgr::KIND_PANEL));
    EXPECT_EQ(roomless->createButton("any", 1), nullptr);
    Panel* narrow = gui().getPanel(gui().create(string(60, 'n'), GUIMgr::KIND_PANEL));
    WidgetButton* cut = narrow->createButton("abcdef", 1);
    ASSERT_NE(cut, nullptr);
    // A child name that is too long is cut, not refused: 60 + 1 leaves two of the 63 characters,
    // so "abcdef" becomes "ab".
    EXPECT_EQ(cut->getName(), string(60, 'n') + "/ab");

    Panel* panel = gui().getPanel(gui().create("children", GUIMgr::KIND_PANEL));
    WidgetButton* first = panel->createButton("ok", 5);
    ASSERT_NE(first, nullptr);
    // Within a panel both the name and the id must be unique. Either clash gives null and leaves
    // the first button registered under its id.
    EXPECT_EQ(panel->createButton("ok", 6), nullptr);
    EXPECT_EQ(panel->createButton("other", 5), nullptr);
    EXPECT_EQ(panel->getButton(5), first);
    // A type value that the panel has no widget for yields null instead of a generic widget.
    EXPECT_EQ(panel->createWidgetByType("unbuilt", static_cast<eWidgetType>(128), 7), nullptr);
    EXPECT_EQ(panel->setWidgetName(5, "renamed"), 0);
    EXPECT_EQ(first->getName(), "children/renamed");
    // The three refusals differ: an invalid id, an empty name, and a valid id that no child has.
    EXPECT_EQ(panel->setWidgetName(0, "x"), -511);
    EXPECT_EQ(panel->setWidgetName(5, ""), -510);
    EXPECT_EQ(panel->setWidgetName(9, "x"), -1791);
    EXPECT_EQ(panel->closeWidget(99), -1791);
    EXPECT_EQ(panel->closeWidget(5), 0);
    EXPECT_EQ(panel->getWidgetByID(5), nullptr);
}

// A child's own name is what follows its panel's name, whatever slashes either holds.
TEST_F(GuiRegistry, PanelNamesWithSlashesKeepTheirChildrensNames) {
    const int id = gui().create("x/y", GUIMgr::KIND_PANEL);
    Panel* panel = gui().getPanel(id);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->createButton("b", 1), nullptr);
    // The full names are "x/y/b" and "x/y/y/b". Taking the own name after the last slash would
    // read both as "b", so the second button would be refused as a duplicate.
    ASSERT_NE(panel->createButton("y/b", 2), nullptr) << "another name than b";
    vector<Panel::WidgetInfo> children;
    panel->getWidgetInfoList(children);
    ASSERT_EQ(children.size(), 2u);
    // Matched by id, so the order of the list doesn't matter.
    for (const Panel::WidgetInfo& child : children) EXPECT_EQ(child.name, child.id == 1 ? "b" : "y/b");
    // Only the panel's part is replaced: the slash inside "y/b" belongs to the child and stays.
    ASSERT_EQ(gui().setName(id, "z"), 0);
    EXPECT_EQ(panel->getButton(1)->getName(), "z/b");
    EXPECT_EQ(panel->getButton(2)->getName(), "z/y/b");
    ASSERT_EQ(panel->setWidgetName(1, "c"), 0);
    EXPECT_EQ(panel->getButton(1)->getName(), "z/c");
}

TEST_F(GuiRegistry, ConsolesAndDebugWindowsHaveTheirFontFromCreation) {
    const int console = gui().create("second console", GUIMgr::KIND_CONSOLE);
    const int window = gui().create("watches", GUIMgr::KIND_DEBUGWINDOW);
    ASSERT_GT(console, 0);
    ASSERT_GT(window, 0);
    const int font = Main::instance().fontMgr().getBuiltin("CourierNew10White");
    ASSERT_GT(font, 0);
    // The ids can be compared because asking for a built-in font by name gives the one already in
    // use, not a second copy.
    EXPECT_EQ(gui().getConsole(console)->baseWidget().getFont(WS_NORMAL), font);
    EXPECT_EQ(gui().getDebugWindow(window)->baseWidget().getFont(WS_NORMAL), font);
}

// The getters keep the image's id between calls, but the application may close that image. They
// must then notice that the id is dead and load the icon again under a new one.
TEST_F(GuiRegistry, IconsAreLoadedOnceAndAgainAfterTheApplicationClosedThem) {
    ImageMgr& images = Main::instance().imageMgr();
    const int icons[] = {gui().getIconInfo(), gui().getIconWarning(), gui().getIconQuestion(), gui().getIconError()};
    for (int id : icons) {
        ASSERT_GT(id, 0);
        EXPECT_EQ(images.get(id)->getWidth(), 40);
        EXPECT_EQ(images.get(id)->getHeight(), 40);
    }
    EXPECT_EQ(images.get(icons[0])->getName(), "@zov/image/IconInfo");
    EXPECT_EQ(images.get(icons[3])->getName(), "@zov/image/IconError");
    EXPECT_EQ(gui().getIconInfo(), icons[0]);
    ASSERT_EQ(images.close(icons[0]), 0);
    const int again = gui().getIconInfo();
    EXPECT_GT(again, 0);
    EXPECT_NE(again, icons[0]);
}

// The count is 1, not 2: the default console belongs to the kit and isn't held against the
// application. The log is read after the shutdown that writes the warning.
TEST_F(GuiRegistry, ALeftOpenObjectIsReportedAtShutdown) {
    gui().create("forgotten", GUIMgr::KIND_PANEL);
    Main::terminate();
    EXPECT_NE(logText().find("[GUIMgr] Warning: your application has left 1 elements opened."), std::string::npos);
}

}  // namespace

namespace {

// Each expected line is searched for on its own, so their order isn't checked. The count of 2
// includes the default console, and the caption 'Button_0x1a' is what a button gets from its id
// when no text is set.
TEST_F(GuiRegistry, TheReportListsPanelsWithTheirTypeSizeAndChildren) {
    const int id = gui().create("reported", GUIMgr::KIND_PANEL);
    Panel* panel = gui().getPanel(id);
    panel->baseWidget().setSize(120, 80);
    panel->setPanelType(PT_EPHEMERAL, 1500);
    panel->createButton("ok", 0x1a);
    EXPECT_TRUE(gui().info(id));
    const std::string text = logText();
    for (const char* line : {"[GUI Manager] Info:\n", "|  Current elements opened : 2\n",
                             "|  - Panel id 0x42000001 'reported': \n",
                             "|    RefCount: 1 - Ephemeral (TTL 1500ms) - Attached to screen      0 'default'\n",
                             "|    Size mode: Manual - size 120x80\n", "|    - Button id 0x1a 'reported/ok':\n",
                             "|      Text 'Button_0x1a' at ("})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
