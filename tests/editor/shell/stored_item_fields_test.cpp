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

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "editors/effects_ids.h"
#include "stored_items.h"
#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

class StoredItemFields;

// One change a tab makes to its open item, and what the kit then reads from the archive file.
struct Change {
    const char* what;
    int tabId;
    const char* name;  // the stored item
    std::function<void(StoredItemFields&, Panel*)> make;
    std::function<void(const std::string& archivePath, const char* name)> expectStored;
};

class StoredItemFields : public StoredItemsTest, public ::testing::WithParamInterface<Change> {
public:
    using EditorTest::clickWidget;
    using EditorTest::driver;
    using EditorTest::typeInto;

    // Closes the archive through the shell, which has nothing unsaved to ask about.
    void closeTheArchive() {
        const std::string question = answering(SDLK_Y, [this] { ASSERT_EQ(app->closeArchive(), 0); });
        EXPECT_NE(question.find("Do you want to close it?"), std::string::npos) << question;
    }
    // Closes the archive and opens it again through the shell, as the editor started again on
    // it does.
    void startAgainOnTheArchive() {
        ASSERT_NO_FATAL_FAILURE(closeTheArchive());
        ASSERT_EQ(app->openArchive(archivePath.c_str()), 0);
        ASSERT_GT(status->archiveId, 0);
        app->updateFrame();
    }
    // Every live block of the archive as "name:type:hash", read back with the kit.
    std::vector<std::string> storedContents() {
        std::vector<std::string> blocks;
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted)
                blocks.push_back(std::string(block.name) + ":" + block.type + ":" + std::to_string(block.hash));
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }
    // The stored item opened from its block in the editor started again on the archive.
    Panel* openStoredItem(const Change& change) {
        storeItem(change.tabId, change.name);
        startAgainOnTheArchive();
        clickTab(change.tabId);
        EXPECT_EQ(app->getCurrentTab(), change.tabId);
        Panel* panel = panelOf(change.tabId);
        if (!panel) return nullptr;
        EXPECT_EQ(clickRow(panel, change.name, SDLK_O), "");
        driver->catchUpWithRunningClock();
        EXPECT_EQ(nameShown(panel), change.name);
        EXPECT_FALSE(tab(change.tabId).isModified());
        return panel;
    }
    // Types over a text tab's text, the click putting the caret in it.
    void typeText(Panel* panel, int id, const std::string& text) {
        clickWidget(panel, id);
        driver->typeText(text);
        driver->runFrames(1);
        deliverWidgetEvents();
    }
};

// The disk takes no more bytes than the archive file holds while it lives: the process's file
// size limit, whose signal is ignored so that a write past it fails as on a full disk.
class FullDisk {
public:
    explicit FullDisk(const std::string& path) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = static_cast<rlim_t>(std::filesystem::file_size(path));
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

Main& kit() { return Main::instance(); }

// Runs `read` on the archive file opened read-only by the kit, as a game opens it.
void readArchive(const std::string& path, const std::function<void(int archiveId)>& read) {
    const int archiveId = kit().archiveMgr().load(path.c_str(), AOM_READONLY);
    ASSERT_GT(archiveId, 0) << path;
    read(archiveId);
    kit().archiveMgr().close(archiveId);
}

std::function<void(StoredItemFields&, Panel*)> typing(int field, const char* text) {
    return [field, text](StoredItemFields& t, Panel* panel) { t.typeInto(panel, field, text); };
}
std::function<void(StoredItemFields&, Panel*)> clicking(int widget) {
    return [widget](StoredItemFields& t, Panel* panel) { t.clickWidget(panel, widget); };
}

// The stored sound's or video's tag.
void expectAudioTag(const std::string& path, const char* name, eAudioTrackTag tag) {
    readArchive(path, [&](int archiveId) {
        const int id = kit().audioTrackMgr().load(archiveId, name);
        ASSERT_GT(id, 0) << name;
        EXPECT_EQ(kit().audioTrackMgr().get(id)->getTag(), tag);
        kit().audioTrackMgr().close(id);
    });
}
void expectVideoTag(const std::string& path, const char* name, eAudioTrackTag tag) {
    readArchive(path, [&](int archiveId) {
        const int id = kit().videoMgr().load(archiveId, name);
        ASSERT_GT(id, 0) << name;
        EXPECT_EQ(kit().videoMgr().get(id)->getTag(), tag);
        VideoInfo info;
        kit().videoMgr().get(id)->getInfo(&info);
        EXPECT_GT(info.width, 0) << "the container bytes were not carried over";
        kit().videoMgr().close(id);
    });
}

// The stored block's bytes hold `text`.
void expectBlockHolds(const std::string& path, const char* name, const char* type, const char* text) {
    readArchive(path, [&](int archiveId) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name);
        std::snprintf(block.type, sizeof block.type, "%s", type);
        Archive* archive = kit().archiveMgr().get(archiveId);
        ASSERT_EQ(archive->blockLoad(block), 0) << name;
        const std::string bytes(reinterpret_cast<const char*>(block.data), block.size);
        archive->blockFree(block);
        EXPECT_NE(bytes.find(text), std::string::npos) << bytes;
    });
}

