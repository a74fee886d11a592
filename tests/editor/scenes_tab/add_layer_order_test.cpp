// Add layer as a user meets it on a new scene: a picture goes under the object layers, whose
// particle effects and lights would otherwise be hidden, in a free id while every other layer
// keeps its own; without a source it makes an empty object layer, and an OK that can make
// nothing says why; a picture larger than the map grows it, and the preview shows the grown map
// whole. Read back with the kit and the drawn screen.
#include <Kestrova/Image.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <regex>

#include "../scene_import/scene_import_fixture.h"

namespace {

using namespace Kestrova;
using namespace SceneImportIds;
using namespace SceneChoices;

class AddLayerOrder : public SceneImportTest {
protected:
    // The stored map's layers as the kit loads it: "type:name" per slot from the first.
    std::vector<std::string> storedLayers(const std::string& map) {
        std::vector<std::string> layers;
        const int id = kit().sceneMgr().load(status->filePath.c_str(), map.c_str(), nullptr);
        Scene* loaded = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        if (!loaded) return {"not loaded"};
        for (int slot = 1; slot <= loaded->getLayerCount(SLT_NONE); ++slot) {
            Kestrova::string name;
            loaded->getLayerName(slot, name);
            const eSceneLayerType type = loaded->getLayerType(slot);
            layers.push_back(std::string(type == SLT_TILE ? "tile" : type == SLT_OBJECT ? "object" : type == SLT_IMAGE ? "image" : "empty") + ":" + name.c_str());
        }
        kit().sceneMgr().close(id);
        return layers;
    }
    // The layer elements of a stored map's text in the order it lists them: "element id name
    // visible" (visible "-" when the element has none).
    static std::vector<std::string> layerElements(const std::string& text) {
        std::vector<std::string> elements;
        const std::regex element(R"(<(layer|imagelayer|objectgroup|group)\s([^>]*)>)");
        const auto attribute = [](const std::string& attributes, const char* name) {
            std::smatch found;
            const std::regex pattern(std::string("(^|\\s)") + name + R"re(="([^"]*)")re");
            return std::regex_search(attributes, found, pattern) ? found[2].str() : std::string("-");
        };
        for (auto it = std::sregex_iterator(text.begin(), text.end(), element); it != std::sregex_iterator(); ++it) {
            const std::string attributes = (*it)[2];
            elements.push_back((*it)[1].str() + " " + attribute(attributes, "id") + " " + attribute(attributes, "name") + " " +
                               attribute(attributes, "visible"));
        }
        return elements;
    }
    std::vector<std::string> layerRows() {
        std::vector<std::string> rows;
        WidgetList* list = widget<WidgetList>(CtrlScenes::ID_LAYERS);
        for (int row = 1; list && row <= list->getItemCount(); ++row) {
            Kestrova::string text;
            list->getItemText(row, &text);
            rows.push_back(text.c_str());
        }
        return rows;
    }
    // Import > Import Scene named `name`, from the picture `picture` (none: an empty scene).
    void importScene(const std::string& name, const std::string& picture) {
        dialogAnswer() = picture;
        std::string report;
        clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
            press(user, IMPORT_SCENE);
            if (!picture.empty()) press(user, LOAD_SOURCE);
            retype(user, LAYER_NAME, name);
            press(user, OK);
            readBox(user, report);
        });
        ASSERT_NE(loadBlock(name + ".tmx"), "<missing>") << report;
    }
    // AddLayer with the picture `picture` (none: no source), the layer named `layer`, taken as
    // an image layer when `asImage` (else as tiles); the text of the box that follows OK.
    std::string addLayer(const std::string& picture, const std::string& layer, bool asImage = false) {
        dialogAnswer() = picture;
        std::string box;
        clickWhile(CtrlScenes::ID_ADD_LAYER, [&](ModalScript& user) {
            if (!picture.empty()) press(user, LOAD_SOURCE);
            if (asImage) press(user, IMAGE_LAYER);
            if (!layer.empty()) retype(user, LAYER_NAME, layer);
            press(user, OK);
            readBox(user, box);
            press(user, CANCEL);  // the dialog back after a refusal
        });
        return box;
    }
};

// A stored map as a game meets it: what each id answers ("kind:name", an object layer's objects
// and a picture layer's size after it), and the ids in the order the kit draws them (the order
// the kit writes the map it loaded in).
struct GameView {
    std::map<int, std::string> byId;
    std::vector<int> drawn;
};

class AddLayerIds : public AddLayerOrder {
protected:
    GameView gameView(const std::string& map) {
        GameView view;
        const int id = kit().sceneMgr().load(status->filePath.c_str(), map.c_str(), nullptr);
        Scene* loaded = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        EXPECT_NE(loaded, nullptr) << map << ": " << kit().sceneMgr().getLoadError().c_str();
        if (!loaded) return view;
        for (int slot = 1; slot <= loaded->getLayerCount(SLT_NONE); ++slot)
            if (loaded->getLayerType(slot) != SLT_NONE) view.byId[slot] = layerContent(*loaded, slot);
        unsigned char* text = nullptr;
        int size = 0;
        EXPECT_EQ(loaded->serializeToBuffer(text, size, map.c_str(), map.c_str(), status->filePath.c_str(), false), 0);
        for (const std::string& element :
             layerElements(text ? std::string(reinterpret_cast<const char*>(text), size_t(size)) : std::string()))
            view.drawn.push_back(std::atoi(element.substr(element.find(' ') + 1).c_str()));
        Kestrova::CMem::free(text);
        kit().sceneMgr().close(id);
        return view;
    }
    static std::string layerContent(Scene& map, int slot) {
        Kestrova::string name;
        map.getLayerName(slot, name);
        std::string kind = "tile", detail;
        if (SceneLayerObject* objects = map.accessLayerObject(slot)) {
            kind = "object";
            SceneLayerObject::ObjectList list;
            objects->getObjects(list);
            for (SceneObject* object : list) detail.append(" ").append(object->getName().c_str());
        } else if (SceneLayerImage* picture = map.accessLayerImage(slot)) {
            kind = "image";
            const Image* image = kit().imageMgr().get(picture->getImageID());
            detail = image ? " " + std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight()) : " -";
        } else if (SceneLayerTile* tiles = map.accessLayerTile(slot)) {
            detail = " " + std::to_string(tiles->getWidth()) + "x" + std::to_string(tiles->getHeight());
        }
        return kind.append(":").append(name.c_str()).append(detail);
    }
};

