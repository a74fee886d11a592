// The resource manager's codes and checkerboard, and the Tools panel's renderer choice.
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <SDL3/SDL.h>

#include "editor_fixture.h"
#include "shell/renderer_choice.h"

using namespace Kestrova;

namespace {

class ResourcePanels : public EditorTest {};

TEST_F(ResourcePanels, CodesServeTheirOwnKindOnly) {
    // A code asked for through the wrong getter answers -1, and so does a code that names nothing.
    // This differs from the 0 that a known code gives once its resource is released.
    EXPECT_EQ(resources->getResource(ResourceManager::kWgtImportImg), -1);
    EXPECT_EQ(resources->getSpriteChild(ResourceManager::kBgBlocky), -1);
    EXPECT_EQ(resources->getResource(0x12345), -1);
    for (int code : {ResourceManager::kMenuPanel, ResourceManager::kSecurePanel, ResourceManager::kToolsPanel,
                     ResourceManager::kInfoPanel, ResourceManager::kBlocksPanel, ResourceManager::kEditorIcon,
                     ResourceManager::kEditorFont, ResourceManager::kBgBlocky, ResourceManager::kBgDefault})
        EXPECT_GT(resources->getResource(code), 0) << std::hex << code;

    // Every sprite code gives a fresh instance of its sheet, which the caller owns.
    // The codes read like decimal numbers: 0xAC104 to 0xAC135 without the two images.
    for (int number = 104; number <= 135; ++number) {
        // Each decimal digit of the number becomes one hex digit of the code: 135 gives 0xAC000 +
        // 0x100 + 0x30 + 5 = 0xAC135. Adding the plain number would give 0xAC087 instead.
        const int code = 0xAC000 + (number / 100) * 0x100 + (number / 10 % 10) * 0x10 + number % 10;
        // These two fall inside the range but are images, which getSpriteChild refuses with -1.
        if (code == ResourceManager::kBgBlocky || code == ResourceManager::kBgDefault) continue;
        const int first = resources->getSpriteChild(code);
        const int second = resources->getSpriteChild(code);
        EXPECT_GT(first, 0) << std::hex << code;
        EXPECT_NE(first, second) << std::hex << code;
        // Closing one instance must leave the other alive, so a getter that handed out one shared
        // sprite would fail here.
        EXPECT_EQ(kit().spriteMgr().close(first), 0);
        EXPECT_NE(kit().spriteMgr().get(second), nullptr) << std::hex << code;
        kit().spriteMgr().close(second);
    }
    EXPECT_GT(resources->getSpriteChild(ResourceManager::kWgtNewItem), 0);
}

TEST_F(ResourcePanels, TheCheckerboardHasTheScreensSizeAndStartsGrey) {
    Image* checker = kit().imageMgr().get(resources->getResource(ResourceManager::kBgBlocky));
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(checker->getWidth(), 1400);
    EXPECT_EQ(checker->getHeight(), 1000);
    SDL_Surface* pixels = checker->getSurface();
    // Squares are 16 pixels wide, and a pixel is grey when x / 16 + y / 16 is even, white when
    // odd. Pixel (16, 0) is in square (1, 0), so white; (16, 16) is in (1, 1), so grey. Pixel
    // (1391, 991) is the last of square (86, 61), sum 147, so white. Neither 1400 nor 1000 divides
    // by 16, so the last column and row are cut to 8 pixels.
    const struct {
        int x, y;
        Uint8 value;
    } cases[] = {{0, 0, 0xC0}, {15, 15, 0xC0}, {16, 0, 0xFF}, {0, 16, 0xFF}, {16, 16, 0xC0},
                 {1399, 999, 0xFF},  // square (87, 62): odd
                 {1391, 991, 0xFF}};
    for (const auto& c : cases) {
        Uint8 r = 0, g = 0, b = 0;
        ASSERT_TRUE(SDL_ReadSurfacePixel(pixels, c.x, c.y, &r, &g, &b, nullptr));
        EXPECT_EQ(r, c.value) << c.x << "," << c.y;
        EXPECT_EQ(g, c.value) << c.x << "," << c.y;
        EXPECT_EQ(b, c.value) << c.x << "," << c.y;
    }
}

TEST_F(ResourcePanels, ReleaseClosesEverythingAndAgainIsHarmless) {
    // The program ends its application (and the tabs that draw on these panels) first.
    driver->screen().setRenderCallback(nullptr);
    deleteInEditorModule(app);
    app = nullptr;
    resources->release();
    for (int code : {ResourceManager::kMenuPanel, ResourceManager::kEditorFont, ResourceManager::kBgDefault})
        EXPECT_EQ(resources->getResource(code), 0) << std::hex << code;
    resources->release();
    EXPECT_EQ(kit().guiMgr().getPanel(0x42000000), nullptr);
}

TEST_F(ResourcePanels, RendererRowsFillTwoColumnsInTableOrderOfTheAvailableDrivers) {
    Panel* tools = panel(ResourceManager::kToolsPanel);
    ASSERT_NE(tools, nullptr);
    // Counts only the rows whose driver SDL offers, so a missing driver must leave no gap in the
    // grid.
    int placed = 0;
    for (const RendererRow& row : RENDERER_ROWS) {
        // Widget ids follow the driver's value, not the row's place: the box is 320 plus it, the
        // label 340 plus it.
        WidgetCheckBox* box = tools->getCheckBox(320 + row.driver);
        WidgetLabel* label = tools->getLabel(340 + row.driver);
        bool available = false;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i)
            available = available || SDL_strcasecmp(SDL_GetRenderDriver(i), row.sdlName) == 0;
        if (!available) {
            EXPECT_EQ(box, nullptr) << row.sdlName;
            EXPECT_EQ(label, nullptr) << row.sdlName;
            continue;
        }
        ASSERT_NE(box, nullptr) << row.sdlName;
        ASSERT_NE(label, nullptr) << row.sdlName;
        // Rows fill left to right, then down. The fourth one placed (placed = 3) has its box at x
        // 170, y 277 and its label at x 195, y 279.
        EXPECT_EQ(box->getX(), 20 + 150 * (placed % 2)) << row.sdlName;
        EXPECT_EQ(box->getY(), 257 + 20 * (placed / 2)) << row.sdlName;
        EXPECT_EQ(label->getX(), 45 + 150 * (placed % 2)) << row.sdlName;
        EXPECT_EQ(label->getY(), 259 + 20 * (placed / 2)) << row.sdlName;
        EXPECT_EQ(box->getGroup(), 1);
        EXPECT_EQ(box->isChecked(), row.driver == CRD_SOFTWARE) << row.sdlName;
        ++placed;
    }
    // Without this the loop would pass even if no table row matched a driver.
    EXPECT_GE(placed, 1);
    Kestrova::string status;
    tools->getLabel(316)->getText(status);
    EXPECT_EQ(status, "Active: software");
}