std::vector<Change> changes() {
    return {
        {"ImagesAlphaMod", CtrlImages::TAB_ID, "logo", typing(CtrlImages::ID_ALPHA, "77"),
         [](const std::string& path, const char* name) { expectStoredAlphaMod(path, name, 77); }},
        {"ImagesColorMod", CtrlImages::TAB_ID, "logo", typing(CtrlImages::ID_MOD_FIELD, "#808080"),
         [](const std::string& path, const char* name) { expectStoredColorMod(path, name, {0x80, 0x80, 0x80}); }},
        {"CursorsHotSpotX", CtrlCursors::TAB_ID, "arrow", typing(CtrlCursors::ID_X_VALUE, "5"),
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().cursorMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 int x = -1, y = -1;
                 EXPECT_TRUE(kit().cursorMgr().get(id)->getHotSpot(&x, &y));
                 EXPECT_EQ(x, 5);
                 kit().cursorMgr().close(id);
             });
         }},
        {"SpritesFrameTime", CtrlSprites::TAB_ID, "walker", typing(CtrlSprites::ID_FRAME_TIME, "250"),
         [](const std::string& path, const char* name) { expectStoredFirstFrameTime(path, name, 250); }},
        {"SpritesHotSpotX", CtrlSprites::TAB_ID, "walker", typing(CtrlSprites::ID_HOT_X, "3"),
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().spriteMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 int x = -1, y = -1;
                 EXPECT_EQ(kit().spriteMgr().get(id)->getAnimHotSpotIndex(0, &x, &y), 0);
                 EXPECT_EQ(x, 3);
                 kit().spriteMgr().close(id);
             });
         }},
        // A tile set's width and height are taken together.
        {"TilesTileSize", CtrlTiles::TAB_ID, "ground",
         [](StoredItemFields& t, Panel* panel) {
             t.typeInto(panel, CtrlTiles::ID_TILE_WIDTH, "8");
             t.typeInto(panel, CtrlTiles::ID_TILE_HEIGHT, "4");
         },
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().tileMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 int width = 0, height = 0;
                 EXPECT_TRUE(kit().tileMgr().get(id)->getOffset(&width, &height));
                 EXPECT_EQ(width, 8);
                 EXPECT_EQ(height, 4);
                 kit().tileMgr().close(id);
             });
         }},
        {"FontsKerning", CtrlFonts::TAB_ID, "serif", typing(CtrlFonts::ID_KERNING, "3"),
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().fontMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 EXPECT_EQ(kit().fontMgr().get(id)->getKerning(), 3);
                 kit().fontMgr().close(id);
             });
         }},
        {"EffectsRate", CtrlEffects::TAB_ID, "smoke", typing(EffectsId::RATE, "55"),
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().particleMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 EXPECT_EQ(kit().particleMgr().get(id)->getEmissionRate(), 55.0f);
                 kit().particleMgr().close(id);
             });
         }},
        {"EffectsDuration", CtrlEffects::TAB_ID, "smoke", typing(EffectsId::DURATION, "2"),
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().particleMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 EXPECT_EQ(kit().particleMgr().get(id)->getDuration(), 2.0f);
                 kit().particleMgr().close(id);
             });
         }},
        {"GUIPanelAlpha", CtrlGUI::TAB_ID, "menu", typing(GuiTabIds::ALPHA, "100"),
         [](const std::string& path, const char* name) {
             readArchive(path, [&](int archiveId) {
                 const int id = kit().guiMgr().load(archiveId, name);
                 ASSERT_GT(id, 0) << name;
                 EXPECT_EQ(kit().guiMgr().getPanel(id)->baseWidget().getAlphaMod(), 100);
                 kit().guiMgr().close(id);
             });
         }},
        {"AudioTag", CtrlAudioTracks::TAB_ID, "theme", clicking(CtrlAudioTracks::ID_VOICE),
         [](const std::string& path, const char* name) { expectAudioTag(path, name, ATT_VOICE); }},
        {"VideosTag", CtrlVideos::TAB_ID, "intro", clicking(CtrlVideos::ID_VOICE),
         [](const std::string& path, const char* name) { expectVideoTag(path, name, ATT_VOICE); }},
        {"XMLText", CtrlXML::TAB_ID, "notes.xml",
         [](StoredItemFields& t, Panel* panel) { t.typeText(panel, CtrlXML::DESCRIPTOR.textEditId, "<added/>"); },
         [](const std::string& path, const char* name) { expectBlockHolds(path, name, "ZOV_XML", "<added/>"); }},
        {"FilesText", CtrlFiles::TAB_ID, "readme",
         [](StoredItemFields& t, Panel* panel) { t.typeText(panel, CtrlFiles::DESCRIPTOR.textEditId, "added"); },
         [](const std::string& path, const char* name) { expectBlockHolds(path, name, "ZOV_FILE", "added"); }},
    };
}

