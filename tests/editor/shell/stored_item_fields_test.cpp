// An item stored in an earlier run (the editor started again on the archive, so the tab reads
// the item from its block) takes every change its tab makes: in every tab that stores items, a
// field, tag or setting changed as a user changes it and saved is what the kit then reads from
// the archive file, and the save leaves nothing unsaved behind. A write the disk refuses is
// said in a box with its reason; the stored item stays as it was and the change stays unsaved.
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "editors/effects_ids.h"
#include "full_disk.h"
#include "stored_item_changes.h"
#include "stored_items.h"

using namespace Kestrova;

namespace {

// One change a tab makes to its open item, and what the kit then reads from the archive file.
struct Change {
    // Doubles as the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores; gtest rejects anything else.
    const char* what;
    int tabId;
    // Given to the kit when the item is stored, then looked up in the tab's list, expected in the
    // name field before and after the save, and handed to `expectStored`. A row that used
    // different names for these would fail early.
    const char* name;  // the stored item
    // Must leave the tab modified: both tests stop if the tab reports no change after it.
    Make make;
    // Called with the archive's path and the item's name once the editor has closed the archive,
    // so it has to open the file itself and can't rely on anything still loaded in the tab.
    ExpectStored expectStored;
};

// Each `Change` runs through both tests below. They share `openStoredItem` for the starting state
// and differ in whether the first save meets a full disk.
class StoredItemFields : public StoredItemsTest, public ::testing::WithParamInterface<Change> {
public:
    // The stored item opened from its block in the editor started again on the archive.
    Panel* openStoredItem(const Change& change) {
        // Stored by the kit before the archive is closed, so the item never passes through the
        // tab's own new or import actions.
        storeItem(change.tabId, change.name);
        // Closing and reopening comes between storing and clicking the tab; without it the test
        // would cover an item of this run instead of one read from its block.
        startAgainOnTheArchive();
        clickTab(change.tabId);
        EXPECT_EQ(app->getCurrentTab(), change.tabId);
        Panel* panel = panelOf(change.tabId);
        // The checks here don't end the test, so a missing panel is returned as null and the
        // caller has to assert on it.
        if (!panel) return nullptr;
        // `clickRow` returns the text of a box the click raised, so the empty string means the
        // item opened without a question.
        EXPECT_EQ(clickRow(panel, change.name, SDLK_O), "");
        driver->catchUpWithRunningClock();
        EXPECT_EQ(nameShown(panel), change.name);
        // The baseline for both tests: if opening alone marked the tab modified, the later check
        // that the change did so would prove nothing.
        EXPECT_FALSE(tab(change.tabId).isModified());
        return panel;
    }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of `Change`.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

// A field of the Effects tab's advanced panel, which its button shows.
Make typingAdvanced(int field, const char* text) {
    // Only the pointer `text` is captured, not the characters, so callers must pass something that
    // lives until the tests run, such as a string literal.
    return [field, text](StoredItemsTest& t, Panel* panel) {
        // The button comes first because the field sits in a separate panel, which has to be
        // showing before it can be typed into.
        t.clickWidget(panel, EffectsId::ADVANCED);
        // The cast holds because `tab` finds the controller by the Effects tab's own id; it throws
        // if there is none.
        t.typeInto(static_cast<CtrlEffects&>(t.tab(CtrlEffects::TAB_ID)).advancedPanel(), field, text);
    };
}

// gtest calls this while registering tests, before any fixture exists. The rows therefore hold
// functions that receive the fixture or the archive path later, and nothing here may touch the
// editor.
std::vector<Change> changes() {
    // Builds a check for getters that fill two floats. For "EffectsSpeed", "7" and "120" are
    // typed, `getSpeed` fills `a` and `b`, and {7, 120} is compared with {7, 120}.
    const auto pair = [](auto get, float first, float second) {
        return [get, first, second](ParticleEmitter& effect) {
            float a = -1, b = -1;
            EXPECT_TRUE((effect.*get)(&a, &b));
            // Compared as one vector so that a failure prints both values, which shows at once if
            // they were swapped.
            EXPECT_EQ(std::vector<float>({a, b}), std::vector<float>({first, second}));
        };
    };
    // Each value typed has to differ from what the stored item already holds, or the tab sees no
    // change and the test stops before saving.
    return {
        {"ImagesAlphaMod", CtrlImages::TAB_ID, "logo", typing(CtrlImages::ID_ALPHA, "77"),
         [](const std::string& path, const char* name) { expectStoredAlphaMod(path, name, 77); }},
        {"ImagesColorMod", CtrlImages::TAB_ID, "logo", typing(CtrlImages::ID_MOD_FIELD, "#808080"),
         [](const std::string& path, const char* name) { expectStoredColorMod(path, name, {0x80, 0x80, 0x80}); }},
        {"CursorsHotSpot", CtrlCursors::TAB_ID, "arrow",
         both(typing(CtrlCursors::ID_X_VALUE, "5"), typing(CtrlCursors::ID_Y_VALUE, "2")),
         stored(&Main::cursorMgr, [](Cursor& cursor) {
             // Starts at values the check doesn't expect, so a getter that succeeds without
             // writing them still fails.
             int x = -1, y = -1;
             EXPECT_TRUE(cursor.getHotSpot(&x, &y));
             EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({5, 2}));
         })},
        {"SpritesFrameTime", CtrlSprites::TAB_ID, "walker", typing(CtrlSprites::ID_FRAME_TIME, "250"),
         [](const std::string& path, const char* name) { expectStoredFirstFrameTime(path, name, 250); }},
        {"SpritesHotSpot", CtrlSprites::TAB_ID, "walker",
         both(typing(CtrlSprites::ID_HOT_X, "3"), typing(CtrlSprites::ID_HOT_Y, "2")),
         stored(&Main::spriteMgr, [](Sprite& sprite) {
             int x = -1, y = -1;
             EXPECT_EQ(sprite.getAnimHotSpotIndex(0, &x, &y), 0);
             EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({3, 2}));
         })},
        {"SpritesFrameSize", CtrlSprites::TAB_ID, "walker",
         both(typing(CtrlSprites::ID_FRAME_WIDTH, "4"), typing(CtrlSprites::ID_FRAME_HEIGHT, "4")),
         stored(&Main::spriteMgr, [](Sprite& sprite) {
             int width = 0, height = 0;
             EXPECT_TRUE(sprite.getOffset(&width, &height));
             EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({4, 4}));
         })},
        // A tile set's width and height are taken together.
        {"TilesTileSize", CtrlTiles::TAB_ID, "ground",
         both(typing(CtrlTiles::ID_TILE_WIDTH, "8"), typing(CtrlTiles::ID_TILE_HEIGHT, "4")),
         stored(&Main::tileMgr, [](Tile& tile) {
             int width = 0, height = 0;
             EXPECT_TRUE(tile.getOffset(&width, &height));
             EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({8, 4}));
         })},
        {"FontsKerning", CtrlFonts::TAB_ID, "serif", typing(CtrlFonts::ID_KERNING, "3"),
         stored(&Main::fontMgr, [](Font& font) { EXPECT_EQ(font.getKerning(), 3); })},
        {"EffectsRate", CtrlEffects::TAB_ID, "smoke", typing(EffectsId::RATE, "55"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getEmissionRate(), 55.0f); })},
        {"EffectsMax", CtrlEffects::TAB_ID, "smoke", typing(EffectsId::MAX, "321"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getMaxParticles(), 321); })},
        {"EffectsDuration", CtrlEffects::TAB_ID, "smoke", typing(EffectsId::DURATION, "2"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getDuration(), 2.0f); })},
        {"EffectsLife", CtrlEffects::TAB_ID, "smoke",
         both(typing(EffectsId::LIFE_MIN, "0.5"), typing(EffectsId::LIFE_MAX, "4")),
         stored(&Main::particleMgr, pair(&ParticleEmitter::getLifeSpan, 0.5f, 4.0f))},
        {"EffectsDirection", CtrlEffects::TAB_ID, "smoke",
         both(typing(EffectsId::ANGLE, "45"), typing(EffectsId::SPREAD, "10")),
         stored(&Main::particleMgr, pair(&ParticleEmitter::getDirection, 45.0f, 10.0f))},
        {"EffectsSpeed", CtrlEffects::TAB_ID, "smoke",
         both(typing(EffectsId::SPEED_MIN, "7"), typing(EffectsId::SPEED_MAX, "120")),
         stored(&Main::particleMgr, pair(&ParticleEmitter::getSpeed, 7.0f, 120.0f))},
        {"EffectsSeed", CtrlEffects::TAB_ID, "smoke", typingAdvanced(EffectsId::SEED, "77"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getSeed(), 77u); })},
        {"EffectsTurbulence", CtrlEffects::TAB_ID, "smoke", typingAdvanced(EffectsId::TURBULENCE, "3"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getTurbulence(), 3.0f); })},
        {"GUIPanelAlpha", CtrlGUI::TAB_ID, "menu", typing(GuiTabIds::ALPHA, "100"),
         storedPanel([](Panel& panel) { EXPECT_EQ(panel.baseWidget().getAlphaMod(), 100); })},
        {"GUIPanelWidth", CtrlGUI::TAB_ID, "menu", typing(GuiTabIds::WIDTH, "300"),
         storedPanel([](Panel& panel) { EXPECT_EQ(panel.baseWidget().getWidth(), 300); })},
        {"GUIPanelDrag", CtrlGUI::TAB_ID, "menu", clicking(GuiTabIds::FEATURE_DRAG),
         storedPanel([](Panel& panel) { EXPECT_NE(panel.baseWidget().getFeatures() & WF_DRAGDROP, 0u); })},
        {"AudioTagVoice", CtrlAudioTracks::TAB_ID, "theme", clicking(CtrlAudioTracks::ID_VOICE), audioTag(ATT_VOICE)},
        {"AudioTagSfx", CtrlAudioTracks::TAB_ID, "theme", clicking(CtrlAudioTracks::ID_SFX), audioTag(ATT_SFX)},
        {"VideosTagVoice", CtrlVideos::TAB_ID, "intro", clicking(CtrlVideos::ID_VOICE), videoTag(ATT_VOICE)},
        {"VideosTagCustom", CtrlVideos::TAB_ID, "intro", clicking(CtrlVideos::ID_CUSTOM), videoTag(ATT_CUSTOM)},
        // Stored compressed.
        {"XMLText", CtrlXML::TAB_ID, "notes.xml", typingText(CtrlXML::DESCRIPTOR.textEditId, "<added/>"),
         storedText("ZOV_XML", "<added/>", ABS_ZLIB)},
        {"XMLRaw", CtrlXML::TAB_ID, "notes.xml", clicking(CtrlXML::DESCRIPTOR.rawId),
         storedText("ZOV_XML", "<notes>", ABS_RAW)},
        {"FilesText", CtrlFiles::TAB_ID, "readme", typingText(CtrlFiles::DESCRIPTOR.textEditId, "added"),
         storedText("ZOV_FILE", "added", ABS_ZLIB)},
        {"FilesRaw", CtrlFiles::TAB_ID, "readme", clicking(CtrlFiles::DESCRIPTOR.rawId),
         storedText("ZOV_FILE", "one", ABS_RAW)},
    };
}

