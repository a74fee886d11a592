// The GUI tab's skin editor: the mode each state shows, the question before custom skins are
// dropped, colour texts as the user types them, and the rows a kind has.
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "gui_tab_fixture.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

class GuiSkinEditor : public GuiTabTest {
protected:
    void SetUp() override {
        GuiTabTest::SetUp();
        if (HasFatalFailure()) return;
        storeImage("stone", 48, 32);
        storeSprite("four", 4);
        storeSprite("five", 5);
        storePanel("Skins", 400, 300, [](Panel& panel) {
            panel.createButton("Play", 1)->setBackgroundColor(200, 10, 10, WS_NORMAL);
            panel.createLabel("Title", 2);
        });
        openPanel("Skins");
    }
    // A sprite sheet of 32 x 16 frames, one animation per row, stored into the open archive.
    void storeSprite(const char* name, int rows) {
        SDL_Surface* surface = SDL_CreateSurface(64, 16 * rows, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF40A040);
        SDL_IOStream* stream = SDL_IOFromDynamicMem();
        ASSERT_TRUE(IMG_SavePNG_IO(surface, stream, false));
        SDL_DestroySurface(surface);
        std::vector<uint8_t> png(size_t(SDL_TellIO(stream)));
        SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(stream, png.data(), png.size());
        SDL_CloseIO(stream);
        const int sprite = kit().spriteMgr().loadFromBuffer(png.data(), int(png.size()), name, 32, 16);
        ASSERT_GT(sprite, 0);
        ASSERT_EQ(kit().spriteMgr().get(sprite)->getAnimCount(), rows);
        ASSERT_EQ(kit().spriteMgr().get(sprite)->save(status->archiveId, ""), 0);
        kit().spriteMgr().close(sprite);
    }
    // Chooses a combo entry; a box it raises meanwhile is answered with `key`. Whether one was raised.
    bool choiceAsks(int id, int chosen, SDL_Keycode key) {
        bool asked = false;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { asked = true; }).key(key);
        chooseEntry(id, chosen);
        return asked;
    }
    // Runs the action; a box it raises meanwhile is answered with `key`. Whether one was raised.
    bool actionAsks(int id, bool checkedNow, SDL_Keycode key) {
        bool asked = false;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { asked = true; }).key(key);
        setBox(id, checkedNow);
        return asked;
    }
    // A colour typed into a field of the tab the way a user does, committed with Return.
    void typeColour(int fieldId, const std::string& typed) {
        Widget* field = tabPanel()->getWidgetByID(fieldId);
        const SDL_FPoint at = centreOf(tabPanel(), field);
        click(at.x, at.y);
        driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
        driver->typeText(typed);
        driver->pressKey(SDLK_RETURN);
        runFrames(2);
    }
};

TEST_F(GuiSkinEditor, DroppingACustomStateAsksFirstAndAThemeStateAsksNothing) {
    chooseRow(2);
    EXPECT_TRUE(checked(SKIN_COLORS)) << "the normal state has a colour of its own";
    EXPECT_EQ(text(SKIN_BG_COLOR), "#C80A0A");
    Widget* play = live()->getButton(1);

    EXPECT_TRUE(actionAsks(SKIN_THEME, true, SDLK_N));
    EXPECT_NE(play->getSkinOverrideMask(WS_NORMAL), 0u) << "No keeps the custom skin";
    EXPECT_TRUE(checked(SKIN_COLORS));
    EXPECT_FALSE(checked(SKIN_THEME));

    EXPECT_TRUE(actionAsks(SKIN_THEME, true, SDLK_Y));
    EXPECT_EQ(play->getSkinOverrideMask(WS_NORMAL), 0u);
    EXPECT_TRUE(checked(SKIN_THEME));
    EXPECT_FALSE(enabled(SKIN_BG_COLOR)) << "theme values are shown, not edited";

    setBox(SKIN_HOVERED, true);
    EXPECT_EQ(tab->getSkinState(), WS_HOVERED);
    setBox(SKIN_COLORS, true);
    EXPECT_TRUE(enabled(SKIN_BG_COLOR));
    EXPECT_FALSE(actionAsks(SKIN_THEME, true, SDLK_N)) << "nothing custom in the hovered state";
    EXPECT_TRUE(checked(SKIN_THEME));
}

