// The GUI tab's live panel: shown centred in the preview, edited in the kit, saved with its own
// place, status, type and size mode, and dropped when the tab is left, a rename with it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gui_tab_fixture.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

class GuiTabPanel : public GuiTabTest {
protected:
    // Clicks the Images tab and answers Yes when the GUI tab asks whether its changes may go.
    void leaveForTheImagesTabLettingTheChangesGo() {
        const SDL_FPoint images = centreOf(menu(), menu()->getCheckBox(220));
        driver->click(images.x, images.y);
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.key(SDLK_Y);
        deliverWidgetEvents();
    }
    // Runs the tab's action `id`, answering the box it raises with `key`.
    // Runs the action and answers its question with `key`; the question's text.
    std::string answered(int id, SDL_Keycode key) {
        std::string question;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(1).then([&] { question = frontNote(); }).key(key);
        app->onAction(id, 0);
        return question;
    }
    // The archive's active blocks as "name:type", sorted.
    std::vector<std::string> storedBlocks() {
        std::vector<std::string> names;
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) != 0 || block.deleted) continue;
            names.push_back(std::string(block.name) + ":" +
                            std::string(block.type, strnlen(block.type, sizeof block.type)));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A panel larger than the preview is scrolled inside it (gui_preview_test.cpp).
