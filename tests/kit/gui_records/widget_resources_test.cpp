// What a stored widget names: the images, sprites and fonts saved beside it and attached
// again on loading, and named ones the archive lacks.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <SDL3/SDL_surface.h>

#include <functional>
#include <utility>

#include "../resources/resource_test_support.h"
#include "gui/record/widget_record.h"
#include "gui/widget/widget_pimpl.h"
#include "gui_driver.h"
#include "records_fixture.h"

using namespace Kestrova;

namespace {

constexpr const char* kWidgetType = "ZOV_GUIWIDGET";

// An image of that size from a blank surface.
int makeImage(const char* name, int width, int height) {
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    const int id = Main::instance().imageMgr().loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    return id;
}

// A sprite of one animation of two 16 by 16 frames.
int makeSprite(const char* name) {
    Main& kit = Main::instance();
    const int sheet = makeImage((std::string(name) + "_sheet").c_str(), 32, 16);
    const int id = kit.spriteMgr().create(name);
    Sprite* sprite = kit.spriteMgr().get(id);
    EXPECT_NE(sprite, nullptr);
    if (!sprite) return -1;
    EXPECT_EQ(sprite->assignImage(sheet, 1), 0);
    EXPECT_TRUE(sprite->setOffset(16, 16));
    return id;
}

class WidgetResourcesTest : public RecordsTest {
protected:
    // A panel "Skin" with button 1: image "face" when normal, sprite "blink" when pressed,
    // the built-in font Arial10White when hovered and a tooltip font by name.
    void saveSkinnedButton() {
        Panel* panel = makePanel("Skin");
        WidgetButton* button = panel->createButton("Push", 1);
        ASSERT_NE(button, nullptr);
        button->setFeatures(WF_BGFIT, true);
        ASSERT_EQ(button->setBackgroundImage(makeImage("face", 20, 10), WS_NORMAL), 0);
        ASSERT_EQ(button->setBackgroundSprite(makeSprite("blink"), WS_PRESSED, 0), 0);
        ASSERT_EQ(button->setFont(Main::instance().fontMgr().getBuiltin("Arial10White"), WS_HOVERED), 0);
        ASSERT_EQ(button->setTooltipFontName("@zov/font/CourierNew8Black"), 0);
        ASSERT_EQ(panel->save(archiveId), 0);
    }
};

TEST_F(WidgetResourcesTest, NamedResourcesAreStoredBesideTheWidgetAndAttachedAgain) {
    saveSkinnedButton();
    const std::vector<uint8_t> record = readBlock("Skin/Push", kWidgetType);
    ASSERT_EQ(record.size(), 1132u);
    const size_t normal = 332, hovered = 332 + 160, pressed = 332 + 2 * 160;
    EXPECT_EQ(record[normal + 11], 1);
    EXPECT_EQ(textAt(record, normal + 28), "face");
    EXPECT_EQ(record[pressed + 11], 2);
    EXPECT_EQ(textAt(record, pressed + 28), "blink");
    EXPECT_EQ(record[hovered + 11], 1) << "hovered shows normal's image and names it too";
    EXPECT_EQ(textAt(record, hovered + 28), "face");
    EXPECT_EQ(textAt(record, hovered + 92), "@zov/font/Arial10White");
    EXPECT_EQ(textAt(record, 268), "@zov/font/CourierNew8Black");
    EXPECT_TRUE(hasBlock("face", "ZOV_IMAGE"));
    EXPECT_TRUE(hasBlock("blink", "ZOV_SPRITE"));

    restartKit();
    Main& kit = Main::instance();
    const int sprites = kit.spriteMgr().getCount();
    Panel* panel = gui().getPanel(gui().load(archiveId, "Skin"));
    ASSERT_NE(panel, nullptr);
    WidgetButton* button = panel->getButton(1);
    ASSERT_NE(button, nullptr);
    const int image = button->getBackgroundImage(WS_NORMAL);
    ASSERT_GT(image, 0);
    EXPECT_EQ(kit.imageMgr().get(image)->getWidth(), 20);
    int animation = -1;
    const int sprite = button->getBackgroundSprite(WS_PRESSED, &animation);
    ASSERT_GT(sprite, 0);
    EXPECT_EQ(animation, 0);
    EXPECT_EQ(button->getFont(WS_HOVERED), kit.fontMgr().getBuiltin("Arial10White"));
    EXPECT_EQ(button->getTooltipFont(), kit.fontMgr().getBuiltin("CourierNew8Black"));

    // The widget owns what it loaded, but a built-in font stays when the panel goes.
    ASSERT_EQ(gui().close(panel->getID()), 0);
    EXPECT_EQ(kit.imageMgr().get(image), nullptr) << "normal's image, shared by hovered and deactivated";
    EXPECT_EQ(kit.spriteMgr().getCount(), sprites);
    EXPECT_NE(kit.fontMgr().get(kit.fontMgr().getBuiltin("Arial10White")), nullptr);
}

// A caption placed centred stays centred on the picture its widget takes, and comes back centred
// from a save made while a picture gave the caption's box the picture's size.
TEST_F(WidgetResourcesTest, ACentredCaptionStaysCentredOnItsPicture) {
    Panel* panel = makePanel("Caption");
    ASSERT_EQ(panel->baseWidget().setSize(200, 100), 0);
    WidgetButton* button = panel->createButton("Go", 1);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->setText("Go", Position{0, Position::CENTER}, Position{0, Position::CENTER}));
    Widget::PIMPL& placed = WidgetAccess::part(*button);
    const int32_t textWidth = placed.textWidth, textHeight = placed.textHeight;
    ASSERT_GT(textWidth, 0);
    ASSERT_EQ(button->setBackgroundImage(makeImage("plate", 60, 30), WS_NORMAL), 0);
    const int32_t centredX = (60 - textWidth) / 2, centredY = (30 - textHeight) / 2;
    EXPECT_EQ(std::make_pair(placed.textX, placed.textY), std::make_pair(centredX, centredY));
    // As such a save left it.
    placed.textWidth = 60;
    placed.textHeight = 30;
    placed.textX = placed.textY = 0;
    ASSERT_EQ(panel->save(archiveId), 0);