TEST_F(ResourcePanels, ARendererThatCannotBeMadeFallsBackToSoftware) {
    Panel* tools = panel(ResourceManager::kToolsPanel);
    WidgetCheckBox* software = tools->getCheckBox(321);
    ASSERT_NE(software, nullptr);
    // No Metal renderer exists on this system; its row is handed a checked box.
    const RendererRow metal{9, "metal", "Metal"};
    // Sets up by hand what a click in the radio group leaves: the old choice cleared and the new
    // one checked.
    software->setChecked(false);
    // The id is 320 plus the row's driver value 9, as for the panel's own boxes.
    WidgetCheckBox* clicked = tools->createCheckBox("metal", 329);
    ASSERT_NE(clicked, nullptr);
    clicked->setGroup(1);
    clicked->setChecked(true);
    // The handler is called directly, so its result can be checked at once: the check mark, the
    // driver in use, the status label and the log must all agree on software.
    onRendererToggled(tools, metal, *clicked);

    EXPECT_TRUE(software->isChecked());
    EXPECT_FALSE(clicked->isChecked());
    EXPECT_EQ(driver->screen().getDriverInUse(), CRD_SOFTWARE);
    Kestrova::string status;
    tools->getLabel(316)->getText(status);
    EXPECT_EQ(status, "Active: software (software fallback)");
    EXPECT_NE(logText().find(" [EditorZov] Warning: could not change to renderer 'metal'; falling back to software.\n"),
              std::string::npos);

    // The radio group clearing the old choice is no request.
    const std::string before = logText();
    // The fallback left this box unchecked, so the same call now stands for a box being cleared.
    // Comparing the whole log also catches a repeated warning.
    onRendererToggled(tools, metal, *clicked);
    EXPECT_EQ(logText(), before);
}

}  // namespace
