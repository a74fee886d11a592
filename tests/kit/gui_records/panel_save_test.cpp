// Panels stored into archives and loaded back: the bytes of the records, the order of the
// blocks, and the panel a fresh kit rebuilds from them.
#include <Kestrova/Config.h>
#include <Kestrova/WidgetSimple.h>

#include "records_fixture.h"

#include <utility>

using namespace Kestrova;

namespace {

// Builds panels, saves them and checks the result from both ends: the bytes and order of the
// blocks in the archive, and the state of the panel that a later load gives back. A panel is
// stored as a widget block for each child, a widget block for its frame and a panel record that
// lists the children by full name. Tests that must exclude anything kept in memory restart the kit
// between saving and loading; others close the panel, since loading an open one shares it. Further
// tests cover refused names, shared loads, removal and placement on screens of different sizes.
constexpr const char* kWidgetType = "ZOV_GUIWIDGET";
// The panel record and its frame's block have the same name, so lookups need the type to tell them
// apart.
constexpr const char* kPanelType = "ZOV_GUIPANEL";

// The cast is required: brace initialisation does not allow an int variable to narrow to float.
Position absolute(int value) { return Position{static_cast<float>(value), Position::ABSOLUTE}; }

// Children are created with ids 5, 3 and 4, out of order on purpose, as both the record and the
// rebuilt panel must list them by ascending id.
TEST_F(RecordsTest, ALabelAndARadioGroupAreStoredFieldByFieldAndRebuiltInAFreshKit) {
    Panel* panel = makePanel("Options");
    panel->baseWidget().setSize(300, 200);
    panel->baseWidget().setPosition(absolute(40), absolute(30));
    panel->baseWidget().show();
    WidgetLabel* label = panel->createLabel("Caption", 5);
    ASSERT_NE(label, nullptr);
    label->setText("Sound", absolute(0), absolute(0));
    label->setPosition(absolute(12), absolute(14));
    WidgetCheckBox* loud = panel->createCheckBox("Loud", 3);
    WidgetCheckBox* quiet = panel->createCheckBox("Quiet", 4);
    ASSERT_NE(loud, nullptr);
    ASSERT_NE(quiet, nullptr);
    // Sharing group 2 makes the two boxes exclusive, so at most one of them is checked.
    loud->setGroup(2);
    quiet->setGroup(2);
    quiet->setChecked(true);
    loud->setPosition(absolute(20), absolute(60));
    quiet->setPosition(absolute(20), absolute(90));
    quiet->setTooltip("Whisper");

    ASSERT_EQ(panel->save(archiveId), 0);

    const std::vector<uint8_t> record = readBlock("Options", kPanelType);
    // The header takes 256 bytes and each child name 64, which puts the names at 256, 320 and 384.
    ASSERT_EQ(record.size(), 256u + 3 * 64);
    EXPECT_EQ(int32At(record, 0), 10);
    EXPECT_EQ(int32At(record, 8), 3);
    EXPECT_EQ(int32At(record, 128), 300);  // manual size: the frame's
    EXPECT_EQ(int32At(record, 132), 200);
    EXPECT_EQ(textAt(record, 256), "Options/Loud");  // ascending ids: 3, 4, 5
    EXPECT_EQ(textAt(record, 320), "Options/Quiet");
    EXPECT_EQ(textAt(record, 384), "Options/Caption");

    const std::vector<uint8_t> frame = readBlock("Options", kWidgetType);
    // The common part alone; a frame or a label has no extension, while the check box below adds
    // 64 bytes for its mark and its group.
    ASSERT_EQ(frame.size(), 1132u);
    EXPECT_EQ(int32At(frame, 8), 5) << "a panel's frame is stored hidden";
    EXPECT_EQ(int32At(frame, 12), WT_WIDGET);

    const std::vector<uint8_t> caption = readBlock("Options/Caption", kWidgetType);
    ASSERT_EQ(caption.size(), 1132u);
    EXPECT_EQ(int32At(caption, 0), 10);
    EXPECT_EQ(int32At(caption, 4), 5);
    EXPECT_EQ(int32At(caption, 8), 9);
    EXPECT_EQ(int32At(caption, 12), WT_LABEL);
    EXPECT_EQ(int32At(caption, 32), 12);
    EXPECT_EQ(int32At(caption, 36), 14);
    EXPECT_EQ(textAt(caption, 128), "Sound");

    const std::vector<uint8_t> checked = readBlock("Options/Quiet", kWidgetType);
    ASSERT_EQ(checked.size(), 1196u);
    EXPECT_EQ(int32At(checked, 12), WT_CHECKBOX);
    EXPECT_EQ(textAt(checked, 192), "Whisper");
    EXPECT_EQ(int32At(checked, 1132), 1);
    EXPECT_EQ(int32At(checked, 1136), 2);
    EXPECT_EQ(int32At(readBlock("Options/Loud", kWidgetType), 1132), 0);

    restartKit();
    const int id = gui().load(archiveId, "Options");
    ASSERT_GT(id, 0);
    Panel* loaded = gui().getPanel(id);
    ASSERT_NE(loaded, nullptr);
    // The panel was visible when it was saved, yet it comes back hidden and must be shown by the
    // caller.
    EXPECT_EQ(loaded->baseWidget().status(), GS_HIDDEN);
    EXPECT_EQ(loaded->baseWidget().getWidth(), 300);
    EXPECT_EQ(loaded->baseWidget().getX(), 40);
    vector<Panel::WidgetInfo> children;
    loaded->getWidgetInfoList(children);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].name, "Loud");
    EXPECT_EQ(children[2].type, WT_LABEL);
    string text;
    ASSERT_NE(loaded->getLabel(5), nullptr);
    loaded->getLabel(5)->getText(text);
    EXPECT_EQ(text, "Sound");
    EXPECT_EQ(loaded->getLabel(5)->getX(), 12);
    EXPECT_EQ(loaded->getLabel(5)->getY(), 14);
    WidgetCheckBox* loudAgain = loaded->getCheckBox(3);
    WidgetCheckBox* quietAgain = loaded->getCheckBox(4);
    ASSERT_NE(loudAgain, nullptr);
    ASSERT_NE(quietAgain, nullptr);
    EXPECT_FALSE(loudAgain->isChecked());
    EXPECT_TRUE(quietAgain->isChecked());
    // Asking either box for the group gives the id of the checked one, here Quiet with id 4.
    EXPECT_EQ(quietAgain->getValueGroup(2), 4);
    EXPECT_EQ(quietAgain->getY(), 90);
    EXPECT_EQ(quietAgain->getTooltip(), "Whisper");
    // The group still works: checking the other box moves the mark.
    loudAgain->setChecked(true);
    EXPECT_FALSE(quietAgain->isChecked());
}