    restartKit();
    Panel* loaded = gui().getPanel(gui().load(archiveId, "Caption"));
    ASSERT_NE(loaded, nullptr);
    const Widget::PIMPL& back = WidgetAccess::part(*loaded->getButton(1));
    EXPECT_EQ(std::make_pair(back.textWidth, back.textHeight), std::make_pair(textWidth, textHeight));
    EXPECT_EQ(std::make_pair(back.textX, back.textY), std::make_pair(centredX, centredY));
}

// Pictures and fonts the archive no longer holds: the panel loads and draws, each is named in
// a warning, and the widget's states hold none of them, so every getter answers as it would
// for a state that names nothing.
TEST_F(WidgetResourcesTest, MissingResourcesStillLoadTheWidgetWithAWarningAndLeaveTheStatesWithout) {
    saveSkinnedButton();
    using namespace WidgetRecord;
    std::vector<uint8_t> record = readBlock("Skin/Push", kWidgetType);
    ASSERT_EQ(record.size(), COMMON_SIZE);
    for (size_t at : {AT_STATES + STATE_SIZE * WS_HOVERED + IN_STATE_FONT_NAME, AT_TOOLTIP_FONT})
        std::snprintf(reinterpret_cast<char*>(record.data() + at), NAME_FIELD_SIZE, "absentFont");
    writeBlock("Skin/Push", kWidgetType, record);
    restartKit();
    Main& kit = Main::instance();
    ASSERT_EQ(kit.spriteMgr().remove(archiveId, "blink"), 0);
    ASSERT_EQ(kit.imageMgr().remove(archiveId, "face"), 0);

    GuiDriver driver;
    Panel* panel = gui().getPanel(gui().load(archiveId, "Skin"));
    ASSERT_NE(panel, nullptr);
    WidgetButton* button = panel->getButton(1);
    ASSERT_NE(button, nullptr);
    const int defaultFont = kit.fontMgr().getBuiltin("Arial10Black");
    for (int state = WS_NORMAL; state <= WS_DEACTIVATED; ++state) {
        SCOPED_TRACE("state " + std::to_string(state));
        EXPECT_EQ(button->getBackgroundImage(state), -1);
        int animation = 0;
        EXPECT_EQ(button->getBackgroundSprite(state, &animation), -1);
        EXPECT_EQ(animation, -1);
        EXPECT_EQ(button->getFont(state), defaultFont);
    }
    EXPECT_EQ(button->getBackgroundImage(-1), -1);
    EXPECT_EQ(button->getTooltipFont(), defaultFont);

    panel->baseWidget().show();
    driver.runFrames(1);
    for (const char* what : {"|Skin/Push|blink' Widget sprite.", "|Skin/Push|face' Widget image.",
                             "|Skin/Push|absentFont' Widget font."}) {
        const std::string warning =
            "[Panel] Warning: couldn't load '" + std::string(archive().getName().c_str()) + what;
        EXPECT_NE(logText().find(warning), std::string::npos) << warning << "\n" << logText();
    }
    EXPECT_EQ(gui().close(panel->getID()), 0);
}