TEST_F(GuiTabPanel, ALivePanelThatFitsThePreviewAreaIsCentredInIt) {
    struct Case {
        int width, height, x, y;
    };
    // Window 1400 x 1000; the preview starts at (200, 40).
    const Case cases[] = {{300, 200, 650, 420}, {1200, 900, 200, 70}, {1100, 960, 250, 40}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Centred" + std::to_string(n++);
        storePanel(name.c_str(), c.width, c.height);
        openPanel(name.c_str());
        Widget& base = live()->baseWidget();
        EXPECT_EQ(base.getWidth(), c.width) << name;
        EXPECT_EQ(base.getPositionX().anchor, Position::ABSOLUTE) << name;
        EXPECT_EQ(base.getPositionX().value, c.x) << name;
        EXPECT_EQ(base.getPositionY().value, c.y) << name;
        EXPECT_EQ(base.status(), GS_SHOWN) << name;
    }
    runFrames(2);
    // The last panel shows its default skin from (250, 40) on; the preview beside it is grey.
    EXPECT_NE(driver->pixel(255, 45).r, 180);
    EXPECT_EQ(driver->pixel(230, 500).r, 180);
    EXPECT_EQ(driver->pixel(1370, 500).r, 180);

    // A size typed for the panel centres it again, as loading it did.
    openPanel("Centred0");
    chooseRow(1);
    for (const Case& c : {cases[1], cases[2], cases[0]}) {
        enterNumber(WIDTH, float(c.width));
        enterNumber(HEIGHT, float(c.height));
        Widget& base = live()->baseWidget();
        EXPECT_EQ(base.getWidth(), c.width);
        EXPECT_EQ(base.getPositionX().value, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(base.getPositionY().value, c.y) << c.width << " x " << c.height;
    }
}

TEST_F(GuiTabPanel, ChoosingTheLoadedBlockKeepsThePanelAndAnotherOneStartsOnThePanelRow) {
    storePanel("First", 200, 100, [](Panel& panel) { panel.createButton("Go", 4); });
    storePanel("Second", 200, 100, [](Panel& panel) { panel.createLabel("Caption", 9); });
    openPanel("First");
    const int firstId = tab->getLivePanelId();
    chooseRow(2);
    EXPECT_EQ(tab->getSelectedWidgetId(), 4);
    app->onAction(CtrlBase::ID_LIST, 0);
    EXPECT_EQ(tab->getLivePanelId(), firstId);
    EXPECT_EQ(tab->getSelectedWidgetId(), 4);

    openPanel("Second");
    EXPECT_EQ(kit().guiMgr().getPanel(firstId), nullptr) << "the first panel was closed";
    EXPECT_EQ(tab->getSelectedWidgetId(), 0);
    EXPECT_EQ(tabPanel()->getList(WIDGET_LIST)->getSelectedIndex(), 1);
    EXPECT_EQ(tabPanel()->getList(WIDGET_LIST)->getItemCount(), 2);
    EXPECT_EQ(text(WIDGET_NAME), "Second");
    EXPECT_FALSE(enabled(DELETE_WIDGET)) << "the panel row cannot be deleted";
    EXPECT_FALSE(enabled(STATUS));
}

TEST_F(GuiTabPanel, TheChosenWidgetIsOutlinedInThePreviewAndThePanelRowOutlinesNothing) {
    storePanel("Outlined", 300, 200, [](Panel& panel) {
        WidgetButton* play = panel.createButton("Play", 1);
        play->setSize(80, 24);
        play->setPosition(Position{20, Position::ABSOLUTE}, Position{30, Position::ABSOLUTE});
    });
    openPanel("Outlined");
    EXPECT_EQ(tabPanel()->baseWidget().getY(), 40) << "the tab panel stays below the menu";
    const auto magenta = [this](int x, int y) {
        const SDL_Color c = driver->pixel(x, y);
        return c.r == 255 && c.g == 0 && c.b == 255;
    };
    runFrames(2);
    EXPECT_EQ(driver->countPixels({600, 400, 400, 300}, [](SDL_Color c) { return c.r == 255 && c.g == 0 && c.b == 255; }),
              0);
    // A real click on the button's row brings the tab's panel to the front.
    WidgetList* rows = tabPanel()->getList(WIDGET_LIST);
    const int rowHeight = kit().fontMgr().get(resources->getResource(ResourceManager::kEditorFont))->getHeight();
    const SDL_FPoint list = centreOf(tabPanel(), rows);
    click(list.x, list.y - rows->getHeight() / 2.0f + rowHeight * 1.5f);
    runFrames(2);
    EXPECT_EQ(tab->getSelectedWidgetId(), 1);
    // The button spans (670, 450) to (750, 474) on the screen; the outline lies two pixels around it.
    EXPECT_TRUE(magenta(700, 448));
    EXPECT_TRUE(magenta(700, 475));
    EXPECT_TRUE(magenta(668, 460));
    EXPECT_TRUE(magenta(751, 460));
    EXPECT_FALSE(magenta(700, 460));
    chooseRow(1);
    runFrames(2);
    EXPECT_FALSE(magenta(700, 448));
}

// The editor keeps the panel on its own screen, centred, shown and modeless: a modal panel would
// take the editor's input and an ephemeral one would close itself. The save stores the panel's own.
TEST_F(GuiTabPanel, SavingStoresThePanelsOwnPlaceStatusTypeAndSizeMode) {
    storePanel("Dialog", 320, 200, [](Panel& panel) {
        panel.baseWidget().setPosition(Position{0, Position::CENTER}, Position{-40, Position::BOTTOM});
        panel.baseWidget().hide();
        panel.setPanelType(PT_EPHEMERAL, 4000);
        panel.setSizeMode(PSM_SCREEN);
        panel.createButton("Ok", 1);
    });
    openPanel("Dialog");
    EXPECT_EQ(live()->getPanelType(), PT_MODELESS);
    EXPECT_EQ(live()->getSizeMode(), PSM_MANUAL);
    EXPECT_EQ(entry(PANEL_TYPE), 3);
    EXPECT_EQ(number(TTL_SECONDS), 4);
    EXPECT_TRUE(checked(FIT_SCREEN));
    EXPECT_TRUE(enabled(TTL_SECONDS));
    EXPECT_EQ(entry(POS_Y_MODE), 4);
    EXPECT_EQ(number(POS_Y_OFFSET), -40);

    enterNumber(TTL_SECONDS, 9);
    // Saved while a widget row is selected: the panel keeps its fit-to-screen size mode.
    chooseRow(2);
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(live()->getPanelType(), PT_MODELESS) << "back to editing";
    EXPECT_EQ(live()->baseWidget().status(), GS_SHOWN);

    app->onAction(CtrlBase::ID_NEW, 0);
    EXPECT_EQ(tab->getLivePanelId(), 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Dialog");
    ASSERT_GT(reloaded, 0);
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    EXPECT_EQ(stored->getPanelType(), PT_EPHEMERAL);
    EXPECT_EQ(stored->getPanelTTL(), 9000);
    EXPECT_EQ(stored->getSizeMode(), PSM_SCREEN);
    EXPECT_EQ(stored->baseWidget().status(), GS_HIDDEN);
    EXPECT_EQ(stored->baseWidget().getPositionY().anchor, Position::BOTTOM);
    EXPECT_EQ(stored->baseWidget().getPositionY().value, -40);
    kit().guiMgr().close(reloaded);
}

TEST_F(GuiTabPanel, PanelLevelValuesReachThePanelAndMarkItChanged) {
    storePanel("Flow", 400, 300, [](Panel& panel) {
        panel.createButton("A", 1);
        panel.createButton("B", 2);
    });
    openPanel("Flow");
    EXPECT_FALSE(tab->isModified());
    EXPECT_FALSE(enabled(ALIGN)) << "alignment only with a flow layout";
    chooseEntry(ALIGN, 3);
    chooseEntry(THEME, 2);
    EXPECT_EQ(live()->getTheme(), kit().guiMgr().getThemeDark());
    EXPECT_TRUE(tab->isModified());
    chooseEntry(LAYOUT, 3);
    EXPECT_EQ(live()->getLayout(), PL_VERTICAL);
    EXPECT_EQ(live()->getLayoutAlign(), LA_END) << "the alignment chosen before reaches the flow layout";
    EXPECT_TRUE(enabled(JUSTIFY));
    chooseRow(2);
    EXPECT_FALSE(enabled(POS_X_OFFSET)) << "the flow layout places its widgets";
    const float x = live()->getButton(1)->getPositionX().value;
    enterNumber(POS_X_OFFSET, x + 50);
    EXPECT_EQ(live()->getButton(1)->getPositionX().value, x);

    app->onAction(CtrlBase::ID_SAVE, 0);
    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Flow");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getTheme(), kit().guiMgr().getThemeDark());
    EXPECT_EQ(stored->getLayout(), PL_VERTICAL);
    EXPECT_EQ(stored->getLayoutAlign(), LA_END);
    kit().guiMgr().close(reloaded);
}

TEST_F(GuiTabPanel, LeavingTheTabDropsUnsavedChangesAndComingBackLoadsTheStoredPanel) {
    storePanel("Hud", 300, 120, [](Panel& panel) { panel.createLabel("Score", 3); });
    openPanel("Hud");
    chooseRow(2);
    enterNumber(ALPHA, 90);
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(live()->getLabel(3)->getAlphaMod(), 90);

    // The tab asks before it drops the change; Yes lets it go.
    leaveForTheImagesTabLettingTheChangesGo();
    EXPECT_EQ(app->getCurrentTab(), 220);
    EXPECT_EQ(tab->getLivePanelId(), 0);
    EXPECT_FALSE(tab->isModified());
    clickTab(CtrlGUI::TAB_ID);
    ASSERT_GT(tab->getLivePanelId(), 0);
    EXPECT_EQ(live()->getLabel(3)->getAlphaMod(), 255);
    EXPECT_EQ(tabPanel()->getList(WIDGET_LIST)->getItemCount(), 2);
}

TEST_F(GuiTabPanel, ARenameDroppedWithTheTabIsGoneOnReturnAndSaveStoresNoSecondPanel) {
    storePanel("hud", 300, 120, [](Panel& panel) {
        panel.createLabel("Score", 3);
        panel.createLabel("Lives", 4);
        panel.createButton("Pause", 5);
    });
    const std::vector<std::string> stored = storedBlocks();
    ASSERT_EQ(stored.size(), 5u) << "the panel, its base widget and three children";
    status->listsChanged = true;
    app->updateFrame();
    clickRow(CtrlBase::ID_LIST, 1);
    ASSERT_GT(tab->getLivePanelId(), 0);
    typeInto(tabPanel(), CtrlBase::ID_NAME_FIELD, "hud2");
    ASSERT_TRUE(tab->isModified());

    leaveForTheImagesTabLettingTheChangesGo();
    ASSERT_EQ(app->getCurrentTab(), 220);
    clickTab(CtrlGUI::TAB_ID);
    EXPECT_EQ(text(CtrlBase::ID_NAME_FIELD), "hud");
    EXPECT_FALSE(tab->isModified());
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    EXPECT_EQ(storedBlocks(), stored);
}

TEST_F(GuiTabPanel, ANewPanelIsCreatedByItsFirstSaveAndRefusedWithoutAName) {
    app->onAction(CtrlBase::ID_NEW, 0);
    EXPECT_FALSE(enabled(ADD_WIDGET)) << "nothing to edit yet";
    EXPECT_EQ(app->onAction(CtrlBase::ID_SAVE, 0), 0);
    EXPECT_EQ(tab->getLivePanelId(), 0) << "an empty name saves nothing";

    tabPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD)->setText("Fresh");
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_GT(tab->getLivePanelId(), 0);
    EXPECT_EQ(live()->getName(), "Fresh");
    EXPECT_EQ(tabPanel()->getList(WIDGET_LIST)->getItemCount(), 1);
    EXPECT_TRUE(enabled(ADD_WIDGET));
    Kestrova::string selected;
    tabPanel()->getList(CtrlBase::ID_LIST)->getSelectedText(&selected);
    EXPECT_EQ(selected, "Fresh");
}

// The name field holds what a block name holds, 63 bytes: typing on past it, in the middle or
// at the end, changes nothing and keeps the cursor; a letter that would not fit whole is left
// out; a box says why; Save stores the name the field shows.
TEST_F(GuiTabPanel, ANameTypedPastTheLimitStopsOnAWholeLetterKeepsTheCursorAndSaysWhy) {
    std::string eighty;
    for (int i = 0; i < 8; ++i) eighty += "123456789" + std::string(1, char('A' + i));
    const struct {
        const char* label;
        std::string typed;
        std::string kept;
    } cases[] = {
        {"eighty letters", eighty, eighty.substr(0, 63)},
        // The letter would end past the limit and is left out whole; the "z" after it still fits.
        {"a two-byte letter at the limit", std::string(62, 'n') + "\xC3\xA9" + "z", std::string(62, 'n') + "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        app->onAction(CtrlBase::ID_NEW, 0);
        WidgetTextEdit* field = tabPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD);
        clickWidget(tabPanel(), CtrlBase::ID_NAME_FIELD);
        // One text event a letter, as the keyboard gives them.
        for (size_t at = 0; at < c.typed.size();) {
            const size_t length = (static_cast<unsigned char>(c.typed[at]) & 0xE0) == 0xC0 ? 2 : 1;
            driver->typeText(c.typed.substr(at, length));
            at += length;
        }
        runFrames(2);
        EXPECT_EQ(text(CtrlBase::ID_NAME_FIELD), c.kept);
        EXPECT_EQ(field->getCursorColumn(), 64);
        EXPECT_NE(frontNote().find("holds at most 63 bytes"), std::string::npos) << frontNote();

        // Typed amid the full name, a letter goes nowhere and the cursor stays.
        clickWidget(tabPanel(), CtrlBase::ID_NAME_FIELD);
        driver->pressKey(SDLK_HOME);
        driver->pressKey(SDLK_RIGHT);
        driver->typeText("X");
        runFrames(1);
        EXPECT_EQ(text(CtrlBase::ID_NAME_FIELD), c.kept);
        EXPECT_EQ(field->getCursorColumn(), 2);

        driver->pressKey(SDLK_RETURN);
        deliverWidgetEvents();
        app->onAction(CtrlBase::ID_SAVE, 0);
        const std::vector<std::string> blocks = storedBlocks();
        EXPECT_NE(std::find(blocks.begin(), blocks.end(), c.kept + ":ZOV_GUIPANEL"), blocks.end());
        runFrames(6 * GuiDriver::FRAME_RATE);  // the note closes itself
    }
}

TEST_F(GuiTabPanel, APanelNamedLikeOneOfTheEditorsOwnIsNotTakenOver) {
    // Loading by a name the GUI manager holds answers that panel without reading the block.
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "Images");
    std::snprintf(block.type, sizeof block.type, "ZOV_GUIPANEL");
    uint8_t bytes[4] = {10, 0, 0, 0};
    block.data = bytes;
    block.size = sizeof bytes;
    ASSERT_GE(kit().archiveMgr().get(status->archiveId)->blockAdd(block), 0);
    status->listsChanged = true;
    app->updateFrame();
    ASSERT_EQ(tabPanel()->getList(CtrlBase::ID_LIST)->setSelectedText("Images"), 0);
    int answered = 0;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { ++answered; }).key(SDLK_O);
        app->onAction(CtrlBase::ID_LIST, 0);
    }
    EXPECT_EQ(answered, 1) << "the refusal is shown";
    EXPECT_EQ(tab->getLivePanelId(), 0);
    clickTab(220);
    int images = 0;
    for (int id = 0x42000000; id < 0x42000400; ++id)
        if (Panel* panel = kit().guiMgr().getPanel(id); panel && panel->getName() == "Images") images = id;
    ASSERT_GT(images, 0) << "the Images tab's panel is still there";
    EXPECT_EQ(kit().guiMgr().getPanel(images)->baseWidget().status(), GS_SHOWN);
}