TEST_F(GuiSkinEditor, TypedColoursAreNormalisedAndAnUnreadableOneTurnsBackToTheWidgetsColour) {
    chooseRow(2);
    ASSERT_TRUE(checked(SKIN_COLORS));
    Widget* play = live()->getButton(1);
    uint8_t r = 0, g = 0, b = 0;

    typeColour(SKIN_BG_COLOR, "a0b1c2");
    EXPECT_EQ(text(SKIN_BG_COLOR), "#A0B1C2");
    play->getBackgroundColor(&r, &g, &b, WS_NORMAL);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0xA0, 0xB1, 0xC2}));

    for (const char* unreadable : {"1234567", "red"}) {
        typeColour(SKIN_BG_COLOR, unreadable);
        EXPECT_EQ(text(SKIN_BG_COLOR), "#A0B1C2") << unreadable;
    }
    play->getBackgroundColor(&r, &g, &b, WS_NORMAL);
    EXPECT_EQ(r, 0xA0);
    EXPECT_EQ(tabPanel()->getFrame(SKIN_BG_SWATCH)->getBackgroundColor(&r, &g, &b, WS_NORMAL), 0);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0xA0, 0xB1, 0xC2})) << "the swatch follows";
}

TEST_F(GuiSkinEditor, ALabelHasNoSelectionColourRowAndIgnoresItsText) {
    chooseRow(3);
    setBox(SKIN_COLORS, true);
    EXPECT_FALSE(shown(SKIN_SELECT_COLOR));
    tabPanel()->getTextEdit(SKIN_SELECT_COLOR)->setText("#FF0000FF");
    tabPanel()->getTextEdit(SKIN_BG_COLOR)->setText("#00FF00");
    chooseEntry(SKIN_FONT, 3);
    Widget* title = live()->getLabel(2);
    EXPECT_EQ(title->getSkinOverrideMask(WS_NORMAL) & 0x10, 0u);
    EXPECT_NE(title->getSkinOverrideMask(WS_NORMAL) & 0x01, 0u);
    EXPECT_EQ(title->getFont(WS_NORMAL), kit().fontMgr().getBuiltin("Arial8White"));
}

TEST_F(GuiSkinEditor, AnImageOfTheArchiveBecomesTheStatesBackgroundInAssetMode) {
    chooseRow(2);
    setBox(SKIN_ASSET, true);
    EXPECT_TRUE(shown(SKIN_IMAGE));
    EXPECT_FALSE(shown(SKIN_BG_COLOR));
    WidgetComboBox* images = tabPanel()->getComboBox(SKIN_IMAGE);
    ASSERT_EQ(images->getItemCount(), 2);
    chooseEntry(SKIN_IMAGE, 2);
    Widget* play = live()->getButton(1);
    EXPECT_GT(play->getBackgroundImage(WS_NORMAL), 0);
    EXPECT_EQ(entry(SKIN_IMAGE), 2);
    EXPECT_EQ(entry(SKIN_SPRITE), 1);
    chooseEntry(SKIN_IMAGE, 1);
    EXPECT_LE(play->getBackgroundImage(WS_NORMAL), 0) << "None clears it";
}

// A caption placed centred, as a button's is, stays centred on the picture the widget takes: in
// the preview, drawn by the kit as a game draws it, and once the panel is saved and opened again.
TEST_F(GuiSkinEditor, ACentredCaptionStaysCentredOnThePicture) {
    storePanel("Caption", 400, 300, [](Panel& panel) { panel.createButton("Play", 1); });
    openPanel("Caption");
    chooseRow(2);
    enterText(TEXT, "Go");
    setBox(SKIN_ASSET, true);
    chooseEntry(SKIN_IMAGE, 2);
    // The box around the caption's grey pixels, against the picture's middle (stone is 48 x 32, in
    // blue, with the selection's outline along its edge).
    const auto captionOffCentre = [this] {
        runFrames(2);
        Widget* play = live()->getButton(1);
        const int left = live()->baseWidget().getX() + play->getX(), top = live()->baseWidget().getY() + play->getY();
        const int width = driver->screen().getWidth();
        const std::vector<uint32_t> pixels = framePixels(driver->screen());
        int x1 = 48, y1 = 32, x2 = -1, y2 = -1;
        for (int y = 3; y < 29; ++y)
            for (int x = 3; x < 45; ++x) {
                const uint32_t pixel = pixels[size_t((top + y) * width + left + x)];
                if (std::abs(int(pixel >> 16 & 0xFF) - int(pixel & 0xFF)) >= 40) continue;
                x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
            }
        EXPECT_GE(x2, 0) << "no caption drawn";
        return SDL_Point{(x1 + x2 + 1) / 2 - 24, (y1 + y2 + 1) / 2 - 16};
    };
    const SDL_Point preview = captionOffCentre();
    EXPECT_LE(std::abs(preview.x), 1);
    EXPECT_LE(std::abs(preview.y), 3);
    app->onAction(CtrlBase::ID_SAVE, 0);
    clickTab(220);
    clickTab(CtrlGUI::TAB_ID);
    const SDL_Point reopened = captionOffCentre();
    EXPECT_LE(std::abs(reopened.x), 1);
    EXPECT_LE(std::abs(reopened.y), 3);
}

