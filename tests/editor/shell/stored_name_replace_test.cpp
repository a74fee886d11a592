// Nothing replaces a stored item without asking. In every tab, by every route that stores under
// a name (a stored item saved under another name, a new item, an import), a save under the name
// another stored item of its kind holds asks first, naming that item, also when the name is typed
// between spaces, which are no part of it. No keeps both as they
// were; Yes replaces that one item, with what the tab shows, and leaves every other block of the
// archive as it was; what the replaced item had beside (a panel's widgets), and a replaced map,
// tile set or template itself, can be undeleted.
// What is stored is read back with the kit from the archive file.
#include <Kestrova/Particle.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "bmp_writer.h"
#include "editors/effects_ids.h"
#include "stored_item_changes.h"
#include "stored_items.h"

using namespace Kestrova;

namespace {

class StoredNameReplace;

using Step = std::function<void(StoredNameReplace&, Panel*)>;

struct Route {
    std::string what;
    int tabId;
    const char* kind;   // what the question calls the item
    std::string taken;  // the stored item whose name the save takes
    // Stores the items the route starts from as a game would, `taken` among them; when empty,
    // the tab's items "first" and "second".
    std::function<void(StoredNameReplace&)> store;
    // Brings what is saved into the tab as a user does: opens a stored item, makes a new one,
    // imports a file; when empty, opens "first".
    Step bring;
    // A change, so that what is saved differs from the item it would replace; may be empty.
    Make make;
    // What the kit reads from `taken` once Yes replaced it.
    ExpectStored replaced;
    // Stored in an earlier run: the editor started again on the archive before the tab opens.
    bool earlier = true;
    // The replaced item itself goes where a deleted block goes, beside the one that replaced it.
    bool replacedUndeletable = false;
    // The name typed with spaces around it, as a paste often brings them: they are no part of
    // the name, so the save still meets the taken one.
    bool spaced = false;
};

class StoredNameReplace : public StoredItemsTest, public ::testing::WithParamInterface<Route> {
public:
    using MediaTabTest::clickAnswering;
    using MediaTabTest::media;

    // Every deleted block the archive still holds, which the Undelete tab offers, as "name:type".
    std::vector<std::string> deletedBlocks() {
        std::vector<std::string> blocks;
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) == 0 && block.deleted)
                blocks.push_back(std::string(block.name) + ":" + block.type);
        }
        return blocks;
    }
    void storeMap(const std::string& name, int layers) {
        SceneMgr& scenes = kit().sceneMgr();
        const int id = scenes.create(name.c_str(), 0);
        for (int layer = 1; layer <= layers; ++layer)
            ASSERT_EQ(scenes.get(id)->createLayer(("things" + std::to_string(layer)).c_str(), SLT_OBJECT, layer, 32, 0),
                      layer);
        ASSERT_EQ(scenes.get(id)->save(name.c_str(), name.c_str(), status->filePath, true), 0);
        scenes.close(id);
    }
    // A file of `bytes` in the archive's folder, for an import to choose.
    std::string fileOf(const std::string& name, const std::string& bytes) {
        const std::string path = archiveDir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Chooses `path` in the file dialog the tab's import button opens.
    void importThrough(Panel* panel, int importId, const std::string& path) {
        dialogAnswer() = path;
        EXPECT_EQ(clickAnswering(panel, importId, SDLK_Y), "");
    }
};

void PrintTo(const Route& route, std::ostream* out) { *out << route.what; }

Main& kit() { return Main::instance(); }

// "first" and the taken "second", stored by the kit.
std::function<void(StoredNameReplace&)> firstAndSecond(int tabId) {
    return [tabId](StoredNameReplace& t) {
        t.storeItem(tabId, "first");
        t.storeItem(tabId, "second");
    };
}
std::function<void(StoredNameReplace&)> only(int tabId) {
    return [tabId](StoredNameReplace& t) { t.storeItem(tabId, "second"); };
}
// Two documents of the Scenes tab stored as text, each with its own bytes.
std::function<void(StoredNameReplace&)> documents(const std::string& extension,
                                                  std::function<std::string(const std::string& name)> text) {
    return [extension, text](StoredNameReplace& t) {
        for (const std::string name : {"first", "second"})
            t.storeBlock(name + extension, "ZOV_XML", text(name));
    };
}