// A panel whose widget blocks the archive no longer holds opens with the widgets that did load,
// after a box that names the missing blocks and says what a Save stores; without its frame's
// block a default frame stands in. The Save then stores the panel as the form shows it.
TEST_F(GuiTabPanel, APanelMissingWidgetBlocksOpensWithTheRestAfterABoxNamingThem) {
    const auto build = [](Panel& panel) {
        panel.createButton("Play", 1);
        panel.createButton("Quit", 2);
        panel.createLabel("Title", 3);
    };
    storePanel("Hud", 200, 100, build);
    storePanel("Bar", 300, 40, build);
    const struct {
        const char* panel;
        std::vector<std::string> gone;
        std::string box;
        std::vector<std::string> rows;
        int width;
    } cases[] = {
        {"Hud",
         {"Hud/Play", "Hud/Quit"},
         "The panel \"Hud\" is stored with widget blocks the archive does not hold:\n- \"Hud/Play\" "
         "(ZOV_GUIWIDGET)\n- \"Hud/Quit\" (ZOV_GUIWIDGET)\n\nIt opens without them. Saving it stores the panel as the "
         "form shows it.",
         {"Hud (Panel, ", "Title (Label, 3)"},
         200},
        {"Bar",
         {"Bar", "Bar/Quit"},
         "The panel \"Bar\" is stored with widget blocks the archive does not hold:\n- \"Bar\" "
         "(ZOV_GUIWIDGET)\n- \"Bar/Quit\" (ZOV_GUIWIDGET)\n\nIt opens without them, with a default frame in place of "
         "its own. Saving it stores the panel as the form shows it.",
         {"Bar (Panel, ", "Play (Button, 1)", "Title (Label, 3)"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        for (const std::string& block : c.gone) {
            Archive::Block widget;
            std::snprintf(widget.name, sizeof widget.name, "%s", block.c_str());
            std::snprintf(widget.type, sizeof widget.type, "ZOV_GUIWIDGET");
            ASSERT_EQ(kit().archiveMgr().get(status->archiveId)->blockDelete(widget), 0) << block;
        }
        std::string box;
        {
            RunningClock running;
            ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
            script.then([&box] { box = frontNote(); }).key(SDLK_O);
            openPanel(c.panel);
        }
        EXPECT_EQ(box, c.box);
        WidgetList* rows = tabPanel()->getList(WIDGET_LIST);
        ASSERT_EQ(rows->getItemCount(), int(c.rows.size()));
        for (int row = 1; row <= rows->getItemCount(); ++row) {
            Kestrova::string text;
            rows->getItemText(row, &text);
            EXPECT_EQ(std::string(text.c_str()).rfind(c.rows[size_t(row - 1)], 0), 0u) << text.c_str();
        }
        if (c.width > 0) {
            EXPECT_EQ(live()->baseWidget().getWidth(), c.width) << "its own frame";
        }

        app->onAction(CtrlBase::ID_SAVE, 0);
        const int stored = kit().guiMgr().load(status->archiveId, c.panel);
        ASSERT_GT(stored, 0);
        vector<Panel::WidgetInfo> children;
        kit().guiMgr().getPanel(stored)->getWidgetInfoList(children);
        EXPECT_EQ(children.size(), c.rows.size() - 1) << "the widgets the form shows";
        kit().guiMgr().close(stored);
    }
}

TEST_F(GuiTabPanel, DeletingAsksThenRemovesThePanelsBlocks) {
    storePanel("Old", 100, 100, [](Panel& panel) { panel.createButton("Go", 1); });
    openPanel("Old");
    answered(CtrlBase::ID_DELETE, SDLK_N);
    EXPECT_EQ(tabPanel()->getList(CtrlBase::ID_LIST)->getItemCount(), 1) << "No keeps the panel";
    answered(CtrlBase::ID_DELETE, SDLK_Y);
    EXPECT_EQ(tab->getLivePanelId(), 0);
    EXPECT_LE(kit().guiMgr().load(status->archiveId, "Old"), 0);
}

// A widget deleted from a panel leaves no block once the panel is saved, and the panel's delete
// leaves none of its widgets' blocks, those an older save left behind included; another panel
// stored under the slash keeps its own.
TEST_F(GuiTabPanel, AWidgetDeletedFromAPanelLeavesNoBlockAfterSaveOrThePanelsDelete) {
    storePanel("Hud", 300, 120, [](Panel& panel) {
        panel.createButton("Play", 1);
        panel.createLabel("Sound", 2);
    });
    openPanel("Hud");
    chooseRow(3);
    EXPECT_EQ(answered(DELETE_WIDGET, SDLK_Y), "Are you sure you want to delete this widget \"Sound\"?");
    ASSERT_EQ(live()->getWidgetByID(2), nullptr);
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(storedBlocks(), (std::vector<std::string>{"Hud/Play:ZOV_GUIWIDGET", "Hud:ZOV_GUIPANEL",
                                                        "Hud:ZOV_GUIWIDGET"}));

    // An older save's leftover, and the frame of a panel an older archive stored under the slash.
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    for (const char* name : {"Hud/Lost", "Hud/Kept"}) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name);
        std::snprintf(block.type, sizeof block.type, "ZOV_GUIWIDGET");
        uint8_t bytes[4] = {10, 0, 0, 0};
        block.data = bytes;
        block.size = sizeof bytes;
        ASSERT_GE(archive->blockAdd(block), 0);
    }
    {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "Hud/Kept");
        std::snprintf(block.type, sizeof block.type, "ZOV_GUIPANEL");
        std::vector<uint8_t> bytes(256, 0);
        bytes[0] = 10;
        block.data = bytes.data();
        block.size = bytes.size();
        ASSERT_GE(archive->blockAdd(block), 0);
    }
    status->listsChanged = true;
    app->updateFrame();
    ASSERT_EQ(tabPanel()->getList(CtrlBase::ID_LIST)->setSelectedText("Hud"), 0);
    answered(CtrlBase::ID_DELETE, SDLK_Y);
    EXPECT_EQ(storedBlocks(), (std::vector<std::string>{"Hud/Kept:ZOV_GUIPANEL", "Hud/Kept:ZOV_GUIWIDGET"}));
}