// A caption wider than the picture its button takes (the button shrinks to the picture) is
// centred on the picture too, reaching past both of its edges, not pushed to its right edge.
TEST_F(GuiSkinEditor, ACaptionWiderThanItsPictureIsCentredOnIt) {
    storeImage("dot", 16, 16);
    storePanel("Wide", 400, 300, [](Panel& panel) {
        panel.createButton("Play", 1)->setPosition(Position{0, Position::CENTER}, Position{0, Position::CENTER});
    });
    openPanel("Wide");
    chooseRow(2);
    enterText(TEXT, "Button_0x1");
    setBox(SKIN_ASSET, true);
    WidgetComboBox* images = tabPanel()->getComboBox(SKIN_IMAGE);
    int dot = 0;
    for (int row = 2; row <= images->getItemCount() && !dot; ++row) {
        images->setSelectedIndex(row);
        Kestrova::string text;
        images->getSelectedText(&text);
        if (text == "dot") dot = row;
    }
    ASSERT_GT(dot, 0);
    chooseEntry(SKIN_IMAGE, dot);
    runFrames(2);
    Widget* play = live()->getButton(1);
    ASSERT_EQ(play->getWidth(), 16);
    const int left = live()->baseWidget().getX() + play->getX(), top = live()->baseWidget().getY() + play->getY();
    const int width = driver->screen().getWidth();
    const std::vector<uint32_t> pixels = framePixels(driver->screen());
    // The leftmost and rightmost pixels of the button's rows that differ from the panel beside
    // them: the caption's ends, as the picture and its outline lie between them.
    int x1 = width, x2 = -1;
    for (int y = top + 2; y < top + 14; ++y) {
        const uint32_t panel = pixels[size_t(y * width + left - 80)];
        for (int x = left - 79; x < left + 96; ++x)
            if (pixels[size_t(y * width + x)] != panel) x1 = std::min(x1, x), x2 = std::max(x2, x);
    }
    EXPECT_LT(x1, left - 8) << "the caption reaches left of the picture";
    EXPECT_GT(x2, left + 24) << "the caption reaches right of the picture";
    EXPECT_LE(std::abs((x1 + x2 + 1) / 2 - (left + 8)), 2) << x1 - left << ".." << x2 - left;
}

// The entry a skin list shows, handed to the tab once more as a pick of it is, stores nothing new
// on a picture widget: the panel stays unmarked, so leaving the tab asks nothing. None marks it.
TEST_F(GuiSkinEditor, ChoosingTheEntryASkinListShowsAgainLeavesThePanelUnmarked) {
    storePanel("Pictures", 400, 300, [](Panel& panel) { panel.createImage("Picture", 1); });
    openPanel("Pictures");
    chooseRow(2);
    setBox(SKIN_ASSET, true);
    chooseEntry(SKIN_IMAGE, 2);
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_FALSE(tab->isModified());
    for (const int list : {SKIN_IMAGE, SKIN_SPRITE}) {
        SCOPED_TRACE(list);
        chooseEntry(list, entry(list));
        EXPECT_FALSE(tab->isModified());
    }
    EXPECT_GT(live()->getWidgetByID(1)->getBackgroundImage(WS_NORMAL), 0);

    chooseEntry(SKIN_IMAGE, 1);
    EXPECT_TRUE(tab->isModified()) << "None takes the picture away";
}