Step opening(const std::string& name) {
    return [name](StoredNameReplace& t, Panel* panel) { EXPECT_EQ(t.clickRow(panel, name, SDLK_O), ""); };
}
// "+", which leaves the tab without an item, then `then`.
Step newItem(Step next = nullptr) {
    return [next](StoredNameReplace& t, Panel* panel) {
        t.clickAnswering(panel, CtrlBase::ID_NEW, SDLK_Y);
        if (next) next(t, panel);
    };
}
Step importing(int importId, const char* file, std::function<std::string()> bytes) {
    return [importId, file, bytes](StoredNameReplace& t, Panel* panel) {
        t.importThrough(panel, importId, t.fileOf(file, bytes()));
    };
}
// A 4x4 picture, where the stored ones are 16x8.
std::string smallPicture() {
    return bmp_writer::indexed(4, 4, 8, {{200, 40, 40}}, [](int, int) { return 0; });
}

// The bytes the kit reads from the block, as they are.
std::string storedBytes(const std::string& path, const std::string& name) {
    std::string bytes;
    readArchive(path, [&](int archiveId) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "ZOV_XML");
        Archive* archive = kit().archiveMgr().get(archiveId);
        ASSERT_EQ(archive->blockLoad(block), 0) << name;
        bytes.assign(reinterpret_cast<const char*>(block.data), block.size);
        archive->blockFree(block);
    });
    return bytes;
}
// The document holds what the one it was saved from holds.
ExpectStored sameDocumentAs(const std::string& source) {
    return [source](const std::string& path, const char* name) {
        EXPECT_EQ(storedBytes(path, name), storedBytes(path, source));
    };
}

std::string tileSetText(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"" + name +
           "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"0\" columns=\"0\"/>\n";
}
std::string templateText(const std::string& name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"" + name +
           "\" width=\"8\" height=\"8\"/>\n</template>\n";
}

ExpectStored panelWithWidgets(size_t count, int alpha) {
    return storedPanel([count, alpha](Panel& panel) {
        vector<Panel::WidgetInfo> widgets;
        panel.getWidgetInfoList(widgets);
        EXPECT_EQ(widgets.size(), count);
        EXPECT_EQ(panel.baseWidget().getAlphaMod(), alpha);
    });
}