// The ids are again given against the order of creation: Cancel with id 3 comes before Ok with id
// 7.
TEST_F(RecordsTest, BlocksAreWrittenInIdOrderWithThePanelBlockLast) {
    Panel* panel = makePanel("Main");
    panel->createButton("Ok", 7);
    panel->createButton("Cancel", 3);
    ASSERT_EQ(panel->save(archiveId), 0);

    const std::vector<uint8_t> record = readBlock("Main", kPanelType);
    ASSERT_EQ(record.size(), 256u + 2 * 64);
    EXPECT_EQ(textAt(record, 256), "Main/Cancel");
    EXPECT_EQ(textAt(record, 320), "Main/Ok");
    // The first Main is the frame's widget block, the last one the panel record.
    const std::vector<std::string> expected = {"Main", "Main/Cancel", "Main/Ok", "Main"};
    std::vector<std::string> written;
    for (unsigned i = 0; i < archive().getIndexCount(); ++i) {
        Archive::Block block;
        // Index entries that cannot be read or are marked deleted are passed over, leaving the
        // live blocks in the order of the index.
        if (archive().blockAt(i, block) >= 0 && !block.deleted) written.emplace_back(block.name);
    }
    EXPECT_EQ(written, expected);
    Archive::Block last;
    ASSERT_GE(archive().blockAt(archive().getIndexCount() - 1, last), 0);
    // Two blocks are named Main, so only the type proves that the panel record is the last.
    EXPECT_STREQ(last.type, kPanelType);
}

