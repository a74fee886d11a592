// The GUI tab's preview holds a panel of any size inside the preview area: centred on each axis
// it fits, else scrolled by a bar along that side with a caption that says so. However the
// panel came to be shown, it never covers the tab's own controls, which answer clicks around
// it, and the panel is stored with its own size and place.
#include <Kestrova/WidgetSlider.h>

#include <algorithm>

#include "gui/panel/panel_view_area.h"
#include "gui_tab_fixture.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// Window 1400 x 1000: the preview area starts at (200, 40); a scrolled panel leaves the area's
// bottom 19 pixels to the caption and, scrolled down, its right 15 to a bar.
struct Size {
    const char* label;
    int width, height;
    int x, y;
    SDL_Rect view;
    bool scrolled;
};
const Size SIZES[] = {
    {"smaller than the preview", 300, 200, 650, 420, {200, 40, 1200, 960}, false},
    {"wider", 1600, 300, 200, 360, {200, 40, 1200, 941}, true},
    {"taller", 400, 1200, 592, 40, {200, 40, 1185, 941}, true},
    {"both", 1920, 1080, 200, 40, {200, 40, 1185, 941}, true},
    {"a 4K screen", 3840, 2160, 200, 40, {200, 40, 1185, 941}, true},
};

constexpr SDL_Color PANEL_COLOUR{190, 20, 60, 255};
constexpr int CORNER = 8;

bool isPanelColour(SDL_Color c) { return c.r == PANEL_COLOUR.r && c.g == PANEL_COLOUR.g && c.b == PANEL_COLOUR.b; }

class GuiPreview : public GuiTabTest {
protected:
    // A panel of that size, stored centred, in a colour of its own: seven small buttons at its
    // corner, so that the widget list scrolls, and one in the opposite corner.
    void storeSizedPanel(const std::string& name, int width, int height) {
        storePanel(name.c_str(), width, height, [width, height](Panel& panel) {
            Widget& frame = panel.baseWidget();
            frame.setBackgroundColor(PANEL_COLOUR.r, PANEL_COLOUR.g, PANEL_COLOUR.b, -1);
            frame.setPosition(Position{0, Position::CENTER}, Position{0, Position::CENTER});
            for (int id = 1; id < CORNER; ++id) {
                const std::string name = std::to_string(id);
                WidgetButton* button = panel.createButton(Kestrova::string("B") + name.c_str(), id);
                button->setSize(25, 20);
                button->setPosition(Position{float(10 + 30 * (id - 1)), Position::ABSOLUTE},
                                    Position{10, Position::ABSOLUTE});
            }
            WidgetButton* corner = panel.createButton("Corner", CORNER);
            corner->setSize(100, 30);
            corner->setPosition(Position{float(width - 110), Position::ABSOLUTE},
                                Position{float(height - 40), Position::ABSOLUTE});
        });
    }
    void openByTheBlockList(const std::string& name) {
        status->listsChanged = true;
        app->updateFrame();
        WidgetList* blocks = tabPanel()->getList(CtrlBase::ID_LIST);
        for (int row = 1; row <= blocks->getItemCount(); ++row) {
            Kestrova::string text;
            blocks->getItemText(row, &text);
            if (text == name.c_str()) clickRow(CtrlBase::ID_LIST, row);
        }
        ASSERT_GT(tab->getLivePanelId(), 0) << name;
        ASSERT_EQ(live()->getName(), name.c_str());
    }
    // The Images tab, then the GUI tab again, which opens the panel anew.
    void leaveTheTabAndComeBack() {
        clickTab(220);
        ASSERT_EQ(app->getCurrentTab(), 220);
        clickTab(CtrlGUI::TAB_ID);
        ASSERT_EQ(app->getCurrentTab(), CtrlGUI::TAB_ID);
        ASSERT_GT(tab->getLivePanelId(), 0);
    }
    std::string caption() {
        Panel* bar = panelNamed("GUITabPreviewScroll0");
        if (!bar || bar->baseWidget().status() == GS_HIDDEN) return "";
        Kestrova::string text;
        bar->getLabel(1)->getText(text);
        return text.c_str();
    }
    WidgetSlider* bar(int index) {
        Panel* owner = panelNamed("GUITabPreviewScroll" + std::to_string(index));
        return owner ? owner->getSlider(2) : nullptr;
    }