std::vector<Route> routes() {
    const int xmlText = CtrlXML::DESCRIPTOR.textEditId;
    const int filesText = CtrlFiles::DESCRIPTOR.textEditId;
    const auto storedMaps = [](StoredNameReplace& t) {
        t.storeMap("first.tmx", 1);
        t.storeMap("second.tmx", 2);
    };
    // A panel made with "+" and saved in this run, then saved under the taken name.
    const Step panelOfThisRun = newItem([](StoredNameReplace& t, Panel* panel) {
        t.typeInto(panel, CtrlBase::ID_NAME_FIELD, "first");
        EXPECT_EQ(t.clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_O), "");
        t.driver->catchUpWithRunningClock();
    });
    std::vector<Route> all = {
        // A stored item saved under another stored item's name.
        {"ImagesRenamed", CtrlImages::TAB_ID, "image", "second", nullptr, nullptr,
         typing(CtrlImages::ID_ALPHA, "77"),
         [](const std::string& path, const char* name) { expectStoredAlphaMod(path, name, 77); }},
        {"CursorsRenamed", CtrlCursors::TAB_ID, "cursor", "second", nullptr, nullptr,
         both(typing(CtrlCursors::ID_X_VALUE, "5"), typing(CtrlCursors::ID_Y_VALUE, "2")),
         stored(&Main::cursorMgr, [](Cursor& cursor) {
             int x = -1, y = -1;
             EXPECT_TRUE(cursor.getHotSpot(&x, &y));
             EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({5, 2}));
         })},
        {"SpritesRenamed", CtrlSprites::TAB_ID, "sprite", "second", nullptr, nullptr,
         typing(CtrlSprites::ID_FRAME_TIME, "250"),
         [](const std::string& path, const char* name) { expectStoredFirstFrameTime(path, name, 250); }},
        {"TilesRenamed", CtrlTiles::TAB_ID, "tile", "second", nullptr, nullptr,
         both(typing(CtrlTiles::ID_TILE_WIDTH, "8"), typing(CtrlTiles::ID_TILE_HEIGHT, "4")),
         stored(&Main::tileMgr, [](Tile& tile) {
             int width = 0, height = 0;
             EXPECT_TRUE(tile.getOffset(&width, &height));
             EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({8, 4}));
         })},
        {"FontsRenamed", CtrlFonts::TAB_ID, "font", "second", nullptr, nullptr, typing(CtrlFonts::ID_KERNING, "3"),
         stored(&Main::fontMgr, [](Font& font) { EXPECT_EQ(font.getKerning(), 3); })},
        {"EffectsRenamed", CtrlEffects::TAB_ID, "particle effect", "second", nullptr, nullptr,
         typing(EffectsId::RATE, "55"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getEmissionRate(), 55.0f); })},
        {"AudioRenamed", CtrlAudioTracks::TAB_ID, "sound", "second", nullptr, nullptr,
         clicking(CtrlAudioTracks::ID_VOICE), audioTag(ATT_VOICE)},
        {"VideosRenamed", CtrlVideos::TAB_ID, "video", "second", nullptr, nullptr,
         clicking(CtrlVideos::ID_VOICE), videoTag(ATT_VOICE)},
        {"XMLRenamed", CtrlXML::TAB_ID, "document", "second", nullptr, nullptr,
         typingText(xmlText, "<added/>"), storedText("ZOV_XML", "<added/>", ABS_ZLIB)},
        {"FilesRenamed", CtrlFiles::TAB_ID, "file", "second", nullptr, nullptr,
         typingText(filesText, "added"), storedText("ZOV_FILE", "added", ABS_ZLIB)},
        {"GUIPanelRenamed", CtrlGUI::TAB_ID, "panel", "second", nullptr, nullptr,
         typing(GuiTabIds::ALPHA, "100"), panelWithWidgets(10, 100)},
        {"ScenesMapRenamed", CtrlScenes::TAB_ID, "map", "second.tmx", storedMaps, opening("first.tmx"), nullptr,
         sameDocumentAs("first.tmx"), true, true},
        {"ScenesTileSetRenamed", CtrlScenes::TAB_ID, "tile set", "second.tsx", documents(".tsx", tileSetText),
         opening("first.tsx"), nullptr, sameDocumentAs("first.tsx"), true, true},
        {"ScenesTemplateRenamed", CtrlScenes::TAB_ID, "template", "second.tx", documents(".tx", templateText),
         opening("first.tx"), nullptr, sameDocumentAs("first.tx"), true, true},
        // A new item ("+") saved under the taken name.
        {"GUIPanelNew", CtrlGUI::TAB_ID, "panel", "second", only(CtrlGUI::TAB_ID), newItem(), nullptr,
         panelWithWidgets(0, 255)},
        {"GUIPanelNewInThisRun", CtrlGUI::TAB_ID, "panel", "second", only(CtrlGUI::TAB_ID), panelOfThisRun,
         typing(GuiTabIds::ALPHA, "90"), panelWithWidgets(0, 90), false},
        {"EffectsNew", CtrlEffects::TAB_ID, "particle effect", "second", only(CtrlEffects::TAB_ID), newItem(),
         typing(EffectsId::RATE, "33"),
         stored(&Main::particleMgr, [](ParticleEmitter& effect) { EXPECT_EQ(effect.getEmissionRate(), 33.0f); })},
        // A file imported and saved under the taken name, also over the stored item open in the tab.
        {"ImagesImported", CtrlImages::TAB_ID, "image", "second", nullptr,
         importing(CtrlImages::ID_IMPORT, "small.bmp", smallPicture), nullptr,
         stored(&Main::imageMgr, [](Image& image) { EXPECT_EQ(image.getWidth(), 4); })},
        {"AudioImported", CtrlAudioTracks::TAB_ID, "sound", "second", nullptr,
         [](StoredNameReplace& t, Panel* panel) { t.importThrough(panel, CtrlAudioTracks::ID_IMPORT, kBellOga); },
         nullptr, stored(&Main::audioTrackMgr, [](AudioTrack&) {})},
        {"VideosImported", CtrlVideos::TAB_ID, "video", "second", nullptr,
         [](StoredNameReplace& t, Panel* panel) {
             t.importThrough(panel, CtrlVideos::ID_IMPORT, StoredNameReplace::media("red.mp4"));
         },
         nullptr, stored(&Main::videoMgr, [](Video& video) { EXPECT_FALSE(video.hasAudio()); })},
        // The XML tab saved over a map, tile set or template of the Scenes tab: the question
        // names it as that tab does, and the replaced one stays where that tab leaves it.
        {"XMLOverMap", CtrlXML::TAB_ID, "map", "second.tmx",
         [](StoredNameReplace& t) {
             t.storeItem(CtrlXML::TAB_ID, "first");
             t.storeMap("second.tmx", 1);
         },
         nullptr, typingText(xmlText, "<added/>"), storedText("ZOV_XML", "<added/>", ABS_ZLIB), true, true},
        {"XMLOverTileSetOfThisRun", CtrlXML::TAB_ID, "tile set", "second.tsx",
         [](StoredNameReplace& t) {
             t.storeItem(CtrlXML::TAB_ID, "first");
             t.storeBlock("second.tsx", "ZOV_XML", tileSetText("second"));
         },
         nullptr, typingText(xmlText, "<added/>"), storedText("ZOV_XML", "<added/>", ABS_ZLIB), false, true},
        {"XMLImportedOverTemplate", CtrlXML::TAB_ID, "template", "second.tx",
         [](StoredNameReplace& t) { t.storeBlock("second.tx", "ZOV_XML", templateText("second")); },
         importing(CtrlXML::DESCRIPTOR.importId, "imported.xml", [] { return std::string("<imported/>\n"); }), nullptr,
         storedText("ZOV_XML", "<imported/>", ABS_ZLIB), true, true},
        {"XMLImported", CtrlXML::TAB_ID, "document", "second", nullptr,
         importing(CtrlXML::DESCRIPTOR.importId, "imported.xml", [] { return std::string("<imported/>\n"); }), nullptr,
         storedText("ZOV_XML", "<imported/>", ABS_ZLIB)},
        {"FilesImported", CtrlFiles::TAB_ID, "file", "second", nullptr,
         importing(CtrlFiles::DESCRIPTOR.importId, "imported.txt", [] { return std::string("imported\n"); }), nullptr,
         storedText("ZOV_FILE", "imported", ABS_ZLIB)},
    };
    // Every route again with the name typed between spaces.
    const size_t exact = all.size();
    for (size_t i = 0; i < exact; ++i) {
        Route spaced = all[i];
        spaced.what = all[i].what + std::string("Spaced");
        spaced.spaced = true;
        all.push_back(spaced);
    }
    return all;
}

