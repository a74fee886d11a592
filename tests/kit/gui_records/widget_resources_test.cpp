// What a stored widget names: the images, sprites and fonts saved beside it and attached
// again on loading, and a named sprite the archive lacks.
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <SDL3/SDL_surface.h>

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

TEST_F(WidgetResourcesTest, AMissingSpriteStillLoadsTheWidgetWithAWarning) {
    saveSkinnedButton();
    restartKit();
    ASSERT_EQ(Main::instance().spriteMgr().remove(archiveId, "blink"), 0);
    Panel* panel = gui().getPanel(gui().load(archiveId, "Skin"));
    ASSERT_NE(panel, nullptr);
    WidgetButton* button = panel->getButton(1);
    ASSERT_NE(button, nullptr);
    EXPECT_LT(button->getBackgroundSprite(WS_PRESSED, nullptr), 0) << "the state keeps the load's code";
    EXPECT_GT(button->getBackgroundImage(WS_NORMAL), 0);
    const std::string warning =
        "[Panel] Warning: couldn't load '" + std::string(archive().getName().c_str()) + "|Skin/Push|blink' Widget sprite.";
    EXPECT_NE(logText().find(warning), std::string::npos) << logText();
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
