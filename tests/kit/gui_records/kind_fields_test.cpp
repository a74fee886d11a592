// The extension of the kinds that keep more than the common part, stored and read back.
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include "records_fixture.h"

using namespace Kestrova;

namespace {

// Stores panels whose children carry settings beyond the common widget record, and checks them at
// two levels: raw words at fixed offsets in the block, then the getters of the widgets rebuilt
// from it. One test saves, restarts the kit and loads, so what the getters answer can only come
// from the archive; it also shows that typed text and list items are left out. The other patches a
// saved number edit by hand before loading it. Floats are copied out with memcpy, since a byte
// buffer gives no promise of alignment for a direct read.
float floatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Values are chosen away from zero, so a field that was dropped on the way shows up as a
// difference after the load.
TEST_F(RecordsTest, EveryKindsOwnFieldsComeBack) {
    Panel* panel = makePanel("Kinds");
    panel->baseWidget().setSize(400, 400);
    ASSERT_EQ(panel->createFrame("Frame", 1)->setFilled(true), 0);
    WidgetSlider* slider = panel->createSlider("Slider", 2, SA_VERTICAL);
    ASSERT_EQ(slider->setRange(-5, 20), 0);
    ASSERT_EQ(slider->setValue(7), 0);
    ASSERT_EQ(slider->setThumbSize(12), 0);
    WidgetTextEdit* text = panel->createTextEdit("Text", 3);
    ASSERT_EQ(text->setMultiline(true), 0);
    ASSERT_EQ(text->setReadOnly(true), 0);
    ASSERT_EQ(text->setTextAlign(WTA_RIGHT), 0);
    // The text and the items added below are there to be lost: the checks after the load expect an
    // empty text and no items.
    text->setText("not stored");
    WidgetNumberEdit* number = panel->createNumberEdit("Number", 4);
    ASSERT_EQ(number->allowFloat(true), 0);
    ASSERT_EQ(number->setRange(-2.5f, 8.0f), 0);
    ASSERT_EQ(number->setStep(0.5f), 0);
    ASSERT_EQ(number->setValue(3.5f), 0);
    WidgetList* list = panel->createList("List", 5);
    ASSERT_EQ(list->setAutoSort(true), 0);
    ASSERT_EQ(list->setMultiSelect(true), 0);
    ASSERT_EQ(list->setTextAlign(WTA_CENTER), 0);
    list->addItem("not stored");
    WidgetComboBox* combo = panel->createComboBox("Combo", 6);
    ASSERT_EQ(combo->setVisibleItems(3), 0);
    ASSERT_EQ(combo->setAutoSort(true), 0);
    combo->addItem("not stored");
    ASSERT_EQ(panel->save(archiveId), 0);

    const std::vector<uint8_t> stored = readBlock("Kinds/Number", "ZOV_GUIWIDGET");
    // 1196 is the 1132 bytes of the common part plus a 64-byte extension, in which the offsets
    // below lie.
    ASSERT_EQ(stored.size(), 1196u);
    EXPECT_EQ(floatAt(stored, 1136), 3.5f);
    EXPECT_EQ(floatAt(stored, 1140), -2.5f);
    EXPECT_EQ(floatAt(stored, 1148), 0.5f);
    EXPECT_EQ(int32At(stored, 1152), 1);
    // The thumb size is set as the integer 12 but stored as a float, so reading this word as an
    // integer would give a wrong number.
    EXPECT_EQ(floatAt(readBlock("Kinds/Slider", "ZOV_GUIWIDGET"), 1148), 12.0f);

    restartKit();
    Panel* loaded = gui().getPanel(gui().load(archiveId, "Kinds"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->getFrame(1), nullptr);
    EXPECT_TRUE(loaded->getFrame(1)->isFilled());

    WidgetSlider* sliderAgain = loaded->getSlider(2);
    ASSERT_NE(sliderAgain, nullptr);
    // Neither end of the expected range is 0, so a getRange that left these untouched would fail
    // the checks.
    int minimum = 0, maximum = 0;
    sliderAgain->getRange(&minimum, &maximum);
    EXPECT_EQ(sliderAgain->getAxis(), SA_VERTICAL);
    EXPECT_EQ(minimum, -5);
    EXPECT_EQ(maximum, 20);
    EXPECT_EQ(sliderAgain->getValue(), 7);
    EXPECT_EQ(sliderAgain->getThumbSize(), 12);

    WidgetTextEdit* textAgain = loaded->getTextEdit(3);
    ASSERT_NE(textAgain, nullptr);
    EXPECT_TRUE(textAgain->isMultiline());
    EXPECT_TRUE(textAgain->isReadOnly());
    EXPECT_EQ(textAgain->getTextAlign(), WTA_RIGHT);
    string content;
    textAgain->getText(content);
    EXPECT_EQ(content, "");

    WidgetNumberEdit* numberAgain = loaded->getNumberEdit(4);
    ASSERT_NE(numberAgain, nullptr);
    float low = 0.0f, high = 0.0f;
    numberAgain->getRange(&low, &high);
    EXPECT_EQ(low, -2.5f);
    EXPECT_EQ(high, 8.0f);
    EXPECT_EQ(numberAgain->getStep(), 0.5f);
    EXPECT_TRUE(numberAgain->isFloatAllowed());
    EXPECT_EQ(numberAgain->getValue(), 3.5f);
    numberAgain->getText(content);
    // The same string was just found empty for the text edit, so 3.5 must have been written by
    // this call, rebuilt from the stored value.
    EXPECT_EQ(content, "3.5");

    WidgetList* listAgain = loaded->getList(5);
    ASSERT_NE(listAgain, nullptr);
    EXPECT_TRUE(listAgain->isAutoSort());
    EXPECT_TRUE(listAgain->isMultiSelect());
    EXPECT_EQ(listAgain->getTextAlign(), WTA_CENTER);
    EXPECT_EQ(listAgain->getItemCount(), 0);

    WidgetComboBox* comboAgain = loaded->getComboBox(6);
    ASSERT_NE(comboAgain, nullptr);
    int visible = 0;
    comboAgain->getVisibleItems(&visible);
    EXPECT_EQ(visible, 3);
    EXPECT_TRUE(comboAgain->isAutoSort());
    EXPECT_EQ(comboAgain->getItemCount(), 0);
}

// A NaN compares false with everything, so a plain clamp against minimum and maximum may let it
// through; the load has to turn it into 0, both as value and as shown text.
TEST_F(RecordsTest, StoredNumbersThatAreNoNumbersReadAsZero) {
    Panel* panel = makePanel("Odd");
    panel->createNumberEdit("Number", 1);
    ASSERT_EQ(panel->save(archiveId), 0);
    // An open panel would be returned by name and the patched block never read.
    ASSERT_EQ(gui().close(panel->getID()), 0);
    std::vector<uint8_t> bytes = readBlock("Odd/Number", "ZOV_GUIWIDGET");
    // As IEEE single precision bits these are a quiet NaN and the largest finite float, about
    // 3.4e38. The maximum stays finite, so the value is the only word here that is not a number.
    const uint32_t notANumber = 0x7fc00000, huge = 0x7f7fffff;
    std::memcpy(bytes.data() + 1136, &notANumber, 4);  // value
    std::memcpy(bytes.data() + 1144, &huge, 4);        // maximum
    putInt32(bytes, 1156, 9);                          // alignment
    writeBlock("Odd/Number", "ZOV_GUIWIDGET", bytes);
    Panel* loaded = gui().getPanel(gui().load(archiveId, "Odd"));
    ASSERT_NE(loaded, nullptr);
    WidgetNumberEdit* number = loaded->getNumberEdit(1);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getValue(), 0.0f);
    // The stored alignment of 9 matches no alignment and falls back to left.
    EXPECT_EQ(number->getTextAlign(), WTA_LEFT);
    string content;
    number->getText(content);
    EXPECT_EQ(content, "0");
}

}  // namespace
