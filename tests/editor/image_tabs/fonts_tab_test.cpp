// The Fonts tab with strips drawn from DejaVu Sans by ImageMagick: a good strip becomes a font
// whose sample text is drawn and whose kerning is saved; broken strips are refused with the
// number of runs the kit found, and an open font survives a refused strip.
#include <Kestrova/Font.h>

#include <algorithm>
#include <optional>

#include "image_tabs_fixture.h"
#include "in_directory.h"
#include "tabs/ctrl_fonts.h"

using namespace Kestrova;

namespace {

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Text for one label of ImageMagick, quoted for the shell.
std::string labelArgument(char glyph) {
    const std::string text = glyph == '%'    ? "%%"
                             : glyph == '\\' ? "\\\\"
                             : glyph == '@'  ? "\\@"
                                             : std::string(1, glyph);
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "label:" + quoted + "'";
}

class FontsTab : public ImageTabsTest {
protected:
    // The kit leaves a refused strip in the working directory for the user to look at: here the
    // test's own directory, removed with it.
    void SetUp() override {
        ImageTabsTest::SetUp();
        inOwnDirectory.emplace(directory);
    }
    void TearDown() override {
        inOwnDirectory.reset();
        ImageTabsTest::TearDown();
    }
    CtrlFonts& fonts() { return tab<CtrlFonts>(); }

    // The 94 glyphs on a faint, not quite transparent ground (so that a glyph of two strokes
    // stays one run), each framed by one fully transparent column.
    std::string goodStrip() {
        const std::string path = directory + "/strip.png";
        std::string command = "convert -background 'rgba(0,0,0,0.02)' -fill black -font " + std::string(DEJAVU) +
                              " -pointsize 14";
        for (char glyph = '!'; glyph <= '~'; ++glyph) {
            command += ' ';
            command += labelArgument(glyph);
        }
        command += " -bordercolor none -border 1x0 +append PNG32:'" + path + "'";
        EXPECT_TRUE(make(command));
        return path;
    }
    std::string variant(const std::string& strip, const std::string& name, const std::string& operation) {
        const std::string path = directory + "/" + name + ".png";
        EXPECT_TRUE(make("convert '" + strip + "' " + operation + " PNG32:'" + path + "'"));
        return path;
    }
    static std::string refusal(int found) {
        return "Font: import image\nThe image could not be converted to a font.\nImage needs to contain 189 "
               "characters.\nNumber of characters found: " +
               std::to_string(found) + "\nYou can check 'FontWithErrors.bmp' file.";
    }

    std::optional<InDirectory> inOwnDirectory;
};

TEST_F(FontsTab, BrokenStripsAreRefusedWithTheRunsFound) {
    clickTab(CtrlFonts::TAB_ID);
    const std::string strip = goodStrip();
    struct Case {
        std::string path;
        int found;
    };
    const Case cases[] = {
        {variant(strip, "noLeadingGap", "-gravity West -chop 1x0"), 187},
        {variant(strip, "noTrailingGap", "-gravity East -chop 1x0"), 188},
        {variant(strip, "touching", "-fill black -draw 'line 8,9 10,9'"), 187},
        {variant(strip, "empty", "-alpha transparent"), 1},
        {variant(strip, "solid", "-background white -alpha remove"), 999},
    };
    for (const Case& c : cases) {
        std::string box;
        std::filesystem::remove(directory + "/FontWithErrors.bmp");
        EXPECT_EQ(answering(SDLK_O, box, [&] { return import(fonts(), c.path); }), 4) << c.path;
        EXPECT_EQ(box, refusal(c.found)) << c.path;
        EXPECT_EQ(fonts().getItemHandle(), 0);
        EXPECT_EQ(openImports(), 0) << "the refused strip is closed";
        EXPECT_FALSE(enabled(fonts(), CtrlFonts::ID_KERNING));
        EXPECT_TRUE(std::filesystem::exists(directory + "/FontWithErrors.bmp")) << c.path;
    }
}

// A font is made from a picture strip: a TrueType file, whatever its name, is refused with a box
// that says so and what the tab reads instead, before the kit's own reason.
TEST_F(FontsTab, ATrueTypeFileIsRefusedAsAFontTheTabDoesNotRead) {
    clickTab(CtrlFonts::TAB_ID);
    for (const char* name : {"Sans.ttf", "Sans.png"}) {
        const std::string trueType = directory + "/" + name;
        std::filesystem::copy_file(DEJAVU, trueType);
        std::string box;
        EXPECT_EQ(answering(SDLK_O, box, [&] { return import(fonts(), trueType); }), -1) << name;
        EXPECT_EQ(box, "Image import\nImage could not be imported.\n\nTrueType and OpenType fonts are not read: the "
                       "Fonts tab makes a font from a picture strip of the 94 characters ! to ~, in that order, each "
                       "between fully transparent columns.\n\nNot a picture the kit reads (BMP, PNG, JPEG, GIF, PCX, "
                       "WebP and TGA; TGA only from a file named .tga).")
            << name;
        EXPECT_EQ(fonts().getItemHandle(), 0);
        EXPECT_EQ(openImports(), 0);
    }
}

TEST_F(FontsTab, AGoodStripBecomesAFontWithSampleTextAndSavedKerning) {
    clickTab(CtrlFonts::TAB_ID);
    ASSERT_EQ(import(fonts(), goodStrip()), 0);
    Font* font = kit().fontMgr().get(fonts().getItemHandle());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getName(), "defaultFont");
    EXPECT_EQ(font->getHeight(), 18);
    EXPECT_TRUE(enabled(fonts(), CtrlFonts::ID_KERNING));
    EXPECT_FALSE(enabled(fonts(), CtrlImages::ID_KEY_ON)) << "fonts take no colour key";

