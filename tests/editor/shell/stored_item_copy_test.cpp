// A save under a free name is the editor's way to copy an item, and with the original deleted
// after it, to rename one. In every tab, with items stored in an earlier run (an effect with a
// picture or a sprite of its own among them), the original and the copy can each be opened,
// changed and saved after the copy, and either deleted, in the same run, without a box but the
// delete's own question; what is left is read back with the kit from the archive file.
#include <Kestrova/Particle.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "editors/effects_ids.h"
#include "stored_item_changes.h"
#include "stored_items.h"

using namespace Kestrova;

namespace {

class StoredItemCopy;

struct Copy {
    const char* what;
    int tabId;
    std::string original;
    std::string copy;
    // Stores `original` as a game would; when empty, the tab's item of that name.
    std::function<void(StoredItemCopy&)> store;
    // A change saved into each; may be empty (saved as it is).
    Make make;
    // What the kit reads from the item left once the other was deleted.
    ExpectStored kept;
    // The button of the delete's choice box a map's Delete offers; 0: a question answered Yes.
    int deleteChoice = 0;
};

class StoredItemCopy : public StoredItemsTest, public ::testing::WithParamInterface<std::tuple<Copy, bool>> {
public:
    using MediaTabTest::clickAnswering;

    // An effect showing a 16x16 picture of its own, an image or a sprite, stored beside it.
    void storeEffectWithOwnPicture(const std::string& name, bool sprite) {
        const int picture = unownedPicture("_source_" + name);
        ASSERT_GT(picture, 0);
        int shown = picture;
        if (sprite) {
            shown = kit().spriteMgr().create(("_sprite_" + name).c_str());
            ASSERT_EQ(kit().spriteMgr().get(shown)->assignImage(picture, 1), 0);
            ASSERT_TRUE(kit().spriteMgr().get(shown)->setOffset(8, 8));
        }
        const int id = kit().particleMgr().create(name.c_str());
        ParticleEmitter& effect = *kit().particleMgr().get(id);
        ASSERT_TRUE(effect.applyPreset(PEP_SMOKE));
        ASSERT_TRUE(effect.setVisual(sprite ? PV_SPRITE : PV_IMAGE, shown, sprite ? 0 : -1));
        ASSERT_EQ(effect.save(status->archiveId, name.c_str()), 0);
        kit().particleMgr().close(id);
        if (sprite) kit().spriteMgr().close(shown);
        else kit().imageMgr().close(picture);
    }
    // Delete of the selected row, its question answered Yes or its choice box's `choice`
    // pressed; every box that follows is read and closed with OK, so that the test fails
    // instead of waiting. What each box said, in order.
    std::vector<std::string> deleting(Panel* panel, int choice) {
        const SDL_FPoint at = centreOf(panel, panel->getWidgetByID(CtrlBase::ID_DELETE));
        driver->click(at.x, at.y);
        std::vector<std::string> said;
        std::string answered;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        if (choice != 0) script.wait(2).click([choice] { return centreOfWidget(choice); });
        // Each frame looks for a box it has not answered yet: the first is the question.
        for (int frame = 0; frame < 60; ++frame)
            script.then([&] {
                Panel* box = frontPanel();
                const std::string name = box ? box->getName().c_str() : "";
                const std::string text = frontBox();
                if (text.empty() || name == answered) return;
                answered = name;
                said.push_back(text);
                const SDL_Keycode key = choice == 0 && said.size() == 1 ? SDLK_Y : SDLK_O;
                driver->keyDown(key);
                driver->keyUp(key);
            });
        deliverWidgetEvents();
        return said;
    }
};

void PrintTo(const Copy& copy, std::ostream* out) { *out << copy.what; }

Main& kit() { return Main::instance(); }

std::function<void(StoredItemCopy&)> effectWithOwn(bool sprite) {
    return [sprite](StoredItemCopy& t) { t.storeEffectWithOwnPicture("first", sprite); };
}
// The stored effect's rate, and, when given, its visual of a picture stored with it.
ExpectStored effectRateAndVisual(float rate, std::optional<eParticleVisual> visual = std::nullopt) {
    return stored(&Main::particleMgr, [rate, visual](ParticleEmitter& effect) {
        EXPECT_EQ(effect.getEmissionRate(), rate);
        if (!visual) return;
        eParticleVisual shown = PV_PIXEL;
        int resource = 0;
        effect.getVisual(&shown, &resource, nullptr);
        EXPECT_EQ(shown, *visual);
        EXPECT_GT(resource, 0);
    });
}
ExpectStored mapLoads() {
    return [](const std::string& path, const char* name) {
        SceneMgr& scenes = kit().sceneMgr();
        const int map = scenes.load(path.c_str(), name, nullptr);
        ASSERT_GT(map, 0) << scenes.getLoadError().c_str();
        scenes.close(map);
    };
}

std::vector<Copy> copies() {
    const int xmlText = CtrlXML::DESCRIPTOR.textEditId;
    const int filesText = CtrlFiles::DESCRIPTOR.textEditId;
    constexpr int TMX_ONLY = 8;
    return {
        {"Images", CtrlImages::TAB_ID, "first", "copy", nullptr, typing(CtrlImages::ID_ALPHA, "77"),
         [](const std::string& path, const char* name) { expectStoredAlphaMod(path, name, 77); }},
        {"Sprites", CtrlSprites::TAB_ID, "first", "copy", nullptr, typing(CtrlSprites::ID_FRAME_TIME, "250"),
         [](const std::string& path, const char* name) { expectStoredFirstFrameTime(path, name, 250); }},
        {"Cursors", CtrlCursors::TAB_ID, "first", "copy", nullptr,
         both(typing(CtrlCursors::ID_X_VALUE, "5"), typing(CtrlCursors::ID_Y_VALUE, "2")),
         stored(&Main::cursorMgr, [](Cursor& cursor) {
             int x = -1, y = -1;
             EXPECT_TRUE(cursor.getHotSpot(&x, &y));
             EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({5, 2}));
         })},
        {"Tiles", CtrlTiles::TAB_ID, "first", "copy", nullptr,
         both(typing(CtrlTiles::ID_TILE_WIDTH, "8"), typing(CtrlTiles::ID_TILE_HEIGHT, "4")),
         stored(&Main::tileMgr, [](Tile& tile) {
             int width = 0, height = 0;
             EXPECT_TRUE(tile.getOffset(&width, &height));
             EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({8, 4}));
         })},
        {"Fonts", CtrlFonts::TAB_ID, "first", "copy", nullptr, typing(CtrlFonts::ID_KERNING, "3"),
         stored(&Main::fontMgr, [](Font& font) { EXPECT_EQ(font.getKerning(), 3); })},
        {"Audio", CtrlAudioTracks::TAB_ID, "first", "copy", nullptr, clicking(CtrlAudioTracks::ID_VOICE),
         audioTag(ATT_VOICE)},
        {"Videos", CtrlVideos::TAB_ID, "first", "copy", nullptr, clicking(CtrlVideos::ID_VOICE), videoTag(ATT_VOICE)},
        {"XML", CtrlXML::TAB_ID, "first", "copy", nullptr, typingText(xmlText, "<added/>"),
         storedText("ZOV_XML", "<added/>", ABS_ZLIB)},
        {"Files", CtrlFiles::TAB_ID, "first", "copy", nullptr, typingText(filesText, "added"),
         storedText("ZOV_FILE", "added", ABS_ZLIB)},
        {"GUIPanel", CtrlGUI::TAB_ID, "first", "copy", nullptr, typing(GuiTabIds::ALPHA, "100"),
         storedPanel([](Panel& panel) {
             vector<Panel::WidgetInfo> widgets;
             panel.getWidgetInfoList(widgets);
             EXPECT_EQ(widgets.size(), 10u);
             EXPECT_EQ(panel.baseWidget().getAlphaMod(), 100);
         })},
        {"Effects", CtrlEffects::TAB_ID, "first", "copy", nullptr, typing(EffectsId::RATE, "55"),
         effectRateAndVisual(55.0f)},
        {"EffectsOwnPicture", CtrlEffects::TAB_ID, "first", "copy", effectWithOwn(false), typing(EffectsId::RATE, "55"),
         effectRateAndVisual(55.0f, PV_IMAGE)},
        {"EffectsOwnSprite", CtrlEffects::TAB_ID, "first", "copy", effectWithOwn(true), typing(EffectsId::RATE, "55"),
         effectRateAndVisual(55.0f, PV_SPRITE)},
        {"ScenesMap", CtrlScenes::TAB_ID, "first.tmx", "copy.tmx",
         [](StoredItemCopy& t) { t.storeItem(CtrlScenes::TAB_ID, "first.tmx"); }, nullptr, mapLoads(), TMX_ONLY},
    };
}