    // Where the panel shows, what the caption says, and that none of it lies over the tab panel
    // or the menu bar.
    void expectShownInsideThePreview(const Size& s, bool atItsCorner = true) {
        runFrames(2);
        const Widget& frame = live()->baseWidget();
        EXPECT_EQ(frame.getWidth(), s.width);
        EXPECT_EQ(frame.getHeight(), s.height);
        if (atItsCorner) {
            EXPECT_EQ(frame.getX(), s.x);
            EXPECT_EQ(frame.getY(), s.y);
        }
        SDL_Rect view{};
        EXPECT_TRUE(getPanelViewArea(*live(), &view)) << "the panel is not cut to the preview";
        EXPECT_EQ(std::vector<int>({view.x, view.y, view.w, view.h}),
                  std::vector<int>({s.view.x, s.view.y, s.view.w, s.view.h}));
        EXPECT_EQ(caption(), s.scrolled ? "Scrolled: the panel is " + std::to_string(s.width) + " x " +
                                              std::to_string(s.height) + ", larger than the preview"
                                        : "");
        if (s.scrolled) {
            // The whole caption shows: its label holds its text, and the bar's slider starts past it.
            WidgetLabel* label = panelNamed("GUITabPreviewScroll0")->getLabel(1);
            const Font* font = Main::instance().fontMgr().get(label->getFont(0));
            ASSERT_NE(font, nullptr);
            EXPECT_GE(label->getWidth(), font->getWidth(caption().c_str()));
            EXPECT_GE(bar(0)->getX(), label->getX() + label->getWidth()) << "the slider covers the caption";
        }
        // The skin editor's swatch shows the panel's colour.
        Widget* swatch = tabPanel()->getWidgetByID(SKIN_BG_SWATCH);
        const SDL_Rect swatchArea{tabPanel()->baseWidget().getX() + swatch->getX(),
                                  tabPanel()->baseWidget().getY() + swatch->getY(), swatch->getWidth(),
                                  swatch->getHeight()};
        EXPECT_EQ(driver->countPixels({0, 0, 200, 1000}, isPanelColour), driver->countPixels(swatchArea, isPanelColour))
            << "the panel covers the tab panel";
        EXPECT_EQ(driver->countPixels({0, 0, 1400, 40}, isPanelColour), 0) << "the panel covers the menu bar";
        EXPECT_EQ(driver->countPixels({200, view.y + view.h, 1200, 1000 - view.y - view.h}, isPanelColour), 0)
            << "the panel covers its caption";
        EXPECT_EQ(driver->countPixels({view.x + view.w, 40, 1400 - view.x - view.w, 960}, isPanelColour), 0)
            << "the panel covers its side bar";
        EXPECT_GT(driver->countPixels(view, isPanelColour), 0) << "the panel does not show";
    }