// The previewed panel is the user's: its widget ids may be any of the editor's own.
TEST_F(GuiTabPanel, AClickOnAPreviewedWidgetReachesOnlyThePreview) {
    // The theme combo's id (a change of the panel), New, and the Images tab's check box.
    const int clashing[] = {THEME, CtrlBase::ID_NEW, 220};
    storePanel("Clash", 600, 200, [&clashing](Panel& panel) {
        int x = 20;
        for (const int id : clashing) {
            WidgetButton* button = panel.createButton(("Button" + std::to_string(id)).c_str(), id);
            button->setSize(100, 30);
            button->setPosition(Position{static_cast<float>(x), Position::ABSOLUTE}, Position{20, Position::ABSOLUTE});
            x += 150;
        }
    });
    openPanel("Clash");
    const int livePanelId = tab->getLivePanelId();
    for (const int id : clashing) {
        clickWidget(live(), id);
        EXPECT_FALSE(tab->isModified()) << id;
        ASSERT_EQ(app->getCurrentTab(), CtrlGUI::TAB_ID) << id;
        ASSERT_EQ(tab->getLivePanelId(), livePanelId) << id;
        EXPECT_EQ(live()->getButton(id)->getState(), WS_HOVERED) << id << ": the preview took the click";
    }
}

TEST_F(GuiTabPanel, ABoxAboutARefusedSaveLiesAboveThePreview) {
    // The preview covers the middle of the window, where boxes appear.
    storePanel("Wide", 1000, 700);
    openPanel("Wide");
    typeInto(tabPanel(), CtrlBase::ID_NAME_FIELD, "Images");  // the name of one of the editor's own panels
    // What the screen shows just inside the box's top edge, while it is up and once it is gone.
    SDL_Point spot{};
    const auto colour = [this](SDL_Point at) {
        const SDL_Color c = driver->pixel(at.x, at.y);
        return std::vector<int>({c.r, c.g, c.b});
    };
    std::string text, boxName, frontAfterClick;
    std::vector<int> shown, shownAfterClick;
    const SDL_FPoint save = centreOf(tabPanel(), tabPanel()->getWidgetByID(CtrlBase::ID_SAVE));
    driver->click(save.x, save.y);
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(1).then([&] {
            text = frontNote();
            Panel* box = frontPanel();
            ASSERT_NE(box, nullptr);
            boxName = box->getName().c_str();
            const Widget& frame = box->baseWidget();
            spot = {frame.getX() + frame.getWidth() / 2, frame.getY() + 8};
            shown = colour(spot);
        });
        // A click on the preview beside the box while it is up.
        script.click(SDL_FPoint{400, 300}).wait(1).then([&] {
            frontAfterClick = frontPanel() ? frontPanel()->getName().c_str() : "";
            shownAfterClick = colour(spot);
        });
        script.key(SDLK_O);
        deliverWidgetEvents();
    }
    EXPECT_EQ(text.rfind("Could not store \"Images\".\nAnother open panel already has the name \"Images\"", 0), 0u)
        << text;
    EXPECT_NE(boxName, "Wide");
    EXPECT_EQ(frontAfterClick, boxName);
    EXPECT_EQ(shownAfterClick, shown) << "the box is drawn above the preview after the click";
    runFrames(1);
    EXPECT_NE(colour(spot), shown) << "the preview shows there once the box is gone";
    EXPECT_EQ(live()->getName(), "Wide");
}

