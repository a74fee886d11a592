// Colours as hex text, the picker's generated images, the colour field of a tab panel and the
// picker dialog answered by pushed events.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <string>

#include "../../kit/gui/gui_fixture.h"
#include "../modal_script.h"
#include "running_clock.h"
#include "tabs/color_images.h"
#include "tabs/color_swatch.h"
#include "tabs/hex_color.h"

using namespace Kestrova;

namespace {

// Checks colours from their hex text up to the dialog that edits them. The parsing test is a table
// run through both readers, while the ColorField tests build an icon, a text field and a swatch on
// one panel and compare text and swatch after typing. The picker is driven by a ModalScript: steps
// are queued first and play then runs frames until they are used up, dialogs included. The
// callback counter `picked` separates a confirmed choice from a cancelled one. The last test reads
// single pixels of the generated wheel and bar images.
constexpr int kIcon = 40, kField = 41, kSwatch = 42;

TEST(HexColor, ReadWithOrWithoutHashInAnyCaseAndWrittenUpperCase) {
    const struct {
        const char* text;
        bool rgb, rgba;
        // A 9 means that the reader must leave this value untouched, as the loop sets all four to
        // 9 beforehand.
        uint8_t r, g, b, a;  // after the reading that applies
    } cases[] = {
        {"#ff8000", true, false, 255, 128, 0, 9},
        {"FF8000", true, false, 255, 128, 0, 9},
        {"#aBcDeF12", false, true, 0xAB, 0xCD, 0xEF, 0x12},
        {"0a0b0c0d", false, true, 10, 11, 12, 13},
        {"#ff800", false, false, 9, 9, 9, 9},
        {"ff80001", false, false, 9, 9, 9, 9},
        {"", false, false, 9, 9, 9, 9},
        {"##ff800", false, false, 9, 9, 9, 9},
        {"#12zz56", false, false, 0x12, 9, 9, 9},  // stops at the first bad pair
    };
    for (const auto& c : cases) {
        uint8_t r = 9, g = 9, b = 9, a = 9;
        EXPECT_EQ(parseHexColor(c.text, r, g, b), c.rgb) << c.text;
        // Runs on the same variables as the call above, so for six digits it also shows that the
        // refusing reader keeps its hands off the colour just read.
        const bool rgba = parseHexColorRGBA(c.text, r, g, b, a);
        EXPECT_EQ(rgba, c.rgba) << c.text;
        // Compares the values after a successful reading and also where a refused text got partly
        // through. "#12zz56" has the right length, so red becomes 0x12 before "zz" ends the
        // reading, and green and blue stay 9.
        if (c.rgb || c.rgba || c.r != 9) {
            EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{c.r, c.g, c.b, c.a})) << c.text;
        }
    }
    // The 1 must come out as "01": each channel takes two digits.
    EXPECT_EQ(std::string(formatHexColor(0xab, 1, 0).c_str()), "#AB0100");
    EXPECT_EQ(std::string(formatHexColorRGBA(0xab, 1, 0, 0xfe).c_str()), "#AB0100FE");
    uint8_t byte = 7;
    EXPECT_FALSE(parseHexByte("g0", byte));
    // A failed reading leaves the old value in place.
    EXPECT_EQ(byte, 7);
}

class ColorField : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        panel = makePanel("tab", 0, 0, 400, 500);
    }

    WidgetTextEdit* field(const char* text) {
        // Places the field at 20, 30 with a width of 80 and gives it its starting text. The
        // callback must name the text field as its source, whichever of the three widgets was
        // clicked.
        WidgetTextEdit* made = addColorSwatch(panel, 0, 0, "Tint", kIcon, kField, kSwatch, 20, 30, "Tint colour",
                                              text, 80, [this](Widget& w) {
                                                  ++picked;
                                                  EXPECT_EQ(w.getID(), kField);
                                              });
        EXPECT_NE(made, nullptr);
        return made;
    }
    static std::string textOf(WidgetTextEdit& edit) {
        string text;
        edit.getText(text);
        return text.c_str();
    }
    std::vector<int> swatch() {
        uint8_t r = 0, g = 0, b = 0;
        panel->getFrame(kSwatch)->getBackgroundColor(&r, &g, &b, WS_NORMAL);
        return {r, g, b};
    }
    void retype(WidgetTextEdit& edit, const std::string& text) {
        driver->click(centreX(panel, &edit), centreY(panel, &edit));
        // Selects the old text so that the typing replaces it instead of adding to it.
        driver->pressKey(SDLK_A, SDL_KMOD_LCTRL);
        driver->typeText(text);
        driver->runFrames(1);
    }
    // Clicks near the lower right corner of the 400 by 500 panel, away from the widgets, so that
    // the field loses the focus and commits its text.
    void leaveField() { driver->click(390, 490); }
    // Runs frames until every step of the script was taken, the dialogs it opens included.
    void play(ModalScript& script) {
        // The frame limit turns a script that gets stuck into a failed check instead of an endless
        // run.
        for (int frame = 0; frame < 2000 && !script.finished(); ++frame) driver->runFrames(1);
        EXPECT_TRUE(script.finished());
    }

    Panel* panel = nullptr;
    // Counts the calls of the field's callback; the picker tests expect one for each confirmed
    // choice and none for a cancelled one.
    int picked = 0;
};

