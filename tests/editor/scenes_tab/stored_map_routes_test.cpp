// Every way the Scenes tab stores a map, over maps that name each kind of archive resource
// (an effect, a template, a tile set, a picture; of the open archive and of another beside it):
// the map the user made is stored and loads with the kit, holding what the user made, and a map
// that truly would not load is refused with the kit's reason, leaving nothing of the refused
// change behind: not in the archive, and not in the tab.
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <optional>
#include <regex>

#include "../scene_import/scene_import_fixture.h"
#include "full_disk.h"
#include "scenes/scene_object_editor_ids.h"

namespace {

using namespace Kestrova;
using namespace SceneImportIds;
using namespace SceneChoices;

constexpr int FULL_EXPORT = 4;

// A map of the kind: its layers, with "@" where the resource is named, and the reference as a
// stored map names it and as a map file beside the archives names it. Slot 1 is the object
// layer "things", holding the plain object "marker"; `holds` finds the resource in a loaded map.
struct MapKind {
    const char* what;
    const char* layers;
    const char* stored;
    const char* onDisk;
    std::function<bool(Scene&)> holds;
};

// How the test lists name a kind: by its words, the same on every run.
void PrintTo(const MapKind& kind, std::ostream* out) { *out << kind.what; }

bool placesEffect(Scene& map) {
    SceneObject* fire = map.accessLayerObject(1) ? map.accessLayerObject(1)->findFirstByName("fire") : nullptr;
    return fire && fire->getParticleEmitter();
}

const char* const EFFECT_LAYERS =
    "  <object id=\"2\" name=\"fire\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n"
    "   <properties><property name=\"zovscn_particle\" value=\"@\"/></properties><point/>\n  </object>\n";
const char* const TILE_LAYERS =
    " <tileset firstgid=\"1\" source=\"@\"/>\n <layer id=\"2\" name=\"ground\" width=\"4\" height=\"4\">\n"
    "  <data encoding=\"csv\">1,2,3,4,4,3,2,1,1,2,3,4,4,3,2,1</data>\n </layer>\n";
const char* const PICTURE_LAYERS = " <imagelayer id=\"2\" name=\"backdrop\">\n  <image source=\"@\"/>\n </imagelayer>\n";

std::vector<MapKind> mapKinds() {
    return {
        {"an effect of this archive", EFFECT_LAYERS, "sparks", "kdc://game.kdc/sparks", placesEffect},
        {"an effect of another archive", EFFECT_LAYERS, "kdc://other.kdc/embers", "kdc://other.kdc/embers", placesEffect},
        {"a template of this archive (of a file beside the map file)",
         "  <object id=\"2\" name=\"box\" template=\"@\" x=\"8\" y=\"8\"/>\n", "chest.tx", "templates/chest.tx",
         [](Scene& map) {
             SceneObject* box = map.accessLayerObject(1) ? map.accessLayerObject(1)->findFirstByName("box") : nullptr;
             return box && box->getPropertyInt("gold", 0) == 5;
         }},
        {"a tile set of this archive", TILE_LAYERS, "tiles.tsx", "kdc://game.kdc/tiles.tsx",
         [](Scene& map) { return map.getTileResourceID(1) > 0; }},
        {"a tile set of another archive", TILE_LAYERS, "kdc://other.kdc/rocks.tsx", "kdc://other.kdc/rocks.tsx",
         [](Scene& map) { return map.getTileResourceID(1) > 0; }},
        {"a picture of this archive", PICTURE_LAYERS, "sky.png", "kdc://game.kdc/sky.png",
         [](Scene& map) { return map.accessLayerImage(2) && map.accessLayerImage(2)->getImageID() > 0; }},
        {"a picture of another archive", PICTURE_LAYERS, "kdc://other.kdc/cloud.png", "kdc://other.kdc/cloud.png",
         [](Scene& map) { return map.accessLayerImage(2) && map.accessLayerImage(2)->getImageID() > 0; }},
    };
}

class StoredMapRoutes : public SceneImportTest, public ::testing::WithParamInterface<MapKind> {
protected:
    // game.kdc, open in the editor, and other.kdc beside it, each holding an effect, a tile set
    // on its picture and a picture of its own; game.kdc also holds the template chest.tx, which
    // a folder beside them holds as a file too.
    void SetUp() override {
        SceneImportTest::SetUp();
        folder = uniqueTempPath("routes");
        std::filesystem::create_directories(folder + "/templates");
        const std::string other = folder + "/other.kdc";
        const int otherId = kit().archiveMgr().create(other.c_str());
        ASSERT_GT(otherId, 0);
        kit().archiveMgr().close(otherId);
        storeResources(other, "embers", "rocks", "cloud.png");
        kit().archiveMgr().close(status->archiveId);
        const int id = kit().archiveMgr().create((folder + "/game.kdc").c_str());
        ASSERT_GT(id, 0);
        status->archiveId = id;
        status->filePath = kit().archiveMgr().get(id)->getName();
        archiveName = "game.kdc";
        app->updateFrame();
        storeResources(status->filePath.c_str(), "sparks", "tiles", "sky.png");
        const std::string chest = "<?xml version=\"1.0\"?>\n<template>\n <object name=\"chest\" width=\"8\" height=\"8\">\n"
                                  "  <properties><property name=\"gold\" type=\"int\" value=\"5\"/></properties>\n"
                                  " </object>\n</template>\n";
        storeBlock("chest.tx", "ZOV_XML", chest);
        std::ofstream(folder + "/templates/chest.tx", std::ios::binary) << chest;
        // Modal waits run on a running clock, and the stores inside them read it often: the test
        // keeps to that clock throughout, as going back to the fake one would step time back.
        running.emplace();
        openTab();
    }
    void TearDown() override {
        running.reset();
        SceneImportTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    // The effect `effect`, the tile set `tileSet`.tsx on the picture `tileSet`.png, and the
    // picture `picture` into the archive at `path`.
    static void storeResources(const std::string& path, const char* effect, const std::string& tileSet,
                               const char* picture) {
        const int emitter = kit().particleMgr().create(effect);
        ASSERT_GT(emitter, 0);
        ASSERT_TRUE(kit().particleMgr().get(emitter)->applyPreset(PEP_SMOKE));
        ASSERT_EQ(kit().particleMgr().get(emitter)->save(path.c_str(), effect), 0);
        kit().particleMgr().close(emitter);
        const std::string data = KESTROVA_TEST_DATA;
        for (const auto& [file, name] : {std::pair{data + "/scene/tile_sheet.png", tileSet + ".png"},
                                         std::pair{data + "/scene/background.png", std::string(picture)}}) {
            const int image = kit().imageMgr().loadFromFile(file.c_str(), "");
            ASSERT_GT(image, 0);
            ASSERT_EQ(kit().imageMgr().get(image)->save(path.c_str(), name.c_str()), 0);
            kit().imageMgr().close(image);
        }
        const std::string text = "<?xml version=\"1.0\"?>\n<tileset name=\"" + tileSet +
                                 "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n <image source=\"" +
                                 tileSet + ".png\" width=\"16\" height=\"16\"/>\n</tileset>\n";
        XMLMgr& documents = kit().xmlMgr();
        const int document = documents.loadFromBuffer(text.data(), int(text.size()), (tileSet + ".tsx").c_str());
        ASSERT_GT(document, 0);
        ASSERT_GE(documents.get(document)->save(path.c_str(), (tileSet + ".tsx").c_str()), 0);
        documents.close(document);
    }

    // The kind's map, naming its resource by `reference`.
    static std::string mapOf(const MapKind& kind, const std::string& reference) {
        std::string layers = kind.layers;
        layers.replace(layers.find('@'), 1, reference);
        const bool objects = layers.find("<object ") != std::string::npos;
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
               "tilewidth=\"8\" tileheight=\"8\">\n" + std::string(objects ? "" : layers) +
               " <objectgroup id=\"1\" name=\"things\">\n  <object id=\"1\" name=\"marker\" x=\"4\" y=\"4\"><point/></object>\n" +
               (objects ? layers : "") + " </objectgroup>\n</map>\n";
    }
    // The kind's map stored as `name` and opened in the tab.
    void openStored(const std::string& name) {
        storeBlock(name, "ZOV_XML", mapOf(GetParam(), GetParam().stored));
        status->listsChanged = true;
        app->updateFrame();
        openBlock(name);
        ASSERT_NE(scene(), nullptr) << name << ": " << kit().sceneMgr().getLoadError().c_str();
    }

    // Runs `call`; every modal box it opens is read into `boxes` and answered with OK. A box OK
    // does not close is closed by a quit after a few tries, so that the test fails instead of
    // waiting.
    template <class Call>
    void readingBoxes(std::vector<std::string>& boxes, Call call) {
        withUser(
            [&](ModalScript& user) {
                for (int box = 0; box < 3; ++box) {
                    user.wait(2).then([&boxes] { boxes.push_back(boxText(frontPanel())); });
                    user.key(SDLK_O);
                }
                user.wait(2).then([&boxes] { boxes.push_back(boxText(frontPanel())); }).quit();
            },
            [&] {
                call();
                return 0;
            });
    }
    void clickReading(Panel* owner, int id, std::vector<std::string>& boxes) {
        readingBoxes(boxes, [&] { clickWidget(owner, id); });
    }
    // The preview on and the object layer chosen, for the object editor.
    void showThings() {
        clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
        ASSERT_TRUE(tab()->isRenderEnabled());
        choose(CtrlScenes::ID_LAYERS, 1);
    }
    // Add layer of an empty object layer named `layer`; the box that follows OK.
    std::string addObjectLayer(const std::string& layer) {
        std::string box;
        clickWhile(CtrlScenes::ID_ADD_LAYER, [&](ModalScript& user) {
            retype(user, LAYER_NAME, layer);
            press(user, OK);
            readBox(user, box);
        });
        return box;
    }

    // The stored map `name` as the kit loads it from the archive, given to `check`; false when
    // it does not load.
    bool storedMapLoads(const std::string& name, const std::function<void(Scene&)>& check) {
        // The tab's scene bears the name the stored map loads under.
        std::vector<std::string> boxes;
        readingBoxes(boxes, [this] { app->onAction(CtrlBase::ID_NEW, 0); });
        EXPECT_EQ(joined(boxes), "") << "the tab held unsaved changes";
        const int id = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        Scene* map = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        EXPECT_NE(map, nullptr) << name << ": " << kit().sceneMgr().getLoadError().c_str();
        if (map) check(*map);
        if (id > 0) kit().sceneMgr().close(id);
        return map != nullptr;
    }
    static int slotNamed(Scene& map, const char* name) {
        for (int slot = 1; slot <= map.getLayerCount(SLT_NONE); ++slot) {
            Kestrova::string layer;
            if (map.getLayerName(slot, layer) && layer == name) return slot;
        }
        return 0;
    }
    static std::string joined(const std::vector<std::string>& boxes) {
        std::string all;
        for (const std::string& box : boxes) all += box + "\n";
        return all;
    }

    std::string folder;
    std::optional<RunningClock> running;
};

TEST_P(StoredMapRoutes, EveryRouteStoresTheMapTheUserMadeAndItLoads) {
    const MapKind& kind = GetParam();
    std::vector<std::string> boxes;

    {
        SCOPED_TRACE("Add layer");
        // Add layer: an empty object layer.
        openStored("added.tmx");
        const std::string added = addObjectLayer("Added");
        EXPECT_NE(added.find("Object layer \"Added\" was added."), std::string::npos) << added;
        EXPECT_TRUE(storedMapLoads("added.tmx", [&](Scene& map) {
            EXPECT_EQ(map.getLayerType(slotNamed(map, "Added")), SLT_OBJECT);
            EXPECT_TRUE(kind.holds(map));
        }));
    }
    {
        SCOPED_TRACE("Save");
        // Save, after the object layer was renamed in the text.
        openStored("saved.tmx");
        editLine("name=\"things\"", "name=\"stuff\"");
        clickReading(tabPanel(), CtrlBase::ID_SAVE, boxes);
        EXPECT_TRUE(storedMapLoads("saved.tmx", [&](Scene& map) {
            EXPECT_EQ(slotNamed(map, "stuff"), 1);
            EXPECT_TRUE(kind.holds(map));
        }));
    }
    {
        SCOPED_TRACE("An object edit");
        // An object edit, saved.
        openStored("edited.tmx");
        showThings();
        for (int row = 1; row <= widget<WidgetList>(CtrlScenes::ID_CONTENTS)->getItemCount(); ++row) {
            Kestrova::string entry;
            widget<WidgetList>(CtrlScenes::ID_CONTENTS)->getItemText(row, &entry);
            if (entry == "marker") choose(CtrlScenes::ID_CONTENTS, row);
        }
        clickWidget(tabPanel(), CtrlScenes::ID_EDIT_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen());
        typeInto(tab()->getObjectEditPanel(), SceneObjectEditId::X, "24");
        clickWidget(tab()->getObjectEditPanel(), SceneObjectEditId::UPDATE);
        clickReading(tabPanel(), CtrlBase::ID_SAVE, boxes);
        EXPECT_TRUE(storedMapLoads("edited.tmx", [&](Scene& map) {
            SceneObject* marker = map.accessLayerObject(1)->findFirstByName("marker");
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->getX(), 24.0f);
            EXPECT_TRUE(kind.holds(map));
        }));
    }
    {
        SCOPED_TRACE("The viewport");
        // The viewport, saved.
        openStored("viewport.tmx");
        clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
        clickWidget(tabPanel(), CtrlScenes::ID_SET_VIEWPORT);
        typeInto(tabPanel(), CtrlScenes::ID_VIEWPORT_WIDTH, "200");
        clickReading(tabPanel(), CtrlBase::ID_SAVE, boxes);
        EXPECT_TRUE(std::regex_search(loadBlock("viewport.tmx"),
                                      std::regex("name=\"zovscn_viewport_width\"[^>]*value=\"200\"")))
            << loadBlock("viewport.tmx");
        EXPECT_TRUE(storedMapLoads("viewport.tmx", [&](Scene& map) { EXPECT_TRUE(kind.holds(map)); }));
    }
    {
        SCOPED_TRACE("A light added to the object layer");
        // A light added to the object layer, saved.
        openStored("lit.tmx");
        showThings();
        pickEntry(tabPanel(), CtrlScenes::ID_CONTENTS_FILTER, CtrlScenes::KIND_LIGHTS);
        clickWidget(tabPanel(), CtrlScenes::ID_ADD_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen());
        clickWidget(tab()->getObjectEditPanel(), SceneObjectEditId::UPDATE);
        clickReading(tabPanel(), CtrlBase::ID_SAVE, boxes);
        EXPECT_TRUE(storedMapLoads("lit.tmx", [&](Scene& map) {
            SceneObject* light = map.accessLayerObject(1)->findFirstByName("Light 1");
            ASSERT_NE(light, nullptr);
            EXPECT_EQ(light->getType(), "ZovLight");
            EXPECT_TRUE(kind.holds(map));
        }));
        EXPECT_EQ(joined(boxes), "") << "a save said something";
    }
    {
        SCOPED_TRACE("Import Scene of a map file beside the archives");
        // Import Scene of a map file beside the archives.
        dialogAnswer() = folder + "/imported.tmx";
        std::ofstream(dialogAnswer(), std::ios::binary) << mapOf(kind, kind.onDisk);
        std::string report;
        clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
            press(user, IMPORT_SCENE);
            press(user, LOAD_SOURCE);
            retype(user, LAYER_NAME, "imported");
            press(user, OK);
            readBox(user, report);
        });
        EXPECT_NE(report.find("TMX Scene was imported."), std::string::npos) << report;
        EXPECT_TRUE(storedMapLoads("imported.tmx", [&](Scene& map) { EXPECT_TRUE(kind.holds(map)); }));
    }
    {
        SCOPED_TRACE("Export Full");
        // Export Full: the map file beside the archive loads; an effect of an archive stays there.
        openStored("exported.tmx");
        std::string exported;
        clickWhile(CtrlScenes::ID_EXPORT, [&](ModalScript& user) {
            press(user, FULL_EXPORT);
            readBox(user, exported);
        });
        EXPECT_NE(exported.find("TileMap saved to"), std::string::npos) << exported;
        app->onAction(CtrlBase::ID_NEW, 0);
        const int fromFile = kit().sceneMgr().loadFromFile((folder + "/exported.tmx").c_str(), nullptr);
        ASSERT_GT(fromFile, 0) << kit().sceneMgr().getLoadError().c_str();
        if (kind.layers == EFFECT_LAYERS)
            EXPECT_NE(exported.find(std::string(kind.stored) == "sparks"
                                        ? "\"sparks\" of the object \"fire\", kept in this KDC"
                                        : "\"embers\" of the object \"fire\", kept in the KDC \"other.kdc\""),
                      std::string::npos)
                << exported;
        else
            EXPECT_TRUE(kind.holds(*kit().sceneMgr().get(fromFile)));
        kit().sceneMgr().close(fromFile);
    }
}

