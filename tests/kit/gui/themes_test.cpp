// Themes and skins: the built-in tables, the global and per-panel choice, the widget's own
// overrides, and changes that show on the next frame without touching the widgets.
#include <Kestrova/Font.h>

#include "gui_fixture.h"

using namespace Kestrova;

namespace {

// Checks that a button takes its colours, borders and font from the theme of its panel, then from
// the global theme, unless it carries its own override. Values are read in two ways: background()
// asks the widget for a given state, and rgbOf() converts a pixel of a drawn frame. Both end in
// Rgb, whose equality and stream operator let EXPECT_EQ compare them and print the numbers.
// Several tests write into the tables of built-in themes, so each expected value depends on the
// edits made before it in the same test.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Widens the bytes to int, so a failed check prints numbers and not characters.
Rgb background(Widget& widget, int state) {
    uint8_t r = 0, g = 0, b = 0;
    widget.getBackgroundColor(&r, &g, &b, state);
    return {r, g, b};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

Rgb rgbOf(SDL_Color c) { return {c.r, c.g, c.b}; }

TEST_F(GuiTest, ButtonsShowTheirThemesTable) {
    Panel* panel = makePanel("themed", 20, 20, 300, 200);
    WidgetButton* button = makeButton(panel, "b", 1, 10, 10, 100, 40);
    struct Case {
        int theme;
        int state;
        Rgb expected;
    } cases[] = {
        {gui().getThemeDefault(), WS_NORMAL, {214, 214, 210}},   {gui().getThemeDefault(), WS_ACTION, {90, 145, 210}},
        {gui().getThemeDark(), WS_NORMAL, {55, 55, 62}},         {gui().getThemeDark(), WS_HOVERED, {70, 100, 140}},
        {gui().getThemeDark(), WS_DEACTIVATED, {45, 45, 50}},    {gui().getThemeFlat(), WS_PRESSED, {170, 170, 170}},
        {gui().getThemeFlat(), WS_DEACTIVATED, {185, 185, 185}},
    };
    for (const Case& c : cases) {
        // The theme is set on the panel and read through the button, which has no override here.
        // Passing the state to the getter spares moving the pointer or pressing the button.
        ASSERT_EQ(panel->setTheme(c.theme), 0);
        EXPECT_EQ(background(*button, c.state), c.expected) << c.theme << " state " << c.state;
    }
    // The loop ended on Flat, so Dark has to be chosen again before its border and font are read.
    ASSERT_EQ(panel->setTheme(gui().getThemeDark()), 0);
    EXPECT_EQ(button->getBorderWidth(WS_NORMAL), 1);
    EXPECT_EQ(button->getBorderCorner(WS_NORMAL), 2);
    EXPECT_EQ(button->getFont(WS_NORMAL), Main::instance().fontMgr().getBuiltin("Arial10White"));
    ASSERT_EQ(panel->setTheme(gui().getThemeFlat()), 0);
    EXPECT_EQ(button->getBorderWidth(WS_NORMAL), 0);
    // A malformed id (-2) and a well-formed but unknown one (77) are refused with different codes.
    EXPECT_EQ(panel->setTheme(-2), -511);
    EXPECT_EQ(panel->setTheme(77), -1791);
}

TEST_F(GuiTest, ADarkButtonDrawsItsTableColourAndFollowsAThemeChangeOnTheNextFrame) {
    Panel* panel = makePanel("dark panel", 40, 30, 300, 200);
    ASSERT_EQ(panel->setTheme(gui().getThemeDark()), 0);
    WidgetButton* button = makeButton(panel, "b", 1, 20, 20, 120, 40);
    // A point 6 pixels inside the button's left edge, past the 1-pixel Dark border, at half its
    // height: 40 + 20 + 6 = 66 across and 30 + 20 + 20 = 70 down.
    const int x = panel->baseWidget().getX() + button->getX() + 6;
    const int y = panel->baseWidget().getY() + button->getY() + button->getHeight() / 2;
    driver->runFrames(1);
    EXPECT_EQ(rgbOf(driver->pixel(x, y)), (Rgb{55, 55, 62}));
    // The panel's own frame shows the plain widget's Dark skin around the button.
    EXPECT_EQ(rgbOf(driver->pixel(panel->baseWidget().getX() + 5, panel->baseWidget().getY() + 5)), (Rgb{30, 30, 35}));

    // Only the theme's table is edited; neither panel nor button is told, so the new colour must
    // come from drawing the next frame.
    GUITheme* dark = gui().getTheme(gui().getThemeDark());
    ASSERT_EQ(dark->setSkinBackgroundColor(WT_BUTTON, WS_NORMAL, 1, 2, 3), 0);
    driver->runFrames(1);
    EXPECT_EQ(rgbOf(driver->pixel(x, y)), (Rgb{1, 2, 3}));

    // The widget's own colour wins over the theme, and resetting it gives the theme back.
    ASSERT_EQ(button->setBackgroundColor(200, 10, 10, -1), 0);
    driver->runFrames(1);
    EXPECT_EQ(rgbOf(driver->pixel(x, y)), (Rgb{200, 10, 10}));
    // Bit 0x01 marks an overridden background; no other bit may be set.
    EXPECT_EQ(button->getSkinOverrideMask(WS_NORMAL), 0x01u);
    ASSERT_EQ(button->resetSkin(-1), 0);
    driver->runFrames(1);
    EXPECT_EQ(rgbOf(driver->pixel(x, y)), (Rgb{1, 2, 3}));
}

TEST_F(GuiTest, TheGlobalThemeAppliesWherePanelsChooseNone) {
    Panel* panel = makePanel("plain", 0, 0, 200, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 50, 20);
    EXPECT_EQ(gui().getGlobalTheme(), gui().getThemeDefault());
    ASSERT_EQ(gui().setGlobalTheme(gui().getThemeDark()), 0);
    EXPECT_EQ(background(*button, WS_NORMAL), (Rgb{55, 55, 62}));
    // A refused id leaves the earlier choice, Dark, in force.
    EXPECT_EQ(gui().setGlobalTheme(99), -1791);
    EXPECT_EQ(gui().getGlobalTheme(), gui().getThemeDark());
    // -1 clears the global choice, which brings Default back.
    ASSERT_EQ(gui().setGlobalTheme(-1), 0);
    EXPECT_EQ(background(*button, WS_NORMAL), (Rgb{214, 214, 210}));

    // A theme of the application starts as a copy of Default; closing it falls back.
    const int own = gui().createTheme("Mine");
    ASSERT_GT(own, 3);
    EXPECT_EQ(gui().createTheme("Mine"), -2047);
    EXPECT_EQ(gui().createTheme("@bad"), -511);
    GUITheme* theme = gui().getTheme(own);
    const GUITooltipStyle* tooltip = theme->getTooltipStyle();
    EXPECT_EQ((Rgb{tooltip->backgroundR, tooltip->backgroundG, tooltip->backgroundB}), (Rgb{86, 102, 126}));
    EXPECT_EQ(tooltip->backgroundA, 236);
    EXPECT_EQ((Rgb{tooltip->borderR, tooltip->borderG, tooltip->borderB}), (Rgb{184, 202, 224}));
    ASSERT_EQ(theme->setSkinBackgroundColor(WT_BUTTON, WS_NORMAL, 9, 9, 9), 0);
    // Panel and global choice both point at the new theme, so closing it has to release both: the
    // panel goes to 0, the global theme to Default.
    ASSERT_EQ(panel->setTheme(own), 0);
    ASSERT_EQ(gui().setGlobalTheme(own), 0);
    EXPECT_EQ(background(*button, WS_NORMAL), (Rgb{9, 9, 9}));
    EXPECT_FALSE(gui().closeTheme(gui().getThemeDark()));
    EXPECT_FALSE(gui().closeTheme(1234));
    EXPECT_TRUE(gui().closeTheme(own));
    EXPECT_EQ(panel->getTheme(), 0);
    EXPECT_EQ(gui().getGlobalTheme(), gui().getThemeDefault());
    EXPECT_EQ(background(*button, WS_NORMAL), (Rgb{214, 214, 210}));
}

TEST_F(GuiTest, ThemeSettersRefuseWhatHasNoSlot) {
    GUITheme* theme = gui().getTheme(gui().getThemeDefault());
    // Both widget types share one skin object, so an edit to one shows in the other.
    EXPECT_EQ(theme->getSkin(WT_NUMBEREDIT, WS_HOVERED), theme->getSkin(WT_TEXTEDIT, WS_HOVERED));
    EXPECT_EQ(theme->getSkin(static_cast<eWidgetType>(128), WS_NORMAL), nullptr);
    // States run from 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(theme->getSkin(WT_BUTTON, static_cast<eWidgetState>(5)), nullptr);
    EXPECT_EQ(theme->setSkinBackgroundColor(WT_BUTTON, static_cast<eWidgetState>(-1), 1, 2, 3), -1);
    EXPECT_EQ(theme->setSkinBorderWidth(WT_BUTTON, WS_NORMAL, -1), -1);
    EXPECT_EQ(theme->setSkinBorderCorner(WT_BUTTON, WS_NORMAL, -1), -1);
    // The refused width of -1 left the stored 1 alone.
    EXPECT_EQ(theme->getSkin(WT_BUTTON, WS_NORMAL)->borderWidth, 1);

    ASSERT_EQ(theme->setSkinFont(WT_BUTTON, WS_NORMAL, 5), 0);
    EXPECT_TRUE(theme->getSkin(WT_BUTTON, WS_NORMAL)->fontName.empty());
    ASSERT_EQ(theme->setSkinFontName(WT_BUTTON, WS_PRESSED, "@zov/font/Arial8Black"), 0);
    // Unlike font 5 above, -3 is stored beside the font name and does not clear it.
    ASSERT_EQ(theme->setSkinFont(WT_BUTTON, WS_PRESSED, -3), 0);
    EXPECT_EQ(theme->getSkin(WT_BUTTON, WS_PRESSED)->font, -3);
    EXPECT_EQ(theme->getSkin(WT_BUTTON, WS_PRESSED)->fontName, "@zov/font/Arial8Black");
}

TEST_F(GuiTest, WidgetSkinOverridesFollowTheirRules) {
    Panel* panel = makePanel("skins", 0, 0, 200, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 0, 0, 12, 6);
    ASSERT_EQ(button->setBorderWidth(10, WS_NORMAL), 0);
    // The width is capped at half the button's shorter side: 10 was asked for, 6 / 2 = 3 is read
    // back.
    EXPECT_EQ(button->getBorderWidth(WS_NORMAL), 3);
    EXPECT_EQ(button->setBorderWidth(-1, WS_NORMAL), -511);
    EXPECT_EQ(button->setBorderCorner(-1, WS_NORMAL), -511);
    EXPECT_EQ(button->setFont(0x7777, WS_NORMAL), -1791);
    ASSERT_EQ(button->setBorderColor(1, 2, 3, 4, -1), 0);
    // State -1 put the border colour bit 0x02 on all five states. Normal also has 0x04 from the
    // width set earlier, giving 0x06. The refused calls added no bits.
    for (int s = 0; s < 5; ++s) EXPECT_EQ(button->getSkinOverrideMask(s), s == 0 ? 0x06u : 0x02u) << s;
    // Drops colour and width together, so the reads below give the theme's values again.
    ASSERT_EQ(button->resetSkin(-1), 0);
    uint8_t r, g, b, a;
    button->getBorderColor(&r, &g, &b, &a, WS_NORMAL);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{29, 82, 129, 255}));
    EXPECT_EQ(button->getBorderWidth(WS_NORMAL), 1);
}

}  // namespace