// A particle effect's picture is its own and is replaced on every save of the effect: the skin's
// lists leave it out, so that no panel comes to depend on it, but for a panel that already does.
TEST_F(GuiSkinEditor, TheSkinListsLeaveOutThePicturesOfParticleEffects) {
    const struct {
        const char* effect;
        const char* picture;
        eParticleVisual visual;
    } effects[] = {{"fxi", "stone", PV_IMAGE}, {"fxs", "four", PV_SPRITE}};
    for (const auto& e : effects) {
        const int id = kit().particleMgr().create(e.effect);
        ASSERT_GT(id, 0);
        const bool sprite = e.visual == PV_SPRITE;
        const int shown = sprite ? kit().spriteMgr().load(status->archiveId, e.picture)
                                 : kit().imageMgr().load(status->archiveId, e.picture);
        ASSERT_TRUE(kit().particleMgr().get(id)->setVisual(e.visual, shown, -1));
        ASSERT_EQ(kit().particleMgr().get(id)->save(status->archiveId, e.effect), 0);
        kit().particleMgr().close(id);
        if (sprite)
            kit().spriteMgr().close(shown);
        else
            kit().imageMgr().close(shown);
    }
    ASSERT_TRUE(kit().imageMgr().exists(status->archiveId, "fxi_im0"));
    openPanel("Skins");
    chooseRow(2);
    const auto entries = [this](int id) {
        std::vector<std::string> names;
        WidgetComboBox* box = tabPanel()->getComboBox(id);
        const int selected = box->getSelectedIndex();
        for (int i = 1; i <= box->getItemCount(); ++i) {
            Kestrova::string name;
            box->setSelectedIndex(i);
            box->getSelectedText(&name);
            names.push_back(name.c_str());
        }
        box->setSelectedIndex(selected);
        return names;
    };
    EXPECT_EQ(entries(SKIN_IMAGE), (std::vector<std::string>{"None", "stone"}));
    EXPECT_EQ(entries(SKIN_SPRITE), (std::vector<std::string>{"None", "four", "five"}));

    // A panel stored while it showed one still shows it, and its state lists it.
    storePanel("Old", 400, 300, [this](Panel& panel) {
        ASSERT_EQ(panel.createButton("Play", 1)->setBackgroundImage(status->archiveId, "fxi_im0", WS_NORMAL), 0);
    });
    openPanel("Old");
    chooseRow(2);
    EXPECT_EQ(entries(SKIN_IMAGE), (std::vector<std::string>{"None", "stone", "fxi_im0"}));
    EXPECT_EQ(entry(SKIN_IMAGE), 3);
}

TEST_F(GuiSkinEditor, ASpriteGoesToTheChosenStateOrWithAnAnimationPerStateToAllFive) {
    chooseRow(2);
    setBox(SKIN_ASSET, true);
    chooseEntry(SKIN_IMAGE, 2);
    WidgetComboBox* sprites = tabPanel()->getComboBox(SKIN_SPRITE);
    ASSERT_EQ(sprites->getItemCount(), 3);
    Widget* play = live()->getButton(1);

    EXPECT_FALSE(choiceAsks(SKIN_SPRITE, 2, SDLK_Y)) << "four animations ask nothing";
    EXPECT_EQ(entry(SKIN_IMAGE), 1) << "a sprite replaces the image choice";
    EXPECT_EQ(tabPanel()->getComboBox(SKIN_ANIM)->getItemCount(), 4);
    int animation = -1;
    EXPECT_GT(play->getBackgroundSprite(WS_NORMAL, &animation), 0);
    EXPECT_EQ(animation, 0);
    EXPECT_LE(play->getBackgroundSprite(WS_ACTION, nullptr), 0);
    EXPECT_TRUE(enabled(SKIN_ANIM));
    chooseEntry(SKIN_ANIM, 3);
    EXPECT_GT(play->getBackgroundSprite(WS_NORMAL, &animation), 0);
    EXPECT_EQ(animation, 2);

    EXPECT_TRUE(choiceAsks(SKIN_SPRITE, 3, SDLK_Y));
    for (int state = WS_NORMAL; state <= WS_DEACTIVATED; ++state) {
        EXPECT_GT(play->getBackgroundSprite(state, &animation), 0) << state;
        EXPECT_EQ(animation, state);
    }
}