TEST_F(RecordsTest, APanelWithoutChildrenIsAHeaderAndItsFrame) {
    ASSERT_EQ(makePanel("Empty")->save(archiveId), 0);
    EXPECT_EQ(readBlock("Empty", kPanelType).size(), 256u);
    EXPECT_EQ(readBlock("Empty", kWidgetType).size(), 1132u);
}

TEST_F(RecordsTest, AFileThatDoesNotExistIsCreatedAndLoadedFrom) {
    const std::string path = uniqueTempPath("fresh") + ".kdc";
    // A leftover of an earlier run would let the save open an existing file instead of creating
    // one.
    std::remove(path.c_str());
    Panel* panel = makePanel("Fresh");
    panel->createLabel("Hint", 9);
    ASSERT_EQ(panel->save(path.c_str()), 0);
    ASSERT_EQ(gui().close(panel->getID()), 0);
    const int id = gui().load(path.c_str(), "Fresh");
    ASSERT_GT(id, 0);
    EXPECT_NE(gui().getPanel(id)->getLabel(9), nullptr);
    // Saving creates a file that is not there; loading from one fails.
    EXPECT_LT(gui().load((path + ".missing").c_str(), "Fresh"), 0);
    std::remove(path.c_str());
}

TEST_F(RecordsTest, ABuiltInPanelLoadsUnderItsNameButCannotBeStoredAgain) {
    ASSERT_EQ(makePanel("Menu")->save(archiveId), 0);
    // Save refuses a name that starts with @, so the blocks are copied under it by hand. That
    // works without further edits because Menu has no children, whose names in the record would
    // still begin with Menu.
    writeBlock("@Menu", kPanelType, readBlock("Menu", kPanelType));
    writeBlock("@Menu", kWidgetType, readBlock("Menu", kWidgetType));
    const int id = gui().load(archiveId, "@Menu");
    ASSERT_GT(id, 0);
    Panel* builtIn = gui().getPanel(id);
    EXPECT_EQ(builtIn->getName(), "@Menu");
    EXPECT_EQ(builtIn->baseWidget().getName(), "@Menu");

    const unsigned before = archive().getBlockCount();
    EXPECT_EQ(builtIn->save(archiveId), -511);
    // The refusal comes before anything is written.
    EXPECT_EQ(archive().getBlockCount(), before);
    // An archive that is not open is reported ahead of the name that may not be stored.
    EXPECT_EQ(builtIn->save(0x7fff), EC_NOT_OPEN);
    EXPECT_EQ(builtIn->save(string()), -511);
    EXPECT_EQ(gui().remove(archiveId, "@Menu"), -511);
}

// Panel "x" with child "y/b" and panel "x/y" with child "b" would both store "x/y/b"; the frame
// of panel "x/y" and child "y" of panel "x" would both store "x/y".
TEST_F(RecordsTest, NoTwoWidgetsShareABlockAndPanelsStoredUnderASlashStillLoad) {
    Panel* outer = makePanel("x");
    outer->createLabel("y/b", 1);
    outer->createLabel("y", 2);
    ASSERT_EQ(outer->save(archiveId), 0);
    Panel* inner = makePanel("x/y");
    inner->createButton("b", 3);
    const unsigned before = archive().getBlockCount();
    // The label y/b of panel x already owns the block x/y/b, which this save would replace with a
    // button.
    EXPECT_EQ(inner->save(archiveId), -511);
    EXPECT_EQ(archive().getBlockCount(), before);
    ASSERT_EQ(gui().close(outer->getID()), 0);
    // Loading x again proves that the refused save left both of its labels in place.
    const int reloaded = gui().load(archiveId, "x");
    ASSERT_GT(reloaded, 0);
    EXPECT_NE(gui().getPanel(reloaded)->getLabel(1), nullptr);
    EXPECT_NE(gui().getPanel(reloaded)->getLabel(2), nullptr);

    // An archive written before the rule: its panel "old/one" still loads with its child.
    std::vector<uint8_t> record = readBlock("x", kPanelType);
    // Clears both name slots, so that the shorter list below ends in zeros and the new name is
    // terminated. The 9 bytes copied next are the name without its closing zero.
    std::memset(record.data() + 256, 0, 2 * 64);
    std::memcpy(record.data() + 256, "old/one/b", 9);
    putInt32(record, 8, 1);
    // One name instead of two: the count is 1 and the record shrinks from 384 to 320 bytes.
    record.resize(256 + 64);
    writeBlock("old/one", kPanelType, record);
    writeBlock("old/one", kWidgetType, readBlock("x", kWidgetType));
    // The child's name holds two slashes, so the panel's part is old/one and not just the text
    // before the first slash. The block copied is the label with id 1, which is what the check
    // below looks for.
    writeBlock("old/one/b", kWidgetType, readBlock("x/y/b", kWidgetType));
    const int old = gui().load(archiveId, "old/one");
    ASSERT_GT(old, 0);
    EXPECT_NE(gui().getPanel(old)->getLabel(1), nullptr);
}