INSTANTIATE_TEST_SUITE_P(MapKinds, StoredMapRoutes, ::testing::ValuesIn(mapKinds()),
                         [](const ::testing::TestParamInfo<MapKind>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c && *c != '('; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// The map's effect gone from its archive after the map was opened: the map would no longer
// load, so Add layer and Save store nothing and say why; Add layer leaves the tab as it was,
// while Save keeps the user's unsaved change to mend.
class RefusedMapRoutes : public StoredMapRoutes {};

TEST_P(RefusedMapRoutes, AMapThatWouldNotLoadIsNotStoredAndLeavesNothingBehind) {
    const MapKind& kind = GetParam();
    openStored("level.tmx");
    clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
    choose(CtrlScenes::ID_LAYERS, 1);
    SDL_Rect before{};
    ASSERT_TRUE(scene()->getViewport(&before));
    const std::string text = tab()->getSceneText().c_str();
    // The effect's block goes from under the open map, as another program could take it.
    const bool here = std::string(kind.stored) == "sparks";
    const int archiveId = here ? status->archiveId : kit().archiveMgr().load((folder + "/other.kdc").c_str(), AOM_READWRITE);
    ASSERT_GT(archiveId, 0);
    Archive::Block effect;
    kit().tool().szCopy(effect.name, here ? "sparks" : "embers", sizeof effect.name);
    kit().tool().szCopy(effect.type, "ZOV_PARTICLE", sizeof effect.type);
    ASSERT_EQ(kit().archiveMgr().get(archiveId)->blockDelete(effect), 0);
    if (!here) kit().archiveMgr().close(archiveId);
    const std::vector<std::string> blocks = blockIndex();

    const std::string refused = addObjectLayer("Added");
    EXPECT_NE(refused.find("The Scene was not stored: it would not load again."), std::string::npos) << refused;
    EXPECT_NE(refused.find("'fire'"), std::string::npos) << "the box names the object the kit refused\n" << refused;
    EXPECT_EQ(blockIndex(), blocks);
    EXPECT_EQ(loadBlock("level.tmx"), mapOf(kind, kind.stored));
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(slotNamed(*scene(), "Added"), 0) << "the refused layer stays in the tab";
    EXPECT_EQ(std::string(tab()->getSceneText().c_str()), text);
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FALSE(tab()->isSceneChanged());
    EXPECT_EQ(widget<WidgetList>(CtrlScenes::ID_LAYERS)->getSelectedIndex(), 1);
    SDL_Rect after{};
    ASSERT_TRUE(scene()->getViewport(&after));
    EXPECT_EQ(std::tie(after.x, after.y, after.w, after.h), std::tie(before.x, before.y, before.w, before.h))
        << "the preview moved";

    // Save: nothing is written, the box says why, and the change waits to be mended.
    typeInto(tabPanel(), CtrlScenes::ID_LIGHTING_INTENSITY, "0.5");
    ASSERT_TRUE(tab()->isModified());
    std::vector<std::string> boxes;
    clickReading(tabPanel(), CtrlBase::ID_SAVE, boxes);
    ASSERT_EQ(boxes.size(), 1u) << joined(boxes);
    EXPECT_NE(boxes[0].find("The Scene was not stored: it would not load again."), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("'fire'"), std::string::npos) << boxes[0];
    EXPECT_EQ(blockIndex(), blocks);
    EXPECT_TRUE(tab()->isModified());
}

// On a full disk the trial of a Save cannot be made: the box says so, not that the map would
// not load, and why; nothing is written and the change waits.
TEST_P(RefusedMapRoutes, ASaveThatCannotBeTriedSaysSo) {
    openStored("level.tmx");
    clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
    typeInto(tabPanel(), CtrlScenes::ID_LIGHTING_INTENSITY, "0.5");
    ASSERT_TRUE(tab()->isModified());
    const std::vector<std::string> blocks = blockIndex();
    const std::string map = loadBlock("level.tmx");
    std::vector<std::string> boxes;
    {
        FullDisk full(0);
        clickReading(tabPanel(), CtrlBase::ID_SAVE, boxes);
    }
    ASSERT_EQ(boxes.size(), 1u) << joined(boxes);
    std::string box = boxes[0];
    std::replace(box.begin(), box.end(), '\n', ' ');
    for (const char* said : {"The Scene was not stored: whether it would load again could not be tried.",
                             "No scratch archive could be made beside the archive",
                             "the disk took less than was written to it (it may be full)"})
        EXPECT_NE(box.find(said), std::string::npos) << boxes[0];
    EXPECT_EQ(box.find("would not load again"), std::string::npos) << boxes[0];
    EXPECT_EQ(blockIndex(), blocks);
    EXPECT_EQ(loadBlock("level.tmx"), map);
    EXPECT_TRUE(tab()->isModified());
}

INSTANTIATE_TEST_SUITE_P(EffectKinds, RefusedMapRoutes,
                         ::testing::Values(mapKinds()[0], mapKinds()[1]),
                         [](const ::testing::TestParamInfo<MapKind>& info) {
                             return std::string(info.index == 0 ? "ThisArchive" : "AnotherArchive");
                         });

}  // namespace
