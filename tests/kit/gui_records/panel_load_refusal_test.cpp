// Broken panel and widget records, made by hand from saved ones: each is refused with its
// code and leaves nothing half built; out-of-range header values read as safe defaults.
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>

#include "gui/panel/panel_pimpl.h"
#include "records_fixture.h"

using namespace Kestrova;

namespace {

// Takes blocks that the kit saved itself, damages them by cutting, padding or replacing words,
// writes them back and loads them. Damage to the structure, such as size, version, name count,
// name or id, must return a particular error code and leave the number of panels or children as it
// was. Damage to a plain setting, such as layout, theme or range, must instead load with a usable
// value in its place. The saved panel is closed before a load by name, because an open one would
// be handed out again without reading the archive.
constexpr const char* kWidgetType = "ZOV_GUIWIDGET";
constexpr const char* kPanelType = "ZOV_GUIPANEL";

// Zero in size or at means leave alone, so at cannot name the version word, which itself sits at
// offset 0; the loop writes that one for the case that expects -2288.
struct PanelCase {
    const char* what;
    size_t size;  // bytes of the saved record kept (0: all)
    size_t at;    // offset of a word to replace (0: none)
    int32_t value;
    int expected;
};

TEST_F(RecordsTest, BrokenPanelRecordsAreRefusedAndLeaveNoPanel) {
    Panel* panel = makePanel("Form");
    panel->createButton("One", 1);
    panel->createButton("Two", 2);
    ASSERT_EQ(panel->save(archiveId), 0);
    ASSERT_EQ(gui().close(panel->getID()), 0);
    const std::vector<uint8_t> saved = readBlock("Form", kPanelType);
    // 256 bytes of header and two child names of 64 bytes each.
    ASSERT_EQ(saved.size(), 384u);

    // Three names need 256 + 3 * 64 = 448 bytes, more than the 384 present. A count of 33554428
    // needs exactly 2147483648, one more than a signed 32-bit size can hold. With 0x7fffffff a
    // product wrapped to 32 bits would give 256 - 64 = 192, which looks as if it fits, so the
    // check has to be made without wrapping.
    const PanelCase cases[] = {
        {"fewer than 32 bytes", 31, 0, 0, -1263},
        {"another version", 0, 0, 11, -2288},
        {"version but no header", 255, 0, 0, -1262},
        {"negative count", 0, 8, -1, -1261},
        {"three names, room for two", 0, 8, 3, -1260},
        {"count at the limit", 0, 8, 33554428, -1260},
        {"largest count", 0, 8, 0x7fffffff, -1260},
    };
    for (const PanelCase& c : cases) {
        // Each case starts from the undamaged record, so damage does not add up.
        std::vector<uint8_t> bytes = saved;
        if (c.size) bytes.resize(c.size);
        if (c.expected == -2288) putInt32(bytes, 0, c.value);
        if (c.at) putInt32(bytes, c.at, c.value);
        writeBlock("Form", kPanelType, bytes);
        const int count = gui().getCount();
        EXPECT_EQ(gui().load(archiveId, "Form"), c.expected) << c.what;
        // Removing must refuse with the same code as loading, since the names of the blocks to
        // delete come from this same record.
        EXPECT_EQ(gui().remove(archiveId, "Form"), c.expected) << c.what;
        EXPECT_EQ(gui().getCount(), count) << c.what;
    }
    EXPECT_TRUE(hasBlock("Form/One", kWidgetType)) << "a refused remove deletes nothing";
    // For a panel that was never stored both calls agree on one negative code, whose value is not
    // fixed here.
    EXPECT_EQ(gui().load(archiveId, "Nothing"), gui().remove(archiveId, "Nothing"));
    EXPECT_LT(gui().load(archiveId, "Nothing"), 0);
    EXPECT_EQ(gui().load(0x7fff, "Form"), EC_NOT_OPEN);
    EXPECT_EQ(gui().load(string(), "Form"), -511);
}

// A panel without a sound frame block would load as a default frame with every child at its
// corner, and saving it would lose the layout: the load is refused with the block's code.
TEST_F(RecordsTest, APanelWhoseFrameBlockFailsIsRefused) {
    // The frame is a widget block under the panel's own name, told apart from the panel record
    // only by its type. The panel record stays intact throughout, so the refusals come from the
    // frame alone.
    Panel* panel = makePanel("Form");
    panel->baseWidget().setSize(200, 100);
    ASSERT_NE(panel->createButton("One", 1), nullptr);
    ASSERT_EQ(panel->save(archiveId), 0);
    ASSERT_EQ(gui().close(panel->getID()), 0);
    const std::vector<uint8_t> frame = readBlock("Form", kWidgetType);
    ASSERT_FALSE(frame.empty());

    const struct {
        const char* what;
        size_t size;  // bytes kept (0: all)
        int32_t version;
        int expected;
    } cases[] = {
        {"truncated", 31, 10, -1263},
        {"another version", 0, 9, -2288},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = frame;
        // The version is written before the cut; at offset 0 it survives a cut to 31 bytes.
        putInt32(bytes, 0, c.version);
        if (c.size) bytes.resize(c.size);
        writeBlock("Form", kWidgetType, bytes);
        const int count = gui().getCount();
        EXPECT_EQ(gui().load(archiveId, "Form"), c.expected) << c.what;
        EXPECT_EQ(gui().getCount(), count) << c.what;
    }
    Archive::Block block;
    std::strncpy(block.name, "Form", sizeof block.name - 1);
    std::strncpy(block.type, kWidgetType, sizeof block.type - 1);
    // With the block gone altogether the load must still fail, but only the sign of the code is
    // checked.
    ASSERT_EQ(archive().blockDelete(block), 0);
    const int count = gui().getCount();
    EXPECT_LT(gui().load(archiveId, "Form"), 0) << "missing";
    EXPECT_EQ(gui().getCount(), count);
}

struct WidgetCase {
    const char* what;
    const char* block;  // the block offered to the panel "Main"
    size_t size;        // the block cut or padded to this size (0: as saved)
    int32_t version;
    int32_t id;
    int expected;
};

// Calls loadWidgetBlock directly on an open panel, so a single block is tested without a panel
// record that lists it. The number of children afterwards tells whether a refused widget was left
// behind.
TEST_F(RecordsTest, BrokenWidgetBlocksAreRefusedAndTheirChildClosedAgain) {
    Panel* source = makePanel("Main");
    source->createSlider("Ok", 7, SA_HORIZONTAL);
    ASSERT_EQ(source->save(archiveId), 0);
    const std::vector<uint8_t> slider = readBlock("Main/Ok", kWidgetType);
    ASSERT_EQ(slider.size(), 1196u);
    ASSERT_EQ(gui().close(source->getID()), 0);

    // The slider cut to 1132 bytes still has its whole common part, which is enough to name its
    // kind and id, and fails only for the 64 bytes that follow. The id clash uses the free name
    // Ok2, so the id alone is at fault. A block longer than 1196 bytes is accepted.
    const WidgetCase cases[] = {
        {"fewer than 32 bytes", "Main/Ok", 31, 10, 7, -1263},
        {"another panel's name", "Other/Ok", 0, 10, 7, -1261},
        {"nothing after the slash", "Main/", 0, 10, 7, -1261},
        {"id in use", "Main/Ok2", 0, 10, 1, -1279},
        {"another version", "Main/Ok", 0, 9, 7, -2288},
        {"a slider without its extension", "Main/Ok", 1132, 10, 7, -1262},
        {"a longer block", "Main/Ok", 1300, 10, 7, 0},
    };
    Panel* panel = makePanel("Main");
    for (const WidgetCase& c : cases) {
        // Id 0 closes the children of the panel in one call; otherwise the label Taken could not
        // be created again with id 1 in the next round.
        ASSERT_EQ(panel->closeWidget(0), 0);
        ASSERT_NE(panel->createLabel("Taken", 1), nullptr);
        std::vector<uint8_t> bytes = slider;
        putInt32(bytes, 0, c.version);
        putInt32(bytes, 4, c.id);
        // Growing to 1300 bytes appends zeros.
        if (c.size) bytes.resize(c.size);
        writeBlock(c.block, kWidgetType, bytes);
        EXPECT_EQ(Panel::PIMPL::loadWidgetBlock(panel, &archive(), c.block), c.expected) << c.what;
        vector<Panel::WidgetInfo> children;
        panel->getWidgetInfoList(children);
        // The label Taken is there either way; an accepted block adds the slider as the second
        // child.
        EXPECT_EQ(children.size(), c.expected == 0 ? 2u : 1u) << c.what;
    }
    const std::string archiveName = archive().getName().c_str();
    // The version word 10 is printed as v1.0, and the expected size includes the slider's
    // extension. The shorter block below is only measured against the 32 bytes needed at the
    // least.
    EXPECT_NE(logText().find("'" + archiveName + "|Main/Ok' v1.0 is truncated (1132 bytes, expected 1196)"),
              std::string::npos);
    EXPECT_NE(logText().find("'" + archiveName + "|Main/Ok' is truncated (31 bytes, expected at least 32)"),
              std::string::npos);
    EXPECT_NE(logText().find("'" + archiveName + "|Main/' does not use the required 'PanelName/WidgetName' format"),
              std::string::npos);

    EXPECT_LT(Panel::PIMPL::loadWidgetBlock(panel, &archive(), "Main/Gone"), 0);
    EXPECT_NE(logText().find("couldn't load '" + archiveName + "|Main/Gone' Widget."), std::string::npos);
}

// The panel is saved with a vertical layout, so reading PL_NONE back shows the bad word replaced
// by the default and not by an earlier value.
TEST_F(RecordsTest, StoredHeaderValuesOutsideTheirRangesReadAsDefaults) {
    Panel* panel = makePanel("Layout");
    ASSERT_EQ(panel->setLayout(PL_VERTICAL), 0);
    ASSERT_EQ(panel->save(archiveId), 0);
    ASSERT_EQ(gui().close(panel->getID()), 0);
    std::vector<uint8_t> bytes = readBlock("Layout", kPanelType);
    putInt32(bytes, 96, 3);     // layout
    putInt32(bytes, 100, -4);   // spacing
    putInt32(bytes, 104, -1);   // padding top
    putInt32(bytes, 120, 7);    // justify
    putInt32(bytes, 124, 7);    // align
    putInt32(bytes, 12, -50);   // time to live
    putInt32(bytes, 20, 9);     // size mode
    // Eleven letters and the closing zero byte. An unknown theme name does not fail the load, it
    // gives theme 0.
    std::memcpy(bytes.data() + 32, "NoSuchTheme", 12);
    writeBlock("Layout", kPanelType, bytes);

    Panel* loaded = gui().getPanel(gui().load(archiveId, "Layout"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getLayout(), PL_NONE);
    EXPECT_EQ(loaded->getLayoutAlign(), LA_CENTER);
    EXPECT_EQ(loaded->getLayoutJustify(), LJ_START);
    EXPECT_EQ(loaded->getLayoutSpacing(), 0);
    // Starting at -9 makes sure that the 0 found in top was written by the getter.
    int top = -9, right = -9, bottom = -9, left = -9;
    ASSERT_EQ(loaded->getLayoutPadding(&top, &right, &bottom, &left), 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(loaded->getSizeMode(), PSM_MANUAL);
    EXPECT_EQ(loaded->getTheme(), 0);
}

// The record keeps the theme's name at offset 32, and loading looks up the id that belongs to it.
TEST_F(RecordsTest, TheStoredThemeIsFoundByName) {
    Panel* panel = makePanel("Dark");
    ASSERT_EQ(panel->setTheme(gui().getThemeDark()), 0);
    ASSERT_EQ(panel->save(archiveId), 0);
    EXPECT_EQ(textAt(readBlock("Dark", kPanelType), 32), "Dark");
    ASSERT_EQ(gui().close(panel->getID()), 0);
    Panel* loaded = gui().getPanel(gui().load(archiveId, "Dark"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getTheme(), gui().getThemeDark());
}

// The first three numbers are written into the block, the last three are what the loaded widget
// must answer.
struct RangeCase {
    eWidgetType type;
    int32_t minimum, maximum, value;
    int expectMinimum, expectMaximum, expectValue;
};

TEST_F(RecordsTest, StoredRangesAreRepairedBeforeTheyAreApplied) {
    Panel* source = makePanel("Bars");
    source->createProgress("Bar", 1);
    source->createSlider("Knob", 2, SA_HORIZONTAL);
    ASSERT_EQ(source->save(archiveId), 0);
    ASSERT_EQ(gui().close(source->getID()), 0);

    // Progress fields: value 1132, minimum 1136, maximum 1140; slider: value 1136, minimum
    // 1140, maximum 1144.
    const RangeCase cases[] = {
        {WT_PROGRESS, 5, 2, 9, 0, 2, 2},
        {WT_PROGRESS, 5, -4, -3, 0, 1, 0},
        {WT_PROGRESS, -10, 10, 4, -10, 10, 4},
        {WT_SLIDER, 5, 2, -7, 0, 2, 0},
        {WT_SLIDER, 3, 8, 1, 3, 8, 3},
    };
    for (const RangeCase& c : cases) {
        const bool bar = c.type == WT_PROGRESS;
        const char* block = bar ? "Bars/Bar" : "Bars/Knob";
        std::vector<uint8_t> bytes = readBlock(block, kWidgetType);
        // Both kinds store value, minimum and maximum in a row; the slider's start 4 bytes later
        // because its axis comes first.
        const size_t first = bar ? 1132 : 1136;
        putInt32(bytes, first, c.value);
        putInt32(bytes, first + 4, c.minimum);
        putInt32(bytes, first + 8, c.maximum);
        if (!bar) putInt32(bytes, 1132, 7);  // no axis: horizontal
        // No restore is needed between cases, as each one rewrites the words it checks.
        writeBlock(block, kWidgetType, bytes);
        Panel* panel = gui().getPanel(gui().load(archiveId, "Bars"));
        ASSERT_NE(panel, nullptr);
        int minimum = 0, maximum = 0, value = 0;
        if (bar) {
            ASSERT_NE(panel->getProgress(1), nullptr);
            panel->getProgress(1)->getRange(&minimum, &maximum);
            value = panel->getProgress(1)->getValue();
        } else {
            ASSERT_NE(panel->getSlider(2), nullptr);
            panel->getSlider(2)->getRange(&minimum, &maximum);
            value = panel->getSlider(2)->getValue();
            EXPECT_EQ(panel->getSlider(2)->getAxis(), SA_HORIZONTAL);
        }
        EXPECT_EQ(minimum, c.expectMinimum) << block << " " << c.minimum << ".." << c.maximum;
        EXPECT_EQ(maximum, c.expectMaximum) << block << " " << c.minimum << ".." << c.maximum;
        EXPECT_EQ(value, c.expectValue) << block << " " << c.minimum << ".." << c.maximum;
        // The next case may load the same name, which would return this panel if it stayed open.
        ASSERT_EQ(gui().close(panel->getID()), 0);
    }
}

}  // namespace