TEST_F(GuiTabPanel, APanelNameOfTheEditorsOwnIsRefusedBeforeAnythingIsStored) {
    storePanel("Outer", 300, 200);
    openPanel("Outer");
    typeInto(tabPanel(), CtrlBase::ID_NAME_FIELD, "#Outer");
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    EXPECT_EQ(frontNote(), "Names beginning with \"#\" are the editor's own: they mark the hidden companions of other "
                           "resources.\nPlease choose another name.");
    EXPECT_EQ(live()->getName(), "Outer");
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "#Outer");
    std::snprintf(block.type, sizeof block.type, "ZOV_GUIPANEL");
    EXPECT_LT(kit().archiveMgr().get(status->archiveId)->blockSearch(block), 0);
}

// Stored as "Outer/Inner", the panel's frame would take the block of the label "Inner" of the
// panel "Outer".
TEST_F(GuiTabPanel, APanelNameWithTheBlockSeparatorIsRefusedBeforeAnythingIsStored) {
    storePanel("Outer", 300, 200, [](Panel& panel) { panel.createLabel("Inner", 1); });
    openPanel("Outer");
    typeInto(tabPanel(), CtrlBase::ID_NAME_FIELD, "Outer/Inner");
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    EXPECT_EQ(frontNote(), "A panel name cannot contain \"/\":\nthe archive joins it to the names of the panel's widgets.");
    EXPECT_EQ(live()->getName(), "Outer");
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "Outer/Inner");
    std::snprintf(block.type, sizeof block.type, "ZOV_GUIPANEL");
    EXPECT_LT(kit().archiveMgr().get(status->archiveId)->blockSearch(block), 0);

    {
        // The refused name is still unsaved: New asks before it drops it.
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(1).key(SDLK_Y);
        app->onAction(CtrlBase::ID_NEW, 0);
    }
    const int reloaded = kit().guiMgr().load(status->archiveId, "Outer");
    ASSERT_GT(reloaded, 0);
    EXPECT_NE(kit().guiMgr().getPanel(reloaded)->getLabel(1), nullptr) << "the label's block is whole";
    kit().guiMgr().close(reloaded);
}