TEST_F(WidgetResourcesTest, AResourceGoneBeforeSavingIsLeftUnnamedWithAWarning) {
    Panel* panel = makePanel("Gone");
    WidgetButton* button = panel->createButton("Push", 1);
    const int image = makeImage("vanishing", 8, 8);
    ASSERT_EQ(button->setBackgroundImage(image, WS_NORMAL), 0);
    ASSERT_EQ(Main::instance().imageMgr().close(image), 0);
    ASSERT_EQ(panel->save(archiveId), 0);
    const std::vector<uint8_t> record = readBlock("Gone/Push", kWidgetType);
    EXPECT_EQ(record[332 + 11], 0);
    EXPECT_EQ(textAt(record, 332 + 28), "");
    char expected[128];
    std::snprintf(expected, sizeof expected, "[Widget] Warning: image id %#x not found while saving widget 'Gone/Push'.",
                  static_cast<unsigned>(image));
    EXPECT_NE(logText().find(expected), std::string::npos);
}

}  // namespace

// A loaded widget whose states show one picture and one sprite (each state loads its own
// share of it): any state takes another picture, another sprite or none, the other states and
// the other widget showing the same ones keep theirs, the save reads back as set, and closing
// the panel leaves nothing open.
TEST_F(WidgetResourcesTest, EachStateOfALoadedWidgetChangesWhateverTheOthersShow) {
    Main& kit = Main::instance();
    for (const char* name : {"pic", "pic2"}) {
        const int image = makeImage(name, 12, 12);
        ASSERT_EQ(kit.imageMgr().get(image)->save(archiveId), 0);
        ASSERT_EQ(kit.imageMgr().close(image), 0);
    }
    for (const char* name : {"blink", "blink2"}) {
        const int sprite = makeSprite(name);
        ASSERT_EQ(kit.spriteMgr().get(sprite)->save(archiveId, ""), 0);
        ASSERT_EQ(kit.spriteMgr().close(sprite), 0);
    }
    {
        Panel* panel = makePanel("Shared");
        for (int id : {1, 2}) {
            WidgetButton* button = panel->createButton(id == 1 ? "One" : "Two", id);
            button->setFeatures(WF_BGFIT, true);
            ASSERT_EQ(button->setBackgroundImage(archiveId, "pic", WS_NORMAL), 0);  // hovered, deactivated too
            ASSERT_EQ(button->setBackgroundSprite(archiveId, "blink", WS_PRESSED, 0), 0);
            ASSERT_EQ(button->setBackgroundSprite(archiveId, "blink", WS_ACTION, 0), 0);
        }
        ASSERT_EQ(panel->save(archiveId), 0);
        ASSERT_EQ(gui().close(panel->getID()), 0);
    }
    // Counted once a loaded panel went: the built-in font its text measures with stays.
    ASSERT_EQ(gui().close(gui().load(archiveId, "Shared")), 0);
    const int images = kit.imageMgr().getCount(), sprites = kit.spriteMgr().getCount();
    const std::vector<std::string> stored = {"pic", "pic", "blink", "blink", "pic"};
    // What each state shows by name: an image's, a sprite's (with a '*' in front), or "".
    const auto shows = [&kit](Widget& widget, int state) -> std::string {
        const int sprite = widget.getBackgroundSprite(state, nullptr);
        // Appended rather than joined with +, which g++ 12 warns about wrongly (-Wrestrict).
        if (sprite > 0) return kit.spriteMgr().get(sprite) ? std::string("*").append(kit.spriteMgr().get(sprite)->getName().c_str()) : "gone";
        const int image = widget.getBackgroundImage(state);
        if (image > 0) return kit.imageMgr().get(image) ? std::string(kit.imageMgr().get(image)->getName().c_str()) : "gone";
        return "";
    };
    const auto named = [](const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const std::string& name : names) out.push_back(name == "blink" ? "*blink" : name);
        return out;
    };
    // Hovered and deactivated hold normal's copy of "pic", stored or not: a change of normal
    // takes the copies along (a new image is copied again, anything else leaves them without).
    const struct {
        const char* label;
        std::function<int(Widget&, int)> change;
        std::string shown;
        std::string copiesOfNormal;
    } changes[] = {
        {"image", [this](Widget& w, int s) { return w.setBackgroundImage(archiveId, "pic2", s); }, "pic2", "pic2"},
        {"sprite", [this](Widget& w, int s) { return w.setBackgroundSprite(archiveId, "blink2", s, 0); }, "*blink2", ""},
        {"same sprite", [this](Widget& w, int s) { return w.setBackgroundSprite(archiveId, "blink", s, 0); }, "*blink", ""},
        {"none", [](Widget& w, int s) { return w.clearBackground(s); }, "", ""},
        {"colour", [](Widget& w, int s) { return w.setBackgroundColor(1, 2, 3, s); }, "", ""},
        {"theme", [](Widget& w, int s) { return w.resetSkin(s); }, "", ""},
    };
    for (const auto& c : changes)
        for (int state = WS_NORMAL; state <= WS_DEACTIVATED; ++state) {
            SCOPED_TRACE(std::string(c.label) + " in state " + std::to_string(state));
            std::vector<std::string> expected = named(stored);
            if (state == WS_NORMAL) expected[WS_HOVERED] = expected[WS_DEACTIVATED] = c.copiesOfNormal;
            expected[size_t(state)] = c.shown;
            Panel* panel = gui().getPanel(gui().load(archiveId, "Shared"));
            ASSERT_NE(panel, nullptr);
            Widget& one = *panel->getWidgetByID(1);
            Widget& two = *panel->getWidgetByID(2);
            EXPECT_EQ(c.change(one, state), 0);
            for (int s = WS_NORMAL; s <= WS_DEACTIVATED; ++s) {
                EXPECT_EQ(shows(one, s), expected[size_t(s)]) << "state " << s;
                EXPECT_EQ(shows(two, s), named(stored)[size_t(s)]) << "the other widget's state " << s;
            }
            ASSERT_EQ(panel->save(archiveId), 0);
            ASSERT_EQ(gui().close(panel->getID()), 0);
            EXPECT_EQ(kit.imageMgr().getCount(), images) << "nothing is left open";
            EXPECT_EQ(kit.spriteMgr().getCount(), sprites);

            panel = gui().getPanel(gui().load(archiveId, "Shared"));
            ASSERT_NE(panel, nullptr);
            for (int s = WS_NORMAL; s <= WS_DEACTIVATED; ++s)
                EXPECT_EQ(shows(*panel->getWidgetByID(1), s), expected[size_t(s)]) << "read back, state " << s;
            // The stored panel as it was, for the next case.
            for (int s = WS_NORMAL; s <= WS_DEACTIVATED; ++s) {
                Widget& w = *panel->getWidgetByID(1);
                ASSERT_EQ(stored[size_t(s)] == "blink" ? w.setBackgroundSprite(archiveId, "blink", s, 0)
                                                       : w.setBackgroundImage(archiveId, "pic", s),
                          0);
            }
            ASSERT_EQ(panel->save(archiveId), 0);
            ASSERT_EQ(gui().close(panel->getID()), 0);
        }
}