// Add layer stores the new layer under a free id and draws it under the object layers, while
// every layer the map held answers its own id with its own content, as a game that calls
// accessLayerObject(id) expects: on a map made in this run, on one stored earlier, and on one
// whose ids Tiled left with gaps and out of their drawing order.
TEST_F(AddLayerIds, EveryLayerKeepsItsIdAndTheNewOneTakesAFreeOne) {
    struct Kind {
        const char* what;
        bool asImage;
        const char* made;  // how what the new layer answers begins
    };
    const Kind kinds[] = {{"image layer", true, "image:sky "}, {"tile layer", false, "tile:sky "}};
    struct Map {
        const char* what;
        const char* name;
        int freeId;
    };
    const Map maps[] = {{"a map made in this run", "Fresh", 2},
                        {"a map stored earlier", "Level", 3},
                        {"a Tiled map with gaps in its ids", "Tiled", 8}};
    const std::string object = "  <object id=\"1\" name=\"Chest\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"/>\n";
    const std::string cells = "  <data encoding=\"csv\">1,2,1,2,2,1,2,1,1,2,1,2,2,1,2,1</data>\n";
    const std::string picture = writePicture("sky.bmp", 32, 16, 0xFF3366CC);
    const int sun = kit().imageMgr().loadFromFile(writePicture("sun.bmp", 16, 8, 0xFFE0C020).c_str(), "");
    ASSERT_GT(sun, 0);
    ASSERT_EQ(kit().imageMgr().get(sun)->save(status->archiveId, "sun.png"), 0);
    kit().imageMgr().close(sun);
    openTab();

    for (const Kind& kind : kinds) {
        for (const Map& map : maps) {
            SCOPED_TRACE(std::string(kind.what) + " on " + map.what);
            const std::string name = map.name + std::to_string(&kind - kinds) + ".tmx";
            GameView before;
            if (map.freeId == 2) {
                importScene(name.substr(0, name.size() - 4), "");
                before = gameView(name);
            } else {
                std::string text = mapText(4, 4, object);
                if (map.freeId == 8) {
                    // Drawn: Deco 3, Top 2, Things 5, Sky 7; no layer has the id 1, 4 or 6.
                    text = text.substr(0, text.find(" <layer")) + " <layer id=\"3\" name=\"Deco\" width=\"4\" height=\"4\">\n" +
                           cells + " </layer>\n <layer id=\"2\" name=\"Top\" width=\"4\" height=\"4\">\n" + cells +
                           " </layer>\n <objectgroup id=\"5\" name=\"Things\">\n" + object +
                           " </objectgroup>\n <imagelayer id=\"7\" name=\"Sky\">\n  <image source=\"kdc://" + archiveName +
                           "/sun.png\"/>\n </imagelayer>\n</map>\n";
                }
                storeBlock(name, "ZOV_XML", text);
                // Read before the tab opens it: a scene open under the map's name keeps the kit
                // from loading it again.
                before = gameView(name);
                status->listsChanged = true;
                app->updateFrame();
                openBlock(name);
            }
            ASSERT_FALSE(before.byId.empty());
            ASSERT_EQ(before.byId.count(map.freeId), 0u);

            const std::string box = addLayer(picture, "sky", kind.asImage);
            GameView after = gameView(name);
            EXPECT_EQ(after.byId[map.freeId].rfind(kind.made, 0), 0u) << after.byId[map.freeId] << "\n" << box;
            std::map<int, std::string> kept = after.byId;
            kept.erase(map.freeId);
            EXPECT_EQ(kept, before.byId) << box;
            std::vector<int> drawn = before.drawn;
            drawn.insert(std::find_if(drawn.begin(), drawn.end(),
                                      [&](int id) { return before.byId.at(id).rfind("object:", 0) == 0; }),
                         map.freeId);
            EXPECT_EQ(after.drawn, drawn) << box;
        }
    }
}

