// A save under a name another open object of the same kit manager holds (one of the editor's
// own panels, an item a game part or another tab opened) is refused by the
// kit: in every tab a box the user closes says why and that nothing was saved, and the archive,
// read back with the kit, is as it was. A free name still saves.
#include <algorithm>
#include <functional>

#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

class TakenNameSave;

struct Case {
    const char* what;
    int tabId;
    const char* noun;  // the box title's word
    const char* kind;  // what the box calls an open object of the tab's manager
    // Opens another object of the tab's manager as the user or a game part does; the name it holds.
    std::function<std::string(TakenNameSave&)> holdName;
    // A new item ("+") saved, which the kit creates under the name, rather than the stored one
    // renamed.
    bool fresh = false;
};

class TakenNameSave : public StoredItemsTest, public ::testing::WithParamInterface<Case> {
public:
    using EditorTest::app;
    using EditorTest::clickTab;
    using EditorTest::status;
    using MediaTabTest::media;
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.what; }

Main& kit() { return Main::instance(); }

std::string taken(int id) {
    EXPECT_GT(id, 0);
    return "taken";
}

std::vector<Case> cases() {
    return {
        {"Images", CtrlImages::TAB_ID, "Image", "image", [](TakenNameSave&) { return taken(unownedPicture("taken")); }},
        {"Sprites", CtrlSprites::TAB_ID, "Sprite", "sprite",
         [](TakenNameSave&) { return taken(kit().spriteMgr().create("taken")); }},
        {"Cursors", CtrlCursors::TAB_ID, "Cursor", "cursor",
         [](TakenNameSave&) { return taken(kit().cursorMgr().create("taken")); }},
        {"Tiles", CtrlTiles::TAB_ID, "Tile", "tile set", [](TakenNameSave&) { return taken(kit().tileMgr().create("taken")); }},
        {"Fonts", CtrlFonts::TAB_ID, "Font", "font", [](TakenNameSave&) { return taken(kit().fontMgr().create("taken")); }},
        {"Audio", CtrlAudioTracks::TAB_ID, "AudioTrack", "sound",
         [](TakenNameSave&) { return taken(kit().audioTrackMgr().loadFromFile(kAlsaWav, "taken", ATT_MUSIC)); }},
        {"Videos", CtrlVideos::TAB_ID, "Video", "video",
         [](TakenNameSave& t) { return taken(kit().videoMgr().loadFromFile(t.media("red.mp4").c_str(), "taken")); }},
        {"Effects", CtrlEffects::TAB_ID, "Particle", "particle effect",
         [](TakenNameSave&) { return taken(kit().particleMgr().create("taken")); }},
        // The editor's own panels are open under their names: the Images tab's among them.
        {"GUIPanel", CtrlGUI::TAB_ID, "Panel", "panel", [](TakenNameSave& t) {
             return std::string(t.tab(CtrlImages::TAB_ID).getName().c_str());
         }},
        {"NewGUIPanel", CtrlGUI::TAB_ID, "Panel", "panel",
         [](TakenNameSave& t) { return std::string(t.tab(CtrlImages::TAB_ID).getName().c_str()); }, true},
    };
}

// The box's lines as one text, so that a sentence the box wrapped reads whole.
std::string unwrapped(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST_P(TakenNameSave, ABoxSaysWhyAndNothingIsStored) {
    const Case& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(storeItem(row.tabId, "first"));
    const std::string holder = row.holdName(*this);
    Panel* panel = showTabWithStoredItems(row.tabId);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(clickRow(panel, "first", SDLK_O), "");
    driver->catchUpWithRunningClock();
    ASSERT_EQ(nameShown(panel), "first");
    if (row.fresh) {
        EXPECT_EQ(clickAnswering(panel, CtrlBase::ID_NEW, SDLK_O), "");
        driver->catchUpWithRunningClock();
    }
    const std::vector<std::string> stored = storedBlocks();

    typeInto(panel, CtrlBase::ID_NAME_FIELD, holder);
    const std::string box = unwrapped(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O));
    driver->catchUpWithRunningClock();
    EXPECT_EQ(box.rfind(std::string(row.noun) + ": save to KDC", 0), 0u) << box;
    EXPECT_NE(box.find("Another open " + std::string(row.kind) + " already has the name \"" + holder + "\""),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("choose another name"), std::string::npos) << box;
    EXPECT_NE(box.find("Nothing was saved."), std::string::npos) << box;
    EXPECT_EQ(storedBlocks(), stored);

    // The let-through: a name nothing holds is stored beside the first.
    if (row.fresh) return;
    typeInto(panel, CtrlBase::ID_NAME_FIELD, "free");
    clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O);
    const std::vector<std::string> after = storedBlocks();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& block) { return block.starts_with("free:"); }))
        << "the free name was not stored";
    for (const std::string& block : stored) EXPECT_NE(std::find(after.begin(), after.end(), block), after.end()) << block;
}

INSTANTIATE_TEST_SUITE_P(EveryTab, TakenNameSave, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