// A panel saved with a picture in its widgets' states and loaded again (by leaving the tab and
// coming back): the Normal state takes an image, a sprite, None, colours or the theme, on every
// kind, and Save stores it. Hovered holds Normal's copy of the first picture, and follows Normal
// as it does before any reload: a new image is copied again, anything else takes the copy away.
// Each round gives each kind another route.
TEST_F(GuiSkinEditor, AReloadedWidgetsNormalPictureChangesByEveryRoute) {
    storeImage("pic2", 20, 20);
    storePanel("Kinds", 500, 300, [](Panel& panel) {
        panel.createImage("Picture", 1);
        panel.createButton("Push", 2);
        panel.createCheckBox("Tick", 3);
        panel.createLabel("Words", 4);
        panel.createTextEdit("Typing", 5);
    });
    openPanel("Kinds");
    // The list entries: images None, stone, pic2; sprites None, four, five.
    for (int row = 2; row <= 6; ++row) {
        chooseRow(row);
        setBox(SKIN_ASSET, true);
        pickEntry(SKIN_IMAGE, 2);
    }
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_FALSE(tab->isModified());

    const struct {
        const char* label;
        std::function<void()> pick;
        const char* stored;  // a sprite's name with a '*' in front; "" for no picture
        const char* hovered;
    } picks[] = {
        {"image", [this] { pickEntry(SKIN_IMAGE, 3); }, "pic2", "pic2"},
        {"sprite", [this] { pickEntry(SKIN_SPRITE, 2); }, "*four", ""},
        {"none", [this] { pickEntry(SKIN_IMAGE, 1); }, "", ""},
        {"colours",
         [this] {
             setBox(SKIN_COLORS, true);
             typeColour(SKIN_BG_COLOR, "102030");
         },
         "", ""},
        {"theme", [this] { EXPECT_TRUE(actionAsks(SKIN_THEME, true, SDLK_Y)); }, "", ""},
    };
    for (int round = 0; round < 5; ++round) {
        clickTab(220);
        clickTab(CtrlGUI::TAB_ID);
        ASSERT_GT(tab->getLivePanelId(), 0);
        for (int id = 1; id <= 5; ++id) {
            SCOPED_TRACE(std::string(picks[(id + round) % 5].label) + " on widget " + std::to_string(id));
            chooseRow(id + 1);
            ASSERT_TRUE(checked(SKIN_ASSET));
            picks[(id + round) % 5].pick();
        }
        EXPECT_TRUE(tab->isModified());
        app->onAction(CtrlBase::ID_SAVE, 0);
        clickTab(220);
        Panel* stored = kit().guiMgr().getPanel(kit().guiMgr().load(status->archiveId, "Kinds"));
        ASSERT_NE(stored, nullptr);
        for (int id = 1; id <= 5; ++id) {
            SCOPED_TRACE(std::string(picks[(id + round) % 5].label) + " on widget " + std::to_string(id));
            Widget* widget = stored->getWidgetByID(id);
            const int sprite = widget->getBackgroundSprite(WS_NORMAL, nullptr);
            const int image = widget->getBackgroundImage(WS_NORMAL);
            const std::string shown = sprite > 0  ? std::string("*").append(kit().spriteMgr().get(sprite)->getName().c_str())
                                      : image > 0 ? std::string(kit().imageMgr().get(image)->getName().c_str())
                                                  : "";
            EXPECT_EQ(shown, picks[(id + round) % 5].stored);
            for (int state : {WS_HOVERED, WS_DEACTIVATED}) {
                const int copy = widget->getBackgroundImage(state);
                EXPECT_EQ(copy > 0 ? std::string(kit().imageMgr().get(copy)->getName().c_str()) : "",
                          picks[(id + round) % 5].hovered)
                    << "state " << state;
            }
            // Back to the stored picture for the next round.
            ASSERT_EQ(widget->clearBackground(WS_NORMAL), 0);
            ASSERT_EQ(widget->setBackgroundImage(status->archiveId, "stone", WS_NORMAL), 0);
        }
        ASSERT_EQ(stored->save(status->archiveId), 0);
        kit().guiMgr().close(stored->getID());
    }
}