TEST_F(ColorField, StartingTextSetsTheModeAndEditsKeepTheLastValidColour) {
    // Without a panel there is nothing to build on, and the result is null.
    EXPECT_EQ(addColorSwatch(nullptr, 0, 0, "Tint", kIcon, kField, kSwatch, 0, 0, "", "#000000", 80, {}), nullptr);
    WidgetTextEdit* edit = field("#ff8000");
    EXPECT_EQ(textOf(*edit), "#FF8000");
    EXPECT_EQ(swatch(), (std::vector<int>{255, 128, 0}));
    // The swatch follows the field: 20 for its left edge, 80 for its width and 27 more give 127.
    EXPECT_EQ(panel->getWidgetByID(kSwatch)->getX(), 20 + 80 + 27);
    EXPECT_EQ(panel->getWidgetByID(kIcon)->getY(), 29);

    retype(*edit, "12");
    EXPECT_EQ(swatch(), (std::vector<int>{255, 128, 0})) << "an unfinished text changes nothing";
    leaveField();
    EXPECT_EQ(textOf(*edit), "#FF8000") << "leaving puts the last valid text back";
    retype(*edit, "00ff00");
    leaveField();
    EXPECT_EQ(textOf(*edit), "#00FF00");
    EXPECT_EQ(swatch(), (std::vector<int>{0, 255, 0}));
    // The six digits of the starting text fixed the mode, so a well-formed text of eight digits is
    // refused and the last valid one returns.
    retype(*edit, "#00ff0080");
    leaveField();
    EXPECT_EQ(textOf(*edit), "#00FF00") << "eight digits in colour-only mode";

    // The old widgets are closed before field() adds new ones under the same three ids.
    panel->closeWidget(0);
    edit = field("#FF800080");
    retype(*edit, "#123456");
    leaveField();
    EXPECT_EQ(textOf(*edit), "#FF800080") << "six digits in alpha mode";

    panel->closeWidget(0);
    // Seven digits fit neither mode. The starting text is kept as given and the swatch shows
    // black.
    edit = field("#FF8000A");
    EXPECT_EQ(textOf(*edit), "#FF8000A");
    EXPECT_EQ(swatch(), (std::vector<int>{0, 0, 0}));
}

// The swatch follows typing at once; an invalid text falls back to what the field showed
// when the user took it, also when the program wrote another colour into it meanwhile.
TEST_F(ColorField, TheSwatchFollowsTypingAndARepairRestoresWhatTheProgramShowed) {
    WidgetTextEdit* edit = field("#ff8000");
    retype(*edit, "#00ff00");
    EXPECT_EQ(swatch(), (std::vector<int>{0, 255, 0})) << "before any commit";
    leaveField();

    // Another key is shown: the program writes its colour.
    edit->setText("#0000FF");
    // The unfinished text is typed over the blue the program wrote, so the repair must bring back
    // blue and not the green typed earlier.
    retype(*edit, "#12");
    driver->pressKey(SDLK_RETURN);
    EXPECT_EQ(textOf(*edit), "#0000FF") << "not the colour typed for the other key";
    EXPECT_EQ(swatch(), (std::vector<int>{0, 0, 255}));
}