// A flow layout places the widgets itself; the positions the user gave them are theirs again
// with the standard layout, and that is what is stored.
TEST_F(GuiTabPanel, AFlowLayoutAndBackGivesEveryWidgetItsOwnPositionAgain) {
    const Position right{-30, Position::RIGHT}, bottom{-10, Position::BOTTOM};
    storePanel("Placed", 400, 300, [&](Panel& panel) {
        panel.createButton("Play", 1)->setPosition(Position{20, Position::ABSOLUTE}, Position{20, Position::ABSOLUTE});
        panel.createLabel("Hint", 2)->setPosition(right, bottom);
    });
    openPanel("Placed");
    clickRow(WIDGET_LIST, 2);
    ASSERT_EQ(tab->getSelectedWidgetId(), 1);
    pickEntry(LAYOUT, 3);
    runFrames(2);
    ASSERT_NE(live()->getButton(1)->getY(), 20) << "the vertical flow placed the button";
    pickEntry(LAYOUT, 1);
    runFrames(2);
    EXPECT_EQ(number(POS_X_OFFSET), 20);
    EXPECT_EQ(number(POS_Y_OFFSET), 20);
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);

    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Placed");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getLayout(), PL_NONE);
    const Widget* play = stored->getWidgetByID(1);
    const Widget* hint = stored->getWidgetByID(2);
    EXPECT_EQ(play->getPositionX().anchor, Position::ABSOLUTE);
    EXPECT_EQ(play->getPositionX().value, 20);
    EXPECT_EQ(play->getPositionY().value, 20);
    EXPECT_EQ(hint->getPositionX().anchor, right.anchor);
    EXPECT_EQ(hint->getPositionX().value, right.value);
    EXPECT_EQ(hint->getPositionY().anchor, bottom.anchor);
    EXPECT_EQ(hint->getPositionY().value, bottom.value);
    kit().guiMgr().close(reloaded);
}

