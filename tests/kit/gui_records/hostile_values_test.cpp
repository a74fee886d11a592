// Stored values far outside what the setters allow, as a flipped byte or a forged record gives
// them: a panel loads with them and draws a frame in bounded time, without overflow.
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>

#include <climits>

#include "gui/record/panel_record.h"
#include "gui/record/widget_record.h"
#include "gui_driver.h"
#include "records_fixture.h"

using namespace Kestrova;

namespace {

// Saves one panel with a button, a progress bar and a frame, then repeatedly overwrites one 32-bit
// word in one of its stored blocks, loads the panel, draws a frame and closes it. The saved bytes
// go back after each round, so one bad value is in play at a time. The last part reaches similar
// extremes through the setters of a loaded panel instead of through the archive.
constexpr const char* kWidgetType = "ZOV_GUIWIDGET";
constexpr const char* kPanelType = "ZOV_GUIPANEL";

struct HostileCase {
    const char* what;
    const char* block;
    const char* type;
    size_t at;
    int32_t value;
};

TEST_F(RecordsTest, HostileStoredValuesLoadAndDrawOneFrame) {
    GuiDriver driver;
    Panel* source = makePanel("Hostile");
    ASSERT_EQ(source->setLayout(PL_HORIZONTAL), 0);
    source->baseWidget().setSize(300, 200);
    WidgetButton* button = source->createButton("Button", 1);
    button->setSize(80, 40);
    button->setBorderColor(255, 255, 255, 255, -1);
    button->setBorderWidth(2, -1);
    source->createProgress("Bar", 2)->setSize(100, 20);
    source->createFrame("Frame", 3)->setSize(60, 30);
    ASSERT_EQ(source->save(archiveId), 0);
    // The source must be closed: loading a name that is still open returns the open panel and
    // would never read the altered block.
    ASSERT_EQ(gui().close(source->getID()), 0);

    using WidgetRecord::AT_STATES;
    using WidgetRecord::STATE_SIZE;
    // Start of the normal state's entry in the widget record; the cases reach the border width 12
    // bytes into it and the corner at 16.
    const size_t normal = AT_STATES + STATE_SIZE * WS_NORMAL;
    // 16711682 is 0x00FF0002, the saved border width of 2 with one of its zero bytes turned into
    // 0xFF.
    const HostileCase cases[] = {
        {"border width", "Hostile/Button", kWidgetType, normal + 12, INT_MAX},
        {"border width of a flipped byte", "Hostile/Button", kWidgetType, normal + 12, 16711682},
        {"negative border width", "Hostile/Button", kWidgetType, normal + 12, INT_MIN},
        {"corner", "Hostile/Button", kWidgetType, normal + 16, INT_MAX},
        {"frame thickness", "Hostile/Frame", kWidgetType, normal + 12, INT_MAX},
        {"progress maximum", "Hostile/Bar", kWidgetType, 1140, INT_MAX},
        {"progress minimum", "Hostile/Bar", kWidgetType, 1136, INT_MIN},
        {"spacing", "Hostile", kPanelType, PanelRecord::AT_SPACING, INT_MAX},
        {"padding", "Hostile", kPanelType, PanelRecord::AT_PADDING, INT_MAX},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> saved = readBlock(c.block, c.type);
        std::vector<uint8_t> bytes = saved;
        putInt32(bytes, c.at, c.value);
        writeBlock(c.block, c.type, bytes);
        const int id = gui().load(archiveId, "Hostile");
        ASSERT_GT(id, 0);
        Panel* panel = gui().getPanel(id);
        panel->baseWidget().show();
        driver.runFrames(1);
        if (WidgetButton* loaded = panel->getButton(1)) {
            EXPECT_GE(loaded->getBorderWidth(WS_NORMAL), 0);
            EXPECT_LE(loaded->getBorderWidth(WS_NORMAL), 20);
        }
        ASSERT_EQ(gui().close(id), 0);
        // Without this the next case would load with two hostile values.
        writeBlock(c.block, c.type, saved);
    }

    // Positions and ranges set by the application at the far ends of their types.
    Panel* panel = gui().getPanel(gui().load(archiveId, "Hostile"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->setLayout(PL_NONE), 0);
    // Neither value fits an int, and converting such a float directly is undefined in C++.
    panel->getButton(1)->setPosition(Position{1e30f, Position::ABSOLUTE}, Position{-1e30f, Position::ABSOLUTE});
    // The span of this range is 4294967295, which a signed 32-bit subtraction cannot hold.
    ASSERT_EQ(panel->getProgress(2)->setRange(INT_MIN, INT_MAX), 0);
    panel->getProgress(2)->setValue(0);
    ASSERT_EQ(panel->setLayout(PL_VERTICAL), 0);
    ASSERT_EQ(panel->setLayoutSpacing(INT_MAX), 0);
    panel->baseWidget().show();
    driver.runFrames(1);
}

}  // namespace