// A fitted panel has two sizes, the one set by hand and the one taken from the screen. The record
// and the frame's block keep the first, while the open panel goes on showing the second.
TEST_F(RecordsTest, AScreenFittedPanelStoresItsManualSizeAndKeepsItsFittedOne) {
    Panel* panel = makePanel("Hud");
    panel->baseWidget().setSize(120, 80);
    ASSERT_EQ(panel->setSizeMode(PSM_SCREEN), 0);
    const int fittedWidth = panel->baseWidget().getWidth();
    // Should both sizes happen to be equal, the checks below could not tell which one was stored.
    ASSERT_NE(fittedWidth, 120);
    ASSERT_EQ(panel->save(archiveId), 0);
    // Saving must not leave the frame at the manual size that it wrote.
    EXPECT_EQ(panel->baseWidget().getWidth(), fittedWidth);
    const std::vector<uint8_t> record = readBlock("Hud", kPanelType);
    EXPECT_EQ(int32At(record, 20), PSM_SCREEN);
    EXPECT_EQ(int32At(record, 128), 120);
    EXPECT_EQ(int32At(readBlock("Hud", kWidgetType), 40), 120);
}

TEST_F(RecordsTest, LoadingTwiceSharesOnePanelAndRemoveDeletesEveryBlock) {
    Panel* panel = makePanel("Shared");
    panel->createButton("Go", 1);
    panel->createLabel("Note", 2);
    // The panel is stored by path and loaded through the id, so the save has to reach the archive
    // that is already open.
    ASSERT_EQ(panel->save(archivePath.c_str()), 0) << "into the file, which is open here too";
    ASSERT_EQ(gui().close(panel->getID()), 0);

    const int first = gui().load(archiveId, "Shared");
    ASSERT_GT(first, 0);
    // The second load returns the same id and counts as a second holder, so the panel goes away
    // only with the second close.
    EXPECT_EQ(gui().load(archiveId, "Shared"), first);
    EXPECT_EQ(gui().close(first), 0);
    EXPECT_NE(gui().getPanel(first), nullptr) << "one holder is left";
    EXPECT_EQ(gui().close(first), 0);
    EXPECT_EQ(gui().getPanel(first), nullptr);

    ASSERT_EQ(gui().remove(archiveId, "Shared"), 0);
    // Removal covers the children, the frame and, checked after this, the panel record.
    for (const char* name : {"Shared/Go", "Shared/Note", "Shared"}) EXPECT_FALSE(hasBlock(name, kWidgetType)) << name;
    EXPECT_FALSE(hasBlock("Shared", kPanelType));
    EXPECT_LT(gui().load(archiveId, "Shared"), 0);
}

}  // namespace