// The question's lines as one text, so that a sentence the box wrapped reads whole.
std::string unwrapped(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Whether the "name:type:hash" entry is a block of the item `name`: its own, or one of a
// panel's widgets.
bool ofItem(const std::string& entry, const std::string& name) {
    return entry.rfind(name + ":", 0) == 0 || entry.rfind(name + "/", 0) == 0;
}

// "name:type" of a "name:type:hash" entry.
std::string block(const std::string& entry) { return entry.substr(0, entry.rfind(':')); }
bool holds(const std::vector<std::string>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) { return block(entry) == name; });
}

TEST_P(StoredNameReplace, AsksNamingItNoKeepsBothYesReplacesItAlone) {
    const Route& route = GetParam();
    ASSERT_NO_FATAL_FAILURE((route.store ? route.store : firstAndSecond(route.tabId))(*this));
    if (route.earlier) {
        ASSERT_NO_FATAL_FAILURE(startAgainOnTheArchive());
    }
    Panel* panel = showTabWithStoredItems(route.tabId);
    ASSERT_NE(panel, nullptr);
    (route.bring ? route.bring : opening("first"))(*this, panel);
    driver->catchUpWithRunningClock();
    if (route.make) route.make(*this, panel);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string> before = storedContents();
    const std::string takenBytes = blockBytes(route.taken.c_str(), "ZOV_XML");

    typeInto(panel, CtrlBase::ID_NAME_FIELD, route.spaced ? "  " + route.taken + " " : route.taken);
    const std::string kind = route.kind;
    const std::string article = kind.find_first_of("aeiou") == 0 ? "an " : "a ";
    const std::string question = "Replace " + kind + " The archive already holds " + article + kind + " named \"" +
                                 route.taken + "\". Do you want to replace it?";
    EXPECT_EQ(unwrapped(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_N)), question);
    driver->catchUpWithRunningClock();
    EXPECT_EQ(storedContents(), before) << "No let the save through";
    EXPECT_EQ(nameShown(panel), route.taken);

    EXPECT_EQ(unwrapped(clickAnswering(panel, CtrlBase::ID_SAVE, SDLK_Y)), question);
    driver->catchUpWithRunningClock();
    const std::vector<std::string> after = storedContents();
    for (const std::string& entry : before) {
        const bool kept = std::find(after.begin(), after.end(), entry) != after.end();
        if (!ofItem(entry, route.taken)) {
            EXPECT_TRUE(kept) << "Yes changed " << entry;
        } else if (entry.rfind(route.taken + ":", 0) == 0) {
            EXPECT_FALSE(kept) << "Yes did not replace " << entry;
        }
    }
    // What the replaced item had and the new one has not goes where a deleted block goes.
    const std::vector<std::string> deleted = deletedBlocks();
    for (const std::string& entry : before) {
        if (ofItem(entry, route.taken) && !holds(after, block(entry))) {
            EXPECT_NE(std::find(deleted.begin(), deleted.end(), block(entry)), deleted.end())
                << block(entry) << " cannot be undeleted";
        }
    }
    if (route.replacedUndeletable) {
        EXPECT_NE(std::find(deleted.begin(), deleted.end(), route.taken + ":ZOV_XML"), deleted.end())
            << route.taken << " itself cannot be undeleted";
    }
    for (const std::string& entry : after) {
        EXPECT_TRUE(ofItem(entry, route.taken) || std::find(before.begin(), before.end(), entry) != before.end())
            << "Yes stored " << entry;
    }
    ASSERT_NO_FATAL_FAILURE(closeTheArchive());
    route.replaced(archivePath, route.taken.c_str());

    // Once the new one is deleted, the Undelete tab brings the replaced one back as it was.
    if (!route.replacedUndeletable) return;
    ASSERT_EQ(app->openArchive(archivePath.c_str()), 0);
    app->updateFrame();
    Archive::Block saved;
    std::snprintf(saved.name, sizeof saved.name, "%s", route.taken.c_str());
    std::snprintf(saved.type, sizeof saved.type, "ZOV_XML");
    ASSERT_EQ(kit().archiveMgr().get(status->archiveId)->blockDelete(saved), 0);
    const std::string box = undeleteOldest(route.taken + ":ZOV_XML");
    EXPECT_EQ(box.rfind("Undelete a block\nBlock was recovered:", 0), 0u) << box;
    EXPECT_EQ(blockBytes(route.taken.c_str(), "ZOV_XML"), takenBytes);
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, StoredNameReplace, ::testing::ValuesIn(routes()),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.what); });

}  // namespace