// The kit keeps a panel within its screen and a widget within its panel; the size fields say
// the size that is shown and stored.
TEST_F(GuiTabPanel, ASizeLargerThanTheContainerShowsAndStoresTheSizeTaken) {
    struct Case {
        int row;
        int typedWidth, typedHeight;
        int width, height;
    };
    // Window 1400 x 1000; the panel is 500 x 300. A widget is kept within its panel; a panel
    // keeps its size, whatever the editor's window.
    const Case cases[] = {{2, 900, 40, 500, 40}, {1, 3000, 1200, 3000, 1200}};
    storePanel("Large", 500, 300, [](Panel& panel) { panel.createFrame("Box", 1); });
    openPanel("Large");
    for (const Case& c : cases) {
        clickRow(WIDGET_LIST, c.row);
        typeInto(tabPanel(), WIDTH, std::to_string(c.typedWidth));
        typeInto(tabPanel(), HEIGHT, std::to_string(c.typedHeight));
        const Widget* shown = c.row == 1 ? &live()->baseWidget() : live()->getWidgetByID(1);
        EXPECT_EQ(shown->getWidth(), c.width) << c.row;
        EXPECT_EQ(number(WIDTH), c.width) << c.row;
        EXPECT_EQ(number(HEIGHT), c.height) << c.row;
    }
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Large");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getWidgetByID(1)->getWidth(), cases[0].width);
    EXPECT_EQ(stored->baseWidget().getWidth(), cases[1].width);
    EXPECT_EQ(stored->baseWidget().getHeight(), cases[1].height);
    kit().guiMgr().close(reloaded);
}