TEST_F(ColorField, ThePickerFollowsTypingAndAnswersReturnAndEscapeFromItsHexField) {
    RunningClock running;
    WidgetTextEdit* edit = field("#808080");
    Widget* swatchFrame = panel->getWidgetByID(kSwatch);
    const SDL_FPoint swatchAt{centreX(panel, swatchFrame), centreY(panel, swatchFrame)};
    ModalScript script(driver->screen());
    std::vector<int> previewWhileTyping;
    int red = -1;
    // Queues the steps that open the picker, select the content of its hex field and type over it.
    // No key confirms the text yet, which lets the next step look at the picker in the middle of
    // typing.
    const auto typeHex = [&](const char* text) {
        script.click(swatchAt).click([] { return centreOfWidget(17155); }).key(SDLK_A, SDL_KMOD_LCTRL).type(text);
    };
    typeHex("#00ff00");
    script.then([&] {
        uint8_t r = 0, g = 0, b = 0;
        frontPanel()->getFrame(17154)->getBackgroundColor(&r, &g, &b, WS_NORMAL);
        previewWhileTyping = {r, g, b};
        // Grey started with red at 128, so a 0 here shows that the number field followed the hex
        // text as well.
        red = static_cast<int>(frontPanel()->getNumberEdit(17160)->getValue());
    });
    // Were the key ignored, Cancel closes the picker and the check below fails.
    script.key(SDLK_RETURN).wait(5).click([] { return centreOfWidget(MB_BUTTON_CANCEL); });
    play(script);
    EXPECT_EQ(previewWhileTyping, (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(red, 0);
    EXPECT_EQ(textOf(*edit), "#00FF00") << "Return in the hex field is OK";
    EXPECT_EQ(picked, 1);

    typeHex("#ff0000");
    // The reverse of the round above: were Escape ignored, the click on OK would confirm the red
    // and change both the text and the count.
    script.key(SDLK_ESCAPE).wait(5).click([] { return centreOfWidget(MB_BUTTON_OK); });
    play(script);
    EXPECT_EQ(textOf(*edit), "#00FF00") << "Escape in the hex field is Cancel";
    EXPECT_EQ(picked, 1);
}

TEST_F(ColorField, ThePickerWritesBackOnlyWhatOkConfirms) {
    RunningClock running;
    WidgetTextEdit* edit = field("#808080");
    Widget* swatchFrame = panel->getWidgetByID(kSwatch);
    const SDL_FPoint swatchAt{centreX(panel, swatchFrame), centreY(panel, swatchFrame)};
    ModalScript script(driver->screen());

    // Opened on grey: the marker sits on the wheel's centre and alpha is locked. The red
    // swatch, then Return.
    int markerLeft = 0, markerTop = 0;
    bool alphaLocked = false;
    script.click(swatchAt).then([&] {
        Panel* dialog = frontPanel();
        markerLeft = dialog->getWidgetByID(17153)->getX();
        markerTop = dialog->getWidgetByID(17153)->getY();
        // The field holds six digits, so both alpha widgets of the dialog must be out of use.
        alphaLocked = dialog->getWidgetByID(17159)->status() == GS_NONE &&
                      dialog->getWidgetByID(17163)->status() == GS_NONE;
    });
    script.click([] { return centreOfWidget(17216 + 3); }).key(SDLK_RETURN);
    play(script);
    EXPECT_EQ(markerLeft, 90);
    EXPECT_EQ(markerTop, 136);
    EXPECT_TRUE(alphaLocked);
    EXPECT_EQ(textOf(*edit), "#FF0000");
    EXPECT_EQ(swatch(), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(picked, 1);

    // Escape and a quit change nothing.
    script.click(swatchAt).click([] { return centreOfWidget(17216 + 8); }).key(SDLK_ESCAPE);
    // Another colour was chosen before Escape, so a picker that took it over would show up in the
    // text and in the count.
    play(script);
    script.click(swatchAt).click([] { return centreOfWidget(17216 + 8); }).quit();
    play(script);
    EXPECT_EQ(textOf(*edit), "#FF0000");
    EXPECT_EQ(picked, 1);

    // A click on the wheel of a black colour picks at full value; a click outside the disc
    // changes nothing. A hex text typed and confirmed with OK at once is used.
    edit->setText("#000000");
    std::vector<int> afterWheel, afterCorner;
    // Reads the preview of the panel in front, so it may be called only from a script step, while
    // the picker is open.
    const auto colourShown = [] {
        uint8_t r = 0, g = 0, b = 0;
        frontPanel()->getFrame(17154)->getBackgroundColor(&r, &g, &b, WS_NORMAL);
        return std::vector<int>{r, g, b};
    };
    // Returns a function instead of a point, since the wheel can be located only when the step is
    // taken.
    const auto wheelPoint = [](float dx, float dy) {
        return [dx, dy] {
            const SDL_FPoint centre = centreOfWidget(17152);
            return SDL_FPoint{centre.x + dx, centre.y + dy};
        };
    };
    // 37 pixels right of the centre is about half of the wheel's radius of 75, in the direction of
    // red. Half saturation at full value gives 255 for red and about 128 for green and blue; the
    // checks allow 2 for rounding.
    script.click(swatchAt).click(wheelPoint(37, 0)).then([&] { afterWheel = colourShown(); });
    // This point is still within the square image, but about 105 pixels from the centre and so
    // outside the disc.
    script.click(wheelPoint(-74, -74)).then([&] { afterCorner = colourShown(); });
    script.click([] { return centreOfWidget(17155); }).key(SDLK_A, SDL_KMOD_LCTRL).type("0000fF");
    script.click([] { return centreOfWidget(1); });
    play(script);
    // The vector stays empty if its step was not reached, so the size is checked before the
    // elements are read.
    ASSERT_EQ(afterWheel.size(), 3u);
    EXPECT_EQ(afterWheel[0], 255);
    EXPECT_NEAR(afterWheel[1], 128, 2);
    EXPECT_NEAR(afterWheel[2], 128, 2);
    EXPECT_EQ(afterCorner, afterWheel);
    EXPECT_EQ(textOf(*edit), "#0000FF");
    // One call for the red and one for this blue; the two cancelled rounds in between added none.
    EXPECT_EQ(picked, 2);
}

TEST_F(ColorField, InAlphaModeTheNumberFieldsClampAndTheAlphaIsKept) {
    RunningClock running;
    WidgetTextEdit* edit = field("#11223344");
    Widget* icon = panel->getWidgetByID(kIcon);
    ModalScript script(driver->screen());
    bool alphaOpen = false;
    script.click(SDL_FPoint{centreX(panel, icon), centreY(panel, icon)}).then([&] {
        alphaOpen = frontPanel()->getWidgetByID(17163)->status() == GS_SHOWN;
    });
    script.click([] { return centreOfWidget(17160); }).key(SDLK_A, SDL_KMOD_LCTRL).type("300");
    script.click([] { return centreOfWidget(17161); }).key(SDLK_A, SDL_KMOD_LCTRL).type("-7");  // below the field's 0
    script.click([] { return centreOfWidget(17154); });  // leaves the field
    script.key(SDLK_RETURN);
    play(script);
    EXPECT_TRUE(alphaOpen);
    // Red 300 is held to 255 and green -7 to 0, while blue 33 and alpha 44 come through from the
    // starting text.
    EXPECT_EQ(textOf(*edit), "#FF003344");
}

TEST_F(ColorField, GeneratedImagesShowTheWheelAndTheBars) {
    const int wheel = createColorWheelImage();
    ASSERT_GT(wheel, 0);
    Image* image = Main::instance().imageMgr().get(wheel);
    ASSERT_EQ(image->getWidth(), 150);
    EXPECT_EQ(std::string(image->getName().c_str()).rfind("@edzov/image/ColorPickerWheel", 0), 0u);
    // Reads the pixel through SDL as plain channel values, so the checks do not depend on the
    // surface's pixel format.
    const auto pixel = [](Image* of, int x, int y) {
        SDL_Color c{};
        SDL_ReadSurfacePixel(of->getSurface(), x, y, &c.r, &c.g, &c.b, &c.a);
        return std::vector<int>{c.r, c.g, c.b, c.a};
    };
    // The middle of an even width falls between two pixels, so near white is asked for rather than
    // exact white.
    const std::vector<int> centre = pixel(image, 75, 75);
    EXPECT_GE(centre[0], 250);
    EXPECT_GE(centre[1], 250);
    EXPECT_GE(centre[2], 250);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(pixel(image, 0, 0)[3], 0) << "outside the radius";
    EXPECT_EQ(pixel(image, 75, 0)[3], 0);
    const std::vector<int> rim = pixel(image, 148, 75);  // hue near 0, saturation near 1
    EXPECT_EQ(rim[0], 255);
    // 73 pixels from the centre at a radius of 75 is a saturation of about 0.97, which leaves
    // roughly 7 of 255 for green and blue.
    EXPECT_LT(rim[1], 8);
    EXPECT_LT(rim[2], 8);
    const int second = createColorWheelImage();
    // Each image gets a name of its own behind the common prefix, so two pickers do not share one
    // by accident.
    EXPECT_NE(Main::instance().imageMgr().get(second)->getName(), image->getName());

    const int bar = createColorBarImage(1);
    Image* green = Main::instance().imageMgr().get(bar);
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->getWidth(), 112);
    EXPECT_EQ(green->getHeight(), 16);
    EXPECT_EQ(pixel(green, 0, 5), (std::vector<int>{0, 0, 0, 255}));
    // The bar runs from black at its left edge to the full channel at its last column, 111 of 112.
    EXPECT_EQ(pixel(green, 111, 5), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(Main::instance().imageMgr().get(createColorBarImage(3)), 111, 0),
              (std::vector<int>{255, 255, 255, 255}));
}

}  // namespace