TEST_F(AddLayerOrder, APictureGoesUnderTheObjectLayerAndAnEmptyObjectLayerCanBeAdded) {
    openTab();
    const std::string picture = writePicture("grass.bmp", 32, 32, 0xFF30A050);

    // An empty scene starts with its object layer; tiles cut from a picture go under it.
    importScene("Meadow", "");
    EXPECT_EQ(storedLayers("Meadow.tmx"), (std::vector<std::string>{"object:Objects"}));
    const std::string tiles = addLayer(picture, "Grass");
    EXPECT_NE(tiles.find("Add tile layer"), std::string::npos) << tiles;
    EXPECT_NE(tiles.find("Layer: Grass (#2)"), std::string::npos) << "the slot the Layers list shows: " << tiles;
    EXPECT_EQ(storedLayers("Meadow.tmx"), (std::vector<std::string>{"object:Objects", "tile:Grass"}));
    EXPECT_EQ(layerElements(loadBlock("Meadow.tmx"))[0].substr(0, 14), "layer 2 Grass ");
    Kestrova::string selected;
    widget<WidgetList>(CtrlScenes::ID_LAYERS)->getSelectedText(&selected);
    EXPECT_NE(std::string(selected.c_str()).find("Grass"), std::string::npos) << "the new layer is the chosen one";

    // A scene made from a picture has no object layer: Add layer without a source makes one.
    importScene("Field", picture);
    const std::vector<std::string> before = storedLayers("Field.tmx");
    ASSERT_EQ(before.size(), 1u);
    const std::string added = addLayer("", "Effects");
    EXPECT_NE(added.find("Object layer \"Effects\" was added."), std::string::npos) << added;
    EXPECT_EQ(storedLayers("Field.tmx"), (std::vector<std::string>{before[0], "object:Effects"}));

    // With neither a source nor a name, OK says what it needs and stores nothing.
    const std::string stored = loadBlock("Field.tmx");
    const std::string refused = addLayer("", "");
    EXPECT_NE(refused.find("or type a name for an empty object layer"), std::string::npos) << refused;
    EXPECT_EQ(loadBlock("Field.tmx"), stored);
}