TEST_P(StoredItemFields, ASavedChangeIsWhatTheKitReadsBack) {
    const Change& change = GetParam();
    Panel* panel = openStoredItem(change);
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(panel, nullptr);
    CtrlBase& on = tab(change.tabId);

    change.make(*this, panel);
    ASSERT_TRUE(on.isModified()) << "the change made no change";
    const std::string box = clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O);
    driver->catchUpWithRunningClock();
    EXPECT_EQ(box, "") << "the save asked or was refused";
    EXPECT_FALSE(on.isModified()) << "the save left the change unsaved";
    EXPECT_EQ(nameShown(panel), change.name);

    ASSERT_NO_FATAL_FAILURE(closeTheArchive());
    change.expectStored(archivePath, change.name);
}

TEST_P(StoredItemFields, AWriteTheDiskRefusesSaysWhyAndLeavesTheStoredItem) {
    const Change& change = GetParam();
    Panel* panel = openStoredItem(change);
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(panel, nullptr);
    CtrlBase& on = tab(change.tabId);
    const std::vector<std::string> stored = storedContents();

    change.make(*this, panel);
    ASSERT_TRUE(on.isModified()) << "the change made no change";
    std::string box;
    {
        FullDisk full(archivePath);
        box = clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O);
    }
    driver->catchUpWithRunningClock();
    std::replace(box.begin(), box.end(), '\n', ' ');
    EXPECT_NE(box.find(": save to KDC"), std::string::npos) << box;
    EXPECT_NE(box.find("The disk took fewer bytes than the block needs"), std::string::npos) << box;
    EXPECT_NE(box.find("Nothing was saved."), std::string::npos) << box;
    EXPECT_TRUE(on.isModified()) << "the refused change no longer counts";
    EXPECT_EQ(storedContents(), stored);

    // With room on the disk the same change saves.
    EXPECT_EQ(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O), "");
    driver->catchUpWithRunningClock();
    EXPECT_FALSE(on.isModified());
    ASSERT_NO_FATAL_FAILURE(closeTheArchive());
    change.expectStored(archivePath, change.name);
}

INSTANTIATE_TEST_SUITE_P(EveryTab, StoredItemFields, ::testing::ValuesIn(changes()),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.what); });

}  // namespace