// A HUD bar made for a 1920 x 1080 game, in the editor's 1400 x 1000 window.
TEST_F(GuiTabPanel, APanelWiderThanTheWindowKeepsItsSizeThroughEverySave) {
    storePanel("Hud", 400, 80);
    openPanel("Hud");
    chooseRow(1);
    typeInto(tabPanel(), WIDTH, "1920");
    EXPECT_EQ(number(WIDTH), 1920);
    EXPECT_EQ(live()->baseWidget().getWidth(), 1920);
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    EXPECT_FALSE(tab->isModified());

    // Opened again and saved for a change of its tooltip only.
    app->onAction(CtrlBase::ID_NEW, 0);
    openPanel("Hud");
    EXPECT_EQ(number(WIDTH), 1920);
    EXPECT_EQ(number(HEIGHT), 80);
    enterText(TOOLTIP, "Score and lives");
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_FALSE(tab->isModified());

    app->onAction(CtrlBase::ID_NEW, 0);
    const int reloaded = kit().guiMgr().load(status->archiveId, "Hud");
    Panel* stored = kit().guiMgr().getPanel(reloaded);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->baseWidget().getWidth(), 1920);
    EXPECT_EQ(stored->baseWidget().getHeight(), 80);
    EXPECT_EQ(stored->baseWidget().getTooltip(), "Score and lives");
    kit().guiMgr().close(reloaded);
}

TEST_F(GuiTabPanel, AWidgetPlacedInTheMiddleStaysThereWhenThePanelIsResized) {
    storePanel("Grows", 400, 300, [](Panel& panel) { panel.createFrame("Centre", 1)->setSize(100, 50); });
    openPanel("Grows");
    ASSERT_EQ(live()->getWidgetByID(1)->getX(), 150);
    typeInto(tabPanel(), WIDTH, "600");
    typeInto(tabPanel(), HEIGHT, "500");
    EXPECT_EQ(live()->getWidgetByID(1)->getX(), 250);
    EXPECT_EQ(live()->getWidgetByID(1)->getY(), 225);
}

// An artist's 1280 x 720 menu with "Fit" checked, shown by a game on the editor's 1400 x 1000
// screen: its buttons stand on their anchors against the screen, as the preview showed them
// against the panel.
TEST_F(GuiTabPanel, AFitMenuSavedHereStandsOnItsAnchorsInAGameOfAnotherSize) {
    storePanel("TitleMenu", 1280, 720, [](Panel& panel) {
        WidgetButton* play = panel.createButton("Play", 1);
        play->setSize(120, 40);
        play->setPosition(Position{0, Position::CENTER}, Position{0, Position::CENTER});
        WidgetButton* quit = panel.createButton("Quit", 2);
        quit->setSize(100, 30);
        quit->setPosition(Position{-15, Position::RIGHT}, Position{-15, Position::BOTTOM});
    });
    openPanel("TitleMenu");
    const auto corner = [](Panel* panel, int id) {
        const Widget* button = panel->getWidgetByID(id);
        return std::vector<int>{button->getX(), button->getY()};
    };
    EXPECT_EQ(corner(live(), 1), (std::vector<int>{580, 340}));
    EXPECT_EQ(corner(live(), 2), (std::vector<int>{1165, 675}));
    setBox(FIT_SCREEN, true);
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_FALSE(tab->isModified());
    EXPECT_EQ(corner(live(), 1), (std::vector<int>{580, 340})) << "the preview after the save";
    app->onAction(CtrlBase::ID_NEW, 0);

    const int shown = kit().guiMgr().load(status->archiveId, "TitleMenu");
    ASSERT_GT(shown, 0);
    Panel* menu = kit().guiMgr().getPanel(shown);
    EXPECT_EQ(menu->baseWidget().getWidth(), 1400);
    EXPECT_EQ(menu->baseWidget().getHeight(), 1000);
    EXPECT_EQ(corner(menu, 1), (std::vector<int>{640, 480}));
    EXPECT_EQ(corner(menu, 2), (std::vector<int>{1285, 955}));
    kit().guiMgr().close(shown);
}

}  // namespace
