// An archive of every kind the editor stores, made ready to ship with either button of the Lk
// panel, read back by a game that opens it with the password: every item loads, by the archive's
// id and by its path (which the game opens without the key, the archive being open with it
// already), a map with the blocks it names by its own archive's address, and a sound stored
// after "Set key", which the key encrypts.
#include <Kestrova/Audio.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Video.h>
#include <Kestrova/XML.h>

#include <cstring>
#include <functional>

#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

constexpr const char* PASSWORD = "ship it";

Main& kit() { return Main::instance(); }

// How a game reads one kind: by an open archive's id or by the archive's path, and closes it.
struct Reader {
    std::function<int(int archiveId, const std::string& name)> byId;
    std::function<int(const std::string& path, const std::string& name)> byPath;
    std::function<void(int id)> close;
};

template <class Manager>
Reader readerOf(Manager& manager) {
    return {[&manager](int archiveId, const std::string& name) { return manager.load(archiveId, name.c_str()); },
            [&manager](const std::string& path, const std::string& name) { return manager.load(path.c_str(), name.c_str()); },
            [&manager](int id) { manager.close(id); }};
}

struct Kind {
    const char* what;
    int tabId;  // the tab whose kind it is; 0 for the map that names the others
    const char* name;
    Reader reader;
};

// A map naming by its archive's address a picture on an image layer, a tile taken as a tile set
// and an effect.
std::string harbourMap(const std::string& archive) {
    const std::string own = "kdc://" + archive + "/";
    return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
           "tilewidth=\"16\" tileheight=\"8\">\n"
           " <tileset firstgid=\"1\" source=\"" + own + "tile\"/>\n"
           " <layer id=\"1\" name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,1,1,1</data></layer>\n"
           " <imagelayer id=\"2\" name=\"sky\"><image source=\"" + own + "picture\"/></imagelayer>\n"
           " <objectgroup id=\"3\" name=\"things\">\n"
           "  <object id=\"1\" name=\"fire\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n"
           "   <properties><property name=\"zovscn_particle\" value=\"" + own + "effect\"/></properties><point/>\n"
           "  </object>\n </objectgroup>\n</map>\n";
}

bool harbourShows(Scene& map) {
    SceneObject* fire = map.accessLayerObject(3) ? map.accessLayerObject(3)->findFirstByName("fire") : nullptr;
    return map.getTileResourceID(1) > 0 && map.accessLayerImage(2) && map.accessLayerImage(2)->getImageID() > 0 &&
           fire && fire->getParticleEmitter();
}

std::vector<Kind> kinds() {
    SceneMgr& scenes = kit().sceneMgr();
    const auto closeScene = [&scenes](int id) { scenes.close(id); };
    // The map loads when it shows what it names.
    const auto shown = [&scenes](int id) {
        Scene* map = id > 0 ? scenes.get(id) : nullptr;
        if (map && harbourShows(*map)) return id;
        if (id > 0) scenes.close(id);
        return id > 0 ? -1 : id;
    };
    return {
        {"a picture", CtrlImages::TAB_ID, "picture", readerOf(kit().imageMgr())},
        {"a sprite", CtrlSprites::TAB_ID, "sprite", readerOf(kit().spriteMgr())},
        {"a cursor", CtrlCursors::TAB_ID, "cursor", readerOf(kit().cursorMgr())},
        {"a tile", CtrlTiles::TAB_ID, "tile", readerOf(kit().tileMgr())},
        {"a font", CtrlFonts::TAB_ID, "font", readerOf(kit().fontMgr())},
        {"an effect", CtrlEffects::TAB_ID, "effect", readerOf(kit().particleMgr())},
        {"a panel", CtrlGUI::TAB_ID, "panel", readerOf(kit().guiMgr())},
        {"an XML document", CtrlXML::TAB_ID, "notes.xml", readerOf(kit().xmlMgr())},
        {"a sound", CtrlAudioTracks::TAB_ID, "sound", readerOf(kit().audioTrackMgr())},
        {"a video", CtrlVideos::TAB_ID, "video", readerOf(kit().videoMgr())},
        {"a map the kit saved", CtrlScenes::TAB_ID, "saved.tmx",
         {[&scenes](int archiveId, const std::string& name) { return scenes.load(archiveId, name.c_str(), nullptr); },
          [&scenes](const std::string& path, const std::string& name) { return scenes.load(path.c_str(), name.c_str(), nullptr); },
          closeScene}},
        {"a map naming blocks by its archive's address", 0, "harbour.tmx",
         {[&scenes, shown](int archiveId, const std::string& name) { return shown(scenes.load(archiveId, name.c_str(), nullptr)); },
          [&scenes, shown](const std::string& path, const std::string& name) {
              return shown(scenes.load(path.c_str(), name.c_str(), nullptr));
          },
          closeScene}},
        {"a sound stored after the button", -1, "bell", readerOf(kit().audioTrackMgr())},
    };
}

class EncryptedArchiveRead : public StoredItemsTest {};

TEST_F(EncryptedArchiveRead, AGameWithThePasswordReadsEveryKindAfterEitherButton) {
    for (const int button : {SET_KEY, INDEX_LOCK}) {
        SCOPED_TRACE(button == SET_KEY ? "Set key" : "Encrypt index");
        if (button == INDEX_LOCK) {
            // An archive of its own, made as the first was.
            kit().archiveMgr().close(status->archiveId);
            status->reset();
            archivePath = archiveDir + "/shipped.kdc";
            createArchive(archivePath);
            app->updateFrame();
        }
        const std::string archiveName = std::filesystem::path(archivePath).filename().string();
        for (const Kind& kind : kinds()) {
            if (kind.tabId > 0) {
                ASSERT_NO_FATAL_FAILURE(storeItem(kind.tabId, kind.name)) << kind.what;
            }
        }
        ASSERT_NO_FATAL_FAILURE(storeBlock("harbour.tmx", "ZOV_XML", harbourMap(archiveName)));
        ASSERT_NO_FATAL_FAILURE(pressEncryptionButton(PASSWORD, button));
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->isEncrypted(), button == INDEX_LOCK);
        // Stored after the button as the Audio tab stores it: an Ogg Vorbis sound, which an
        // archive with a key keeps encrypted.
        const int bell = kit().audioTrackMgr().loadFromFile(kBellOga, "bell", ATT_MUSIC, ALM_MEMORY);
        ASSERT_GT(bell, 0) << kBellOga;
        ASSERT_EQ(kit().audioTrackMgr().get(bell)->save(status->archiveId, "bell"), 0);
        kit().audioTrackMgr().close(bell);
        EXPECT_TRUE(archive->isEncryptedBlocks());

        const int game = kit().archiveMgr().load(archivePath.c_str(), AOM_READONLY,
                                                 reinterpret_cast<const uint8_t*>(PASSWORD), unsigned(std::strlen(PASSWORD)));
        ASSERT_GT(game, 0);
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(kind.what);
            const int byId = kind.reader.byId(game, kind.name);
            EXPECT_GT(byId, 0) << "by the archive's id";
            if (byId > 0) kind.reader.close(byId);
            const int byPath = kind.reader.byPath(archivePath, kind.name);
            EXPECT_GT(byPath, 0) << "by the archive's path";
            if (byPath > 0) kind.reader.close(byPath);
        }
        kit().archiveMgr().close(game);
    }
}

}  // namespace