// One widget loaded an archive font; the user gives the same font to another widget, then
// changes the first one's font: the second keeps drawing and storing its font.
TEST_F(GuiSkinEditor, AFontTwoWidgetsShareStaysWithTheOneThatKeepsIt) {
    FontMgr& fonts = kit().fontMgr();
    std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/resources/fonts/sans12.png", std::ios::binary);
    const std::vector<char> strip((std::istreambuf_iterator<char>(in)), {});
    const int font = fonts.loadFromBuffer(strip.data(), int(strip.size()), "sans");
    ASSERT_GT(font, 0);
    ASSERT_EQ(fonts.get(font)->save(status->archiveId, ""), 0);
    storePanel("Letters", 400, 300, [font](Panel& panel) {
        panel.createLabel("Owner", 1)->setFont(font, WS_NORMAL);
        panel.createLabel("User", 2);
    });
    ASSERT_EQ(fonts.close(font), 0);
    openPanel("Letters");
    // The font list: Theme, the eight built-in fonts, then "sans".
    const int sansEntry = 10, builtinEntry = 2;
    chooseRow(3);
    setBox(SKIN_COLORS, true);
    pickEntry(SKIN_FONT, sansEntry);
    chooseRow(2);
    setBox(SKIN_COLORS, true);
    pickEntry(SKIN_FONT, builtinEntry);

    const Font* kept = fonts.get(live()->getWidgetByID(2)->getFont(WS_NORMAL));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getName(), "sans");
    chooseRow(3);
    EXPECT_EQ(entry(SKIN_FONT), sansEntry);
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_FALSE(tab->isModified());
    clickTab(220);

    Panel* stored = kit().guiMgr().getPanel(kit().guiMgr().load(status->archiveId, "Letters"));
    ASSERT_NE(stored, nullptr);
    const Font* storedUser = fonts.get(stored->getWidgetByID(2)->getFont(WS_NORMAL));
    ASSERT_NE(storedUser, nullptr);
    EXPECT_EQ(storedUser->getName(), "sans");
    const Font* storedOwner = fonts.get(stored->getWidgetByID(1)->getFont(WS_NORMAL));
    ASSERT_NE(storedOwner, nullptr);
    EXPECT_EQ(storedOwner->getName(), "@zov/font/Arial8Black");
    kit().guiMgr().close(stored->getID());
}

// A picture whose block went from the archive after the lists were filled: the user picks it,
// the kit refuses, and a box says so with the reason and the code, once; the state, the row
// and the stored panel keep the picture it had.
TEST_F(GuiSkinEditor, APictureTheKitRefusesIsSaidInABoxAndTheOldOneIsKept) {
    storeImage("pic2", 20, 20);
    storePanel("Refusal", 300, 200, [](Panel& panel) { panel.createImage("Picture", 1); });
    openPanel("Refusal");
    // The image list: None, stone, pic2.
    chooseRow(2);
    setBox(SKIN_ASSET, true);
    pickEntry(SKIN_IMAGE, 2);
    app->onAction(CtrlBase::ID_SAVE, 0);
    ASSERT_FALSE(tab->isModified());
    ASSERT_EQ(kit().imageMgr().remove(status->archiveId, "pic2"), 0);

    // The user opens the list and walks to "pic2"; Return picks it.
    clickWidget(tabPanel(), SKIN_IMAGE);
    driver->pressKey(SDLK_HOME);
    driver->pressKey(SDLK_DOWN);
    driver->pressKey(SDLK_DOWN);
    std::vector<std::string> boxes;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // Every box the pick raises is read and answered once, however many there are; frames
        // without a new one pass.
        int answered = 0;
        std::function<void()> answerBoxes = [&] {
            const int front = kit().guiMgr().getPanelFocus();
            const std::string note = frontNote();
            if (front != answered && note.find("did not take") != std::string::npos) {
                answered = front;
                boxes.push_back(note);
                script.key(SDLK_O);
            } else if (front != answered) {
                answered = 0;
            }
            script.then(answerBoxes);
        };
        script.then(answerBoxes);
        driver->pressKey(SDLK_RETURN);
        deliverWidgetEvents();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Normal state did not take the image \"pic2\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("the archive holds no block of that name"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("(code "), std::string::npos) << boxes[0];
    EXPECT_EQ(entry(SKIN_IMAGE), 2) << "the row shows the picture the state kept";
    const int shown = live()->getWidgetByID(1)->getBackgroundImage(WS_NORMAL);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(kit().imageMgr().get(shown)->getName(), "stone");
    EXPECT_FALSE(tab->isModified()) << "nothing changed";

    app->onAction(CtrlBase::ID_SAVE, 0);
    clickTab(220);
    Panel* stored = kit().guiMgr().getPanel(kit().guiMgr().load(status->archiveId, "Refusal"));
    ASSERT_NE(stored, nullptr);
    const int image = stored->getWidgetByID(1)->getBackgroundImage(WS_NORMAL);
    ASSERT_GT(image, 0);
    EXPECT_EQ(kit().imageMgr().get(image)->getName(), "stone");
    kit().guiMgr().close(stored->getID());
}

}  // namespace