// Whether a live "name:type" block belongs to the item `stem` names: its own block, a
// companion named after it, or a widget of it.
bool ofItem(const std::string& block, const std::string& stem) {
    return block.find(stem) != std::string::npos;
}

TEST_P(StoredItemCopy, TheOriginalAndTheCopyAreEachSavedAndEitherDeletedInTheSameRun) {
    const auto& [copy, deleteOriginal] = GetParam();
    if (copy.store) {
        ASSERT_NO_FATAL_FAILURE(copy.store(*this));
    } else {
        ASSERT_NO_FATAL_FAILURE(storeItem(copy.tabId, copy.original));
    }
    ASSERT_NO_FATAL_FAILURE(startAgainOnTheArchive());
    clickTab(copy.tabId);
    ASSERT_EQ(app->getCurrentTab(), copy.tabId);
    Panel* panel = panelOf(copy.tabId);
    ASSERT_NE(panel, nullptr);

    EXPECT_EQ(clickRow(panel, copy.original, SDLK_O), "");
    driver->catchUpWithRunningClock();
    typeInto(panel, CtrlBase::ID_NAME_FIELD, copy.copy);
    EXPECT_EQ(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O), "") << "the copy's save";
    driver->catchUpWithRunningClock();
    for (const std::string& name : {copy.original, copy.copy}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(clickRow(panel, name, SDLK_O), "");
        driver->catchUpWithRunningClock();
        ASSERT_EQ(nameShown(panel), name);
        const std::vector<std::string> before = storedContents();
        if (copy.make) copy.make(*this, panel);
        EXPECT_EQ(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O), "") << "the save said something";
        driver->catchUpWithRunningClock();
        if (copy.make) {
            EXPECT_NE(storedContents(), before) << "nothing was stored";
        }
    }

    const std::string& gone = deleteOriginal ? copy.original : copy.copy;
    const std::string& left = deleteOriginal ? copy.copy : copy.original;
    const std::string stem = gone.substr(0, gone.find('.'));
    EXPECT_EQ(clickRow(panel, gone, SDLK_O), "");
    driver->catchUpWithRunningClock();
    const std::vector<std::string> said = deleting(panel, copy.deleteChoice);
    const size_t asked = copy.deleteChoice != 0 ? 0 : 1;
    EXPECT_EQ(said.size(), asked) << (said.empty() ? "" : said.back());
    if (asked == 1 && !said.empty()) {
        EXPECT_NE(said[0].find("Are you sure"), std::string::npos) << said[0];
    }
    for (const std::string& block : storedBlocks()) EXPECT_FALSE(ofItem(block, stem)) << block << " was left";
    ASSERT_NO_FATAL_FAILURE(closeTheArchive());
    copy.kept(archivePath, left.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryTab, StoredItemCopy, ::testing::Combine(::testing::ValuesIn(copies()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Copy, bool>>& info) {
                             return std::string(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) ? "OriginalDeleted" : "CopyDeleted");
                         });

}  // namespace