    // The tab's controls, each clicked where a user clicks it, answer; Save stores the panel
    // with its own size and place; leaving the tab and coming back shows it as before; the
    // block list opens another panel.
    void expectTheTabsControlsAnswer(const std::string& name, const Size& s) {
        ASSERT_EQ(tab->getSelectedWidgetId(), 0);
        clickWidget(tabPanel(), FIT_SCREEN);
        EXPECT_TRUE(checked(FIT_SCREEN)) << "Fit";
        clickWidget(tabPanel(), FIT_SCREEN);
        EXPECT_FALSE(checked(FIT_SCREEN)) << "Fit";

        // The widget list's bar turns a page of the nine rows down and back up.
        WidgetList* rows = tabPanel()->getList(WIDGET_LIST);
        Widget* rowsBar = tabPanel()->getWidgetByID(WIDGET_LIST_SLIDER);
        const SDL_FPoint barMiddle = centreOf(tabPanel(), rowsBar);
        click(barMiddle.x, barMiddle.y + rowsBar->getHeight() / 2.0f - 20);
        int first = 0;
        rows->getScroll(&first);
        EXPECT_GT(first, 0) << "the widget list's bar";
        click(barMiddle.x, barMiddle.y - rowsBar->getHeight() / 2.0f + 20);
        rows->getScroll(&first);
        ASSERT_EQ(first, 0) << "the widget list's bar";
        clickRow(WIDGET_LIST, 2);
        EXPECT_EQ(tab->getSelectedWidgetId(), 1) << "the widget list";

        // Delete widget asks; No keeps the widget.
        std::string question;
        const SDL_FPoint remove = centreOf(tabPanel(), tabPanel()->getWidgetByID(DELETE_WIDGET));
        driver->click(remove.x, remove.y);
        {
            RunningClock running;
            ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
            script.wait(1).then([&] { question = frontNote(); }).key(SDLK_N);
            deliverWidgetEvents();
        }
        EXPECT_EQ(question, "Are you sure you want to delete this widget \"B1\"?") << "Delete widget";
        EXPECT_NE(live()->getWidgetByID(1), nullptr);

        // Add widget opens its dialog; Cancel adds nothing.
        std::string dialog;
        const SDL_FPoint add = centreOf(tabPanel(), tabPanel()->getWidgetByID(ADD_WIDGET));
        driver->click(add.x, add.y);
        {
            RunningClock running;
            ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
            script.wait(2).then([&] { dialog = frontPanel()->getName().c_str(); });
            script.click([] { return centreOfWidget(DIALOG_CANCEL); });
            deliverWidgetEvents();
        }
        EXPECT_EQ(dialog.rfind("AddWidgetDialog", 0), 0u) << "Add widget: " << dialog;
        vector<Panel::WidgetInfo> children;
        live()->getWidgetInfoList(children);
        EXPECT_EQ(children.size(), size_t(CORNER));

        clickRow(WIDGET_LIST, 1);
        clickWidget(tabPanel(), CtrlBase::ID_SAVE);
        EXPECT_EQ(frontNote(), "Panel saved.") << "Save";
        runFrames(3 * GuiDriver::FRAME_RATE);  // the note closes itself
        // Read back once the tab has let its panel go: loading a panel of a name already
        // loaded answers that one.
        clickWidget(tabPanel(), CtrlBase::ID_NEW);
        ASSERT_EQ(tab->getLivePanelId(), 0) << "New";
        const int stored = kit().guiMgr().load(status->archiveId, name.c_str());
        ASSERT_GT(stored, 0);
        const Widget& frame = kit().guiMgr().getPanel(stored)->baseWidget();
        EXPECT_EQ(frame.getWidth(), s.width);
        EXPECT_EQ(frame.getHeight(), s.height);
        EXPECT_EQ(frame.getPositionX().anchor, Position::CENTER);
        EXPECT_EQ(frame.getPositionY().anchor, Position::CENTER);
        EXPECT_EQ(frame.getPositionX().value, 0);
        kit().guiMgr().close(stored);

        ASSERT_NO_FATAL_FAILURE(openByTheBlockList(name));
        ASSERT_NO_FATAL_FAILURE(leaveTheTabAndComeBack());
        expectShownInsideThePreview(s);

        ASSERT_NO_FATAL_FAILURE(openByTheBlockList("Other"));
    }

    void SetUp() override {
        GuiTabTest::SetUp();
        if (HasFatalFailure()) return;
        storePanel("Other", 200, 100);
    }
};

TEST_F(GuiPreview, APanelOpenedFromTheListShowsInsideThePreview) {
    for (const Size& s : SIZES) {
        SCOPED_TRACE(s.label);
        const std::string name = "Listed" + std::to_string(s.width) + "x" + std::to_string(s.height);
        storeSizedPanel(name, s.width, s.height);
        ASSERT_NO_FATAL_FAILURE(openByTheBlockList(name));
        expectShownInsideThePreview(s);
        expectTheTabsControlsAnswer(name, s);
    }
}