    // Sample text in black starts 20 pixels into the preview area; the strip itself is not shown.
    runFrames(1);
    const int dark = driver->countPixels(SDL_Rect{220, 60, 300, 120}, [](SDL_Color c) { return c.r < 80; });
    EXPECT_GT(dark, 200);
    EXPECT_EQ(driver->countPixels(SDL_Rect{200, 40, 19, 400}, [](SDL_Color c) { return c.r < 80; }), 0);

    setNumber(fonts(), CtrlFonts::ID_KERNING, 3);
    fonts().onAction(CtrlFonts::ID_KERNING, 0);
    EXPECT_EQ(font->getKerning(), 3);
    setText(fonts(), CtrlBase::ID_NAME_FIELD, "dejavu");
    ASSERT_EQ(fonts().onAction(CtrlBase::ID_SAVE, 0), 0);
    std::vector<std::string> blocks = liveBlocks();
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(blocks, (std::vector<std::string>{"#F_dejavu:ZOV_IMAGE", "dejavu:ZOV_FONT"}));

    fonts().onAction(CtrlBase::ID_NEW, 0);
    EXPECT_EQ(fonts().getPanel()->getNumberEdit(CtrlFonts::ID_KERNING)->getValue(), 0);
    EXPECT_EQ(select(fonts(), "dejavu"), 0);
    EXPECT_EQ(fonts().getPanel()->getNumberEdit(CtrlFonts::ID_KERNING)->getValue(), 3);

    // A broken strip now leaves the open font as it was, still shown.
    const int openFont = fonts().getItemHandle();
    const int strip = fonts().getDisplayImageId();
    const std::string broken = directory + "/broken.png";
    ASSERT_TRUE(make("convert -size 30x10 xc:white PNG32:'" + broken + "'"));
    std::string box;
    EXPECT_EQ(answering(SDLK_O, box, [&] { return import(fonts(), broken); }), 0);
    EXPECT_EQ(box, refusal(999));
    EXPECT_EQ(fonts().getItemHandle(), openFont);
    EXPECT_EQ(fonts().getDisplayImageId(), strip);
    EXPECT_EQ(kit().fontMgr().get(openFont)->getImage(), strip);
    EXPECT_FALSE(fonts().isModified()) << "nothing changed";

    EXPECT_EQ(answering(SDLK_Y, box, [&] { return fonts().onAction(CtrlBase::ID_DELETE, 0); }), 4);
    EXPECT_TRUE(liveBlocks().empty());
}

TEST_F(FontsTab, SavingOverAnotherStoredFontAsksFirst) {
    clickTab(CtrlFonts::TAB_ID);
    const std::string strip = goodStrip();
    expectReplaceAsked(fonts(), "a font", "ZOV_FONT", strip, variant(strip, "padded", "-bordercolor none -border 3x0"));
}

}  // namespace