TEST_P(StoredItemFields, ASavedChangeIsWhatTheKitReadsBack) {
    const Change& change = GetParam();
    Panel* panel = openStoredItem(change);
    // Failures inside `openStoredItem` only return from the helper that raised them; this stops
    // the test before it changes an item that didn't open properly.
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(panel, nullptr);
    CtrlBase& on = tab(change.tabId);

    change.make(*this, panel);
    ASSERT_TRUE(on.isModified()) << "the change made no change";
    // A box is answered with O so that an unexpected one can't leave the test waiting; its text
    // then fails the check below.
    const std::string box = clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O);
    driver->catchUpWithRunningClock();
    EXPECT_EQ(box, "") << "the save asked or was refused";
    EXPECT_FALSE(on.isModified()) << "the save left the change unsaved";
    EXPECT_EQ(nameShown(panel), change.name);

    // Closing before reading makes the check see what reached the file. The wrapper is needed
    // because a fatal assertion in the helper wouldn't end this test by itself.
    ASSERT_NO_FATAL_FAILURE(closeTheArchive());
    change.expectStored(archivePath, change.name);
}

TEST_P(StoredItemFields, AWriteTheDiskRefusesSaysWhyAndLeavesTheStoredItem) {
    const Change& change = GetParam();
    Panel* panel = openStoredItem(change);
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(panel, nullptr);
    CtrlBase& on = tab(change.tabId);
    // Taken before the change as sorted "name:type:hash" entries, so the later comparison notices
    // altered bytes as well as added, removed or renamed blocks.
    const std::vector<std::string> stored = storedContents();

    change.make(*this, panel);
    ASSERT_TRUE(on.isModified()) << "the change made no change";
    std::string box;
    {
        // The disk takes no more bytes than the archive file holds.
        FullDisk full(std::filesystem::file_size(archivePath));
        // Only this save runs under the limit: `full` ends with the block, which lets the second
        // save below succeed. `box` is declared outside so its text outlives it.
        box = clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O);
    }
    driver->catchUpWithRunningClock();
    // The box wraps its text, so a line break may fall inside a sentence searched for below.
    std::replace(box.begin(), box.end(), '\n', ' ');
    EXPECT_NE(box.find(": save to KDC"), std::string::npos) << box;
    EXPECT_NE(box.find("The disk took fewer bytes than the block needs"), std::string::npos) << box;
    EXPECT_NE(box.find("Nothing was saved."), std::string::npos) << box;
    EXPECT_TRUE(on.isModified()) << "the refused change no longer counts";
    // Read while the archive is still open, so it shows that the editor's own view of the blocks
    // is unchanged after the refusal.
    EXPECT_EQ(storedContents(), stored);

    // With room on the disk the same change saves.
    EXPECT_EQ(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O), "");
    driver->catchUpWithRunningClock();
    EXPECT_FALSE(on.isModified());
    ASSERT_NO_FATAL_FAILURE(closeTheArchive());
    change.expectStored(archivePath, change.name);
}

// The generator turns `what` into the test's name, giving for example
// "EveryTab/StoredItemFields.ASavedChangeIsWhatTheKitReadsBack/ImagesAlphaMod". A new row in
// `changes` gets both tests with no further code.
INSTANTIATE_TEST_SUITE_P(EveryTab, StoredItemFields, ::testing::ValuesIn(changes()),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.what); });

}  // namespace