// A loaded font one widget owns, handed by id to another widget's states and tooltip (as a
// tool picking it by name does): the owner changing its font leaves the others drawing theirs,
// and the font goes with its last user.
TEST_F(WidgetResourcesTest, AFontSharedBetweenWidgetsStaysUntilItsLastUserLetsGo) {
    using resource_test::pixelAt;
    const std::vector<char> strip = resource_test::readFile(resource_test::dataPath("fonts/sans12.png"));
    const int loaded = Main::instance().fontMgr().loadFromBuffer(strip.data(), int(strip.size()), "sans");
    ASSERT_GT(loaded, 0);
    ASSERT_EQ(Main::instance().fontMgr().get(loaded)->save(archiveId, ""), 0);
    Panel* saved = makePanel("Texts");
    WidgetLabel* first = saved->createLabel("First", 1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->setFont(loaded, -1), 0);
    ASSERT_EQ(saved->save(archiveId), 0);
    // The restart makes a new kit: what the old one handed out is gone with it.
    restartKit();
    Main& kit = Main::instance();
    FontMgr& fonts = kit.fontMgr();

    Screen& screen = *kit.configMgr().get(0);
    ASSERT_EQ(screen.setSize(120, 60), 0);
    ASSERT_EQ(screen.setDriver(CRD_SOFTWARE), 0);
    ASSERT_EQ(screen.show(), 0) << SDL_GetError();
    Panel* panel = gui().getPanel(gui().load(archiveId, "Texts"));
    ASSERT_NE(panel, nullptr);
    Widget* owner = panel->getWidgetByID(1);
    ASSERT_NE(owner, nullptr);
    const Font* owned = fonts.get(owner->getFont(WS_NORMAL));
    ASSERT_NE(owned, nullptr);
    const int shared = fonts.get("sans")->getID();

    WidgetLabel* user = panel->createLabel("Second", 2);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->setText("WWWW", Position{0.0f, Position::CENTER}, Position{0.0f, Position::CENTER}), 0);
    ASSERT_EQ(user->setFont(shared, -1), 0);
    ASSERT_EQ(user->setTooltipFont(shared), 0);
    ASSERT_EQ(user->setSize(120, 60), 0);

    ASSERT_EQ(owner->setFont(fonts.getBuiltin("Arial8Black"), -1), 0);
    for (int state = WS_NORMAL; state <= WS_DEACTIVATED; ++state) {
        const Font* kept = fonts.get(user->getFont(state));
        ASSERT_NE(kept, nullptr) << "state " << state;
        EXPECT_EQ(kept->getName(), "sans") << "state " << state;
    }
    const Font* tooltip = fonts.get(user->getTooltipFont());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->getName(), "sans");

    ASSERT_TRUE(screen.clear(0, 0, 255, 255));
    ASSERT_EQ(user->setBackgroundColor(0, 0, 255, -1), 0);
    ASSERT_EQ(user->setBorderWidth(0, -1), 0);
    ASSERT_EQ(WidgetAccess::render(*user, 0, -1), 0);
    SDL_Surface* pixels = SDL_RenderReadPixels(screen.getRenderer(), nullptr);
    ASSERT_NE(pixels, nullptr);
    int lit = 0;
    for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x)
            if ((pixelAt(pixels, x, y) & 0x00FFFFFF) != 0x0000FF) ++lit;
    SDL_DestroySurface(pixels);
    EXPECT_GT(lit, 0) << "the second label's text is drawn with the font it was given";

    ASSERT_EQ(user->setFont(fonts.getBuiltin("Arial8Black"), -1), 0);
    EXPECT_NE(fonts.get("sans"), nullptr) << "the tooltip still uses it";
    ASSERT_EQ(user->resetTooltipStyle(), 0);
    EXPECT_EQ(fonts.get("sans"), nullptr) << "the font goes with its last user";
}