// A stored panel is placed against the default screen while it loads; attached to a screen of
// another size, a frame anchored by the centre or an edge stands so on that screen, and an
// absolute one where it was.
TEST_F(RecordsTest, AStoredAnchoredPanelStandsByItsAnchorsOnTheScreenItIsAttachedTo) {
    // The frames are 300x200. Centred gives (640 - 300) / 2 = 170 and (480 - 200) / 2 = 140 on the
    // small screen. Corner keeps 10 from the right and 20 from the bottom: 640 - 300 - 10 = 330
    // and 480 - 200 - 20 = 260. On the large screen the same sums give 362, 284 and 714, 548.
    const struct {
        const char* name;
        Position x, y;
        int at640[2], at1024[2];
    } panels[] = {
        {"Centred", {0, Position::CENTER}, {0, Position::CENTER}, {170, 140}, {362, 284}},
        {"Corner", {-10, Position::RIGHT}, {-20, Position::BOTTOM}, {330, 260}, {714, 548}},
        {"Edges", {15, Position::LEFT}, {25, Position::TOP}, {15, 25}, {15, 25}},
        {"Fixed", absolute(40), absolute(30), {40, 30}, {40, 30}},
    };
    for (const auto& p : panels) {
        Panel* panel = makePanel(p.name);
        panel->baseWidget().setSize(300, 200);
        ASSERT_EQ(panel->baseWidget().setPosition(p.x, p.y), 0);
        ASSERT_EQ(panel->save(archiveId), 0);
    }
    restartKit();
    ConfigMgr& screens = Main::instance().configMgr();
    const int small = screens.create("small"), large = screens.create("large");
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    screens.get(small)->setSize(640, 480);
    screens.get(large)->setSize(1024, 768);
    for (const auto& p : panels) {
        SCOPED_TRACE(p.name);
        Panel* panel = gui().getPanel(gui().load(archiveId, p.name));
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->attachTo(small), 0);
        EXPECT_EQ(panel->baseWidget().getX(), p.at640[0]);
        EXPECT_EQ(panel->baseWidget().getY(), p.at640[1]);
        // Moving the same panel on shows that the anchors are kept, and not replaced by the pixels
        // worked out for the first screen.
        ASSERT_EQ(panel->attachTo(large), 0);
        EXPECT_EQ(panel->baseWidget().getX(), p.at1024[0]);
        EXPECT_EQ(panel->baseWidget().getY(), p.at1024[1]);
    }
}

namespace {

// A position's value and anchor, which compare as a pair.
using Placement = std::pair<float, uint32_t>;

// Everything a panel answers about itself and its frame; every field takes part in the
// comparison, a field added later too.
struct PanelState {
    int width, height, x, y;
    Placement positionX, positionY;
    ePanelType type;
    int ttl;
    ePanelSizeMode sizeMode;
    ePanelLayout layout;
    eLayoutAlign align;
    eLayoutJustify justify;
    int spacing;
    int padding[4];
    int theme, screenDesired;
    std::string title;
    uint8_t alpha;
    uint32_t features;
    // Compares member by member, the padding array element by element.
    bool operator==(const PanelState&) const = default;
};

// Lets a failed EXPECT_EQ print the two states in words instead of raw bytes. Alpha is cast
// because a uint8_t would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const PanelState& s) {
    return out << s.width << "x" << s.height << " at " << s.x << "," << s.y << " placed " << s.positionX.first << "/"
               << s.positionX.second << "," << s.positionY.first << "/" << s.positionY.second << " type " << s.type << "/" << s.ttl
               << " size mode " << s.sizeMode << " layout " << s.layout << "/" << s.align << "/" << s.justify << "/"
               << s.spacing << " theme " << s.theme << " screen " << s.screenDesired << " title '" << s.title
               << "' alpha " << int(s.alpha) << " features " << s.features;
}

// Asks only through the public getters, so a panel before saving and one after loading are
// measured in the same way. The kit's title string is copied into a std::string for comparing and
// printing.
PanelState stateOf(Panel& panel) {
    PanelState s{};
    Widget& frame = panel.baseWidget();
    s.width = frame.getWidth();
    s.height = frame.getHeight();
    s.x = frame.getX();
    s.y = frame.getY();
    s.positionX = {frame.getPositionX().value, frame.getPositionX().anchor};
    s.positionY = {frame.getPositionY().value, frame.getPositionY().anchor};
    s.type = panel.getPanelType();
    s.ttl = panel.getPanelTTL();
    s.sizeMode = panel.getSizeMode();
    s.layout = panel.getLayout();
    s.align = panel.getLayoutAlign();
    s.justify = panel.getLayoutJustify();
    s.spacing = panel.getLayoutSpacing();
    panel.getLayoutPadding(&s.padding[0], &s.padding[1], &s.padding[2], &s.padding[3]);
    s.theme = panel.getTheme();
    s.screenDesired = panel.getScreenDesired();
    string title;
    panel.getTitle(title);
    s.title = title.c_str();
    s.alpha = frame.getAlphaMod();
    s.features = frame.getFeatures();
    return s;
}

}  // namespace