// The stored text names the layers bottom first, as a game draws them: a picture added over an
// object layer comes before it there, each layer keeps its id, the tab lists them by id, and
// the layers the addition did not touch keep their visibility.
TEST_F(AddLayerOrder, TheStoredTextListsTheLayersAsAGameDrawsThem) {
    openTab();
    importScene("Small", writePicture("small.bmp", 64, 48, 0xFF3050A0));
    addLayer("", "objA");
    const std::vector<std::string> before = layerElements(loadBlock("Small.tmx"));
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1], "objectgroup 2 objA 1") << "a new object layer is shown";

    const std::string added = addLayer(writePicture("large.bmp", 128, 96, 0xFFC04020), "Large");
    const std::vector<std::string> stored = layerElements(loadBlock("Small.tmx"));
    ASSERT_EQ(stored.size(), 3u) << added;
    EXPECT_EQ(stored[0], before[0]);
    EXPECT_EQ(stored[1].substr(0, 14), "layer 3 Large ") << stored[1];
    EXPECT_EQ(stored[2], "objectgroup 2 objA 1");
    const std::string first = storedLayers("Small.tmx")[0];
    EXPECT_EQ(layerRows(), (std::vector<std::string>{first.substr(first.find(':') + 1), "objA", "Large"}));
}

// A picture of 128 x 96 added to a map of 64 x 48 grows the map: the preview's view covers the
// whole grown map, and the part beyond the old corner is drawn with the new picture.
TEST_F(AddLayerOrder, APictureLargerThanTheMapGrowsItAndThePreviewShowsItWhole) {
    openTab();
    importScene("Small", writePicture("small.bmp", 64, 48, 0xFF3050A0));
    const std::string added = addLayer(writePicture("large.bmp", 128, 96, 0xFFC04020), "Large");
    ASSERT_EQ(storedLayers("Small.tmx").size(), 2u) << added;
    const int stored = kit().sceneMgr().load(status->filePath.c_str(), "Small.tmx", nullptr);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(kit().sceneMgr().get(stored)->getWidth(), 128);
    EXPECT_EQ(kit().sceneMgr().get(stored)->getHeight(), 96);
    kit().sceneMgr().close(stored);

    check(CtrlScenes::ID_RENDER, true);
    ASSERT_NE(scene(), nullptr);
    SDL_Rect view{};
    ASSERT_TRUE(scene()->getViewport(&view));
    EXPECT_EQ(view.w, 128);
    EXPECT_EQ(view.h, 96);
    ASSERT_EQ(tab()->render(1), 0);
    SDL_Surface* drawn = SDL_RenderReadPixels(kit().configMgr().get(0)->getRenderer(), nullptr);
    ASSERT_NE(drawn, nullptr);
    for (const auto& [dx, dy] : {std::pair{100, 20}, std::pair{20, 80}, std::pair{120, 90}}) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(drawn, view.x + dx, view.y + dy, &r, &g, &b, &a);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0xC0, 0x40, 0x20})) << dx << "," << dy;
    }
    SDL_DestroySurface(drawn);
}

}  // namespace