TEST_F(GuiPreview, APanelGivenItsSizeInTheFieldsShowsInsideThePreview) {
    for (const Size& s : SIZES) {
        SCOPED_TRACE(s.label);
        const std::string name = "Typed" + std::to_string(s.width) + "x" + std::to_string(s.height);
        storeSizedPanel(name, 300, 200);
        ASSERT_NO_FATAL_FAILURE(openByTheBlockList(name));
        typeInto(tabPanel(), WIDTH, std::to_string(s.width));
        typeInto(tabPanel(), HEIGHT, std::to_string(s.height));
        // The corner button stays where it was put, inside the panel's first 300 x 200.
        expectShownInsideThePreview(s);
        expectTheTabsControlsAnswer(name, s);
    }
}

TEST_F(GuiPreview, APanelOpenedAgainOnReturningToTheTabShowsInsideThePreview) {
    for (const Size& s : SIZES) {
        SCOPED_TRACE(s.label);
        const std::string name = "Again" + std::to_string(s.width) + "x" + std::to_string(s.height);
        storeSizedPanel(name, s.width, s.height);
        ASSERT_NO_FATAL_FAILURE(openByTheBlockList(name));
        ASSERT_NO_FATAL_FAILURE(leaveTheTabAndComeBack());
        expectShownInsideThePreview(s);
        expectTheTabsControlsAnswer(name, s);
    }
}

// A click on the panel brings it to the front of the GUI: it stays inside the preview. Scrolled
// by its bars to its far corner, its widgets there take clicks where they show.
TEST_F(GuiPreview, APanelClickedInThePreviewStaysInsideItAndScrollsToItsFarCorner) {
    for (const Size& s : SIZES) {
        SCOPED_TRACE(s.label);
        const std::string name = "Clicked" + std::to_string(s.width) + "x" + std::to_string(s.height);
        storeSizedPanel(name, s.width, s.height);
        ASSERT_NO_FATAL_FAILURE(openByTheBlockList(name));
        const float px = std::clamp(s.x + s.width / 2, s.view.x + 5, s.view.x + s.view.w - 5);
        const float py = std::clamp(s.y + s.height / 2, s.view.y + 5, s.view.y + s.view.h - 5);
        click(px, py);
        EXPECT_EQ(kit().guiMgr().getPanelFocus(), tab->getLivePanelId()) << "the click reached the panel";
        expectShownInsideThePreview(s);

        if (s.scrolled) {
            // Each click at a bar's far end turns a page of the view.
            for (int index : {0, 1}) {
                WidgetSlider* slider = bar(index);
                ASSERT_NE(slider, nullptr);
                if (slider->status() == GS_HIDDEN) continue;
                Panel* owner = panelNamed("GUITabPreviewScroll" + std::to_string(index));
                const SDL_FPoint middle = centreOf(owner, slider);
                const SDL_FPoint end = index == 0 ? SDL_FPoint{middle.x + slider->getWidth() / 2.0f - 3, middle.y}
                                                  : SDL_FPoint{middle.x, middle.y + slider->getHeight() / 2.0f - 3};
                int minimum = 0, maximum = 0;
                slider->getRange(&minimum, &maximum);
                for (int page = 0; page < 5 && slider->getValue() < maximum; ++page) click(end.x, end.y);
                EXPECT_EQ(slider->getValue(), maximum) << "bar " << index;
            }
            expectShownInsideThePreview(s, false);
            // Scrolled to the end, the panel's far edge meets the view's on each axis it overflows.
            const Widget& frame = live()->baseWidget();
            EXPECT_EQ(frame.getX(), s.width > s.view.w ? s.view.x + s.view.w - s.width : s.x);
            EXPECT_EQ(frame.getY(), s.height > s.view.h ? s.view.y + s.view.h - s.height : s.y);
        }
        clickWidget(live(), CORNER);
        EXPECT_EQ(live()->getButton(CORNER)->getState(), WS_HOVERED) << "the corner button took the click";
        expectTheTabsControlsAnswer(name, s);
    }
}

}  // namespace