// Takes a snapshot of each panel before it is saved and compares it with the panel that a
// restarted kit loads. The cases between them vary type, anchors, layout and theme.
TEST_F(RecordsTest, EveryPropertyOfAPanelComesBackFromItsRecord) {
    const struct {
        const char* name;
        int width, height;
        Position x, y;
        ePanelType type;
        int ttl;
        ePanelLayout layout;
        int theme;
    } cases[] = {
        // Larger than the default screen in either direction: a HUD for a 1920x1080 game.
        {"Hud", 1920, 80, {0, Position::LEFT}, {0, Position::BOTTOM}, PT_MODELESS, 0, PL_NONE, 0},
        {"Menu", 1200, 680, {0, Position::CENTER}, {0, Position::CENTER}, PT_MODAL, 0, PL_VERTICAL, 2},
        {"Tall", 300, 1000, {-5, Position::RIGHT}, {12, Position::TOP}, PT_EPHEMERAL, 2500, PL_HORIZONTAL, 3},
        {"Small", 120, 60, absolute(33), absolute(44), PT_MODELESS, 0, PL_NONE, 1},
    };
    std::vector<PanelState> saved;
    for (const auto& c : cases) {
        Panel* panel = makePanel(c.name);
        ASSERT_NE(panel, nullptr);
        Widget& frame = panel->baseWidget();
        // Only the modal panel gets this feature, so both settings of it pass through the record.
        frame.setFeatures(WF_ENCLOSE, c.type == PT_MODAL);
        ASSERT_EQ(frame.setSize(c.width, c.height), 0);
        ASSERT_EQ(frame.setPosition(c.x, c.y), 0);
        frame.setAlphaMod(200);
        ASSERT_EQ(panel->setPanelType(c.type, c.ttl), 0);
        // The layout values differ from one another, 7 for spacing and 1 to 4 for padding, so
        // swapped fields would be noticed. Panels without a layout keep their defaults.
        if (c.layout != PL_NONE) {
            ASSERT_EQ(panel->setLayout(c.layout), 0);
            ASSERT_EQ(panel->setLayoutAlign(LA_END), 0);
            ASSERT_EQ(panel->setLayoutJustify(LJ_SPACE_BETWEEN), 0);
            ASSERT_EQ(panel->setLayoutSpacing(7), 0);
            ASSERT_EQ(panel->setLayoutPadding(1, 2, 3, 4), 0);
        }
        ASSERT_EQ(panel->setTheme(c.theme), 0);
        ASSERT_EQ(panel->setScreenDesired(1), 0);
        ASSERT_EQ(panel->setTitle(c.name, absolute(6), absolute(2)), 0);
        saved.push_back(stateOf(*panel));
        // The snapshot is checked against the size asked for. Otherwise a panel cut down to the
        // screen would be stored and loaded at the wrong size and still equal its own snapshot.
        EXPECT_EQ(saved.back().width, c.width) << c.name;
        EXPECT_EQ(saved.back().height, c.height) << c.name;
        ASSERT_EQ(panel->save(archiveId), 0);
    }
    restartKit();
    // The snapshots were pushed in the order of the cases, so one index serves both.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        Panel* loaded = gui().getPanel(gui().load(archiveId, cases[i].name));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(stateOf(*loaded), saved[i]);
        // Stored again, the records are the same.
        const std::vector<uint8_t> record = readBlock(cases[i].name, kPanelType);
        const std::vector<uint8_t> frame = readBlock(cases[i].name, kWidgetType);
        ASSERT_EQ(loaded->save(archiveId), 0);
        // Comparing bytes also covers stored fields that stateOf does not ask about.
        EXPECT_EQ(readBlock(cases[i].name, kPanelType), record);
        EXPECT_EQ(readBlock(cases[i].name, kWidgetType), frame);
    }
}
