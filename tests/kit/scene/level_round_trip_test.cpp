// A saved level loads back as it was: over Tiled's example maps and the repository's level
// fixtures, what a game can read of a scene (layers, features, cameras, cells, objects,
// templates, properties, viewport, lighting) is the same after a save to files or into an
// archive, and again after a second save of what was read back; and the level plays the same,
// its cameras standing where they stood after one simulated second.
#include <Kestrova/SceneObject.h>

#include "core/timer/clock.h"
#include "level_fixture.h"
#include "tiled_examples.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

int countOf(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// The maps of the table: the repository's fixtures and the Tiled examples a level can hold
// (orthogonal, every layer with an id).
std::vector<std::string> roundTripMaps() {
    std::vector<std::string> maps = {levelData("level_csv.tmx"), levelData("level_zlib.tmx"),
                                     levelData("level_base64.tmx")};
    const std::string folder = tiledExamplesFolder();
    if (folder.empty()) return maps;
    std::vector<std::string> examples;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".tmx") continue;
        const std::string text = readWholeFile(entry.path().string());
        const int layers = countOf(text, "<(layer|objectgroup|imagelayer)[ >]");
        if (text.find("orientation=\"orthogonal\"") != std::string::npos &&
            countOf(text, "<(layer|objectgroup|imagelayer) id=") == layers)
            examples.push_back(entry.path().string());
    }
    std::sort(examples.begin(), examples.end());
    maps.insert(maps.end(), examples.begin(), examples.end());
    return maps;
}

class LevelRoundTrip : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        previousClock = Clock::setSource(&SceneKitTest::readFakeClock);
        fakeNowNs = 5'000'000'000ull;
        ASSERT_TRUE(Main::instance().timer().init(TS_START));
        // Two logic ticks a second: one simulated second is two updates.
        ASSERT_TRUE(Main::instance().timer().setRate(60, 2));
    }
    void TearDown() override {
        Clock::setSource(previousClock);
        LevelTest::TearDown();
    }

    static std::string objectText(const SceneObject& object) {
        const SceneObject::PIMPL& o = part(object);
        std::string text = "  object " + std::to_string(o.id) + " '" + o.name.c_str() + "' type '" + o.type.c_str() +
                           "' template '" + o.templatePath.c_str() + "' at " + number(o.x) + "," + number(o.y) +
                           " size " + number(o.width) + "x" + number(o.height) + " rotation " +
                           number(std::abs(o.rotation) > 0.0001f ? o.rotation : 0.0f) + " visible " +
                           std::to_string(o.visible) + " shape " + std::to_string(o.shape.kind) + " gid " +
                           std::to_string(o.tileGid) + " points";
        for (const SDL_FPoint& p : o.shape.points) text += " " + number(p.x) + "," + number(p.y);
        std::map<std::string, std::string> properties;
        for (const auto& property : o.properties) properties[property.first.c_str()] = property.second.c_str();
        for (const auto& [name, value] : properties) text += "\n   " + name + "=" + value;
        return text + "\n";
    }

    // Everything a game can read of the scene, as text that a failing comparison shows in full.
    static std::string snapshot(Scene& s) {
        SDL_Rect viewport{};
        s.getViewport(&viewport);
        std::string text = "size " + std::to_string(s.getWidth()) + "x" + std::to_string(s.getHeight()) +
                           " viewport " + std::to_string(viewport.x) + "," + std::to_string(viewport.y) + " " +
                           std::to_string(viewport.w) + "x" + std::to_string(viewport.h) + " background " +
                           std::to_string(s.getBackgroundColor()) + " lighting " +
                           std::to_string(s.isLightingEnabled()) + " ambient " +
                           std::to_string(s.getLightingAmbient()) + " intensity " +
                           number(s.getLightingAmbientIntensity()) + " effects " + std::to_string(s.isEffectsEnabled()) +
                           " created '" + s.getCreationDate().c_str() + "' modified '" +
                           s.getModificationDate().c_str() + "'\n";
        const int slots = s.getLayerCount(SLT_NONE);
        for (int id = 1; id <= slots; ++id) {
            const eSceneLayerType type = s.getLayerType(id);
            if (type == SLT_NONE) continue;
            Kestrova::string name;
            s.getLayerName(id, name);
            float px = 0, py = 0, x = 0, y = 0;
            s.getLayerParallaxRatio(id, &px, &py);
            s.getLayerPosition(id, &x, &y);
            SceneCameraParams camera;
            s.getCameraParams(id, &camera);
            const SceneLayer::PIMPL& l = SceneAccess::layer(*scenePart(s).layers[size_t(id - 1)]);
            text += "layer " + std::to_string(id) + " type " + std::to_string(type) + " '" + name.c_str() +
                    "' features " + std::to_string(s.getLayerFeatures(id)) + " alpha " +
                    std::to_string(s.getLayerAlphaMod(id)) + " parallax " + number(px) + "," + number(py) +
                    " position " + number(x) + "," + number(y) + " camera " + std::to_string(s.getCameraMode(id)) +
                    " speed " + number(camera.autoscrollSpeedX) + "," + number(camera.autoscrollSpeedY) + " grid " +
                    std::to_string(l.cellGridColor) + "\n";
            if (SceneLayerTile* tiles = s.accessLayerTile(id)) {
                text += "  cells " + std::to_string(tiles->getWidth()) + "x" + std::to_string(tiles->getHeight()) +
                        " of " + std::to_string(tiles->getCellWidth()) + "x" + std::to_string(tiles->getCellHeight()) +
                        ":";
                std::map<uint32_t, int> kinds;
                for (uint32_t cell : cellsOf(s, id)) {
                    text += " " + std::to_string(cell);
                    if (cell & 0x0FFFFFFFu) kinds[cell & 0x0FFFFFFFu] = s.getTileSetType(int(cell & 0x0FFFFFFFu));
                }
                text += "\n  tile set kinds:";
                for (const auto& [gid, kind] : kinds) text += " " + std::to_string(gid) + ":" + std::to_string(kind);
                text += "\n";
            }
            if (SceneLayerImage* layer = s.accessLayerImage(id)) {
                Image* image = images().get(layer->getImageID());
                text += "  image " + (image ? std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight())
                                            : std::string("none")) +
                        "\n";
            }
            if (SceneLayerObject* objects = s.accessLayerObject(id)) {
                text += "  order " + std::to_string(objects->getRenderOrderMode()) + " grid " +
                        std::to_string(SceneAccess::objects(*objects).grid.getCellSize()) + "\n";
                std::vector<SceneObject*> list = objectsOf(s, id);
                std::sort(list.begin(), list.end(),
                          [](const SceneObject* a, const SceneObject* b) { return a->getID() < b->getID(); });
                for (SceneObject* object : list) text += objectText(*object);
            }
        }
        return text;
    }

    // One simulated second of the scene, three times over: as it was stored, with every
    // camera scrolling by itself, and with every camera snapping to the level's last object.
    // The camera positions after each.
    std::string play(Scene& s) {
        const int slots = s.getLayerCount(SLT_NONE);
        std::string positions;
        const auto second = [&](const char* what) {
            for (int tick = 0; tick < 2; ++tick) EXPECT_EQ(s.update(0), 0);
            positions += what;
            for (int id = 1; id <= slots; ++id) {
                float x = 0, y = 0;
                if (s.getLayerType(id) != SLT_NONE && s.getLayerPosition(id, &x, &y) == 0)
                    positions += " " + std::to_string(id) + ":" + number(x) + "," + number(y);
            }
            positions += "\n";
        };
        second("stored");
        for (int id = 1; id <= slots; ++id) {
            if (s.getLayerType(id) == SLT_NONE) continue;
            s.setCameraPosition(id, 0, 0, true);
            SceneCameraParams params;
            s.getCameraParams(id, &params);
            params.autoscrollSpeedX = 100;
            params.autoscrollSpeedY = 50;
            params.clamp = false;
            s.setCameraParams(id, params);
            s.setCameraMode(id, SCM_AUTOSCROLL);
        }
        second("autoscroll");
        SceneObject* player = nullptr;
        for (int id = 1; id <= slots; ++id)
            if (s.accessLayerObject(id))
                for (SceneObject* object : objectsOf(s, id)) player = object;
        if (!player) return positions;
        for (int id = 1; id <= slots; ++id) {
            if (s.getLayerType(id) == SLT_NONE || s.accessLayerObject(id)) continue;
            s.setCameraPosition(id, 0, 0, true);
            s.setCameraTarget(id, player);
            s.setCameraMode(id, SCM_SNAP);
        }
        second("snap");
        return positions;
    }

    // A stored level: a map file, or a map block of an archive.
    struct Place {
        std::string map, archive;
    };
    // The snapshot and the play of the level stored at `from`, and the result of saving it to
    // `to` before it is played; the scene is closed again.
    struct Trip {
        std::string state, played;
        int saved = 0;
    };
    Trip loadSaveAndPlay(const Place& from, const Place& to) {
        Trip trip;
        const int id = from.archive.empty() ? scenes().loadFromFile(from.map.c_str(), nullptr)
                                            : scenes().load(from.archive.c_str(), from.map.c_str(), nullptr);
        EXPECT_GT(id, 0) << from.archive << " " << from.map << "\n" << scenes().getLoadError().c_str();
        if (id <= 0) return trip;
        Scene& s = *scenes().get(id);
        trip.state = snapshot(s);
        trip.saved = s.save(to.map.c_str(), "", to.archive.c_str(), false);
        trip.played = play(s);
        scenes().close(id);
        return trip;
    }

    Clock::Source previousClock = nullptr;
};

TEST_F(LevelRoundTrip, SavedLevelsLoadBackAndPlayTheSame) {
    bool anyCameraMoved = false;
    for (const std::string& source : roundTripMaps()) {
        const std::string stem = fs::path(source).stem().string();
        // Saved as files, and into an archive (where a map is stored as its name plus ".tmx").
        const std::vector<std::pair<const char*, std::vector<Place>>> ways = {
            {"files",
             {{freshDir("first") + "/" + stem + ".tmx", ""},
              {freshDir("second") + "/" + stem + ".tmx", ""},
              {freshDir("third") + "/" + stem + ".tmx", ""}}},
            {"archive",
             {{stem + ".tmx", freshDir("first") + "/game.kdc"},
              {stem + ".tmx", freshDir("second") + "/game.kdc"},
              {stem + ".tmx", freshDir("third") + "/game.kdc"}}},
        };
        for (const auto& [way, places] : ways) {
            SCOPED_TRACE(source + " saved as " + way);
            const Trip original = loadSaveAndPlay({source, ""}, places[0]);
            ASSERT_EQ(original.saved, 0) << logText();
            const Trip saved = loadSaveAndPlay(places[0], places[1]);
            ASSERT_FALSE(saved.state.empty()) << logText();
            EXPECT_EQ(saved.state, original.state);
            EXPECT_EQ(saved.played, original.played);
            ASSERT_EQ(saved.saved, 0) << logText();
            const Trip again = loadSaveAndPlay(places[1], places[2]);
            EXPECT_EQ(again.state, original.state);
            EXPECT_EQ(again.played, original.played);
            anyCameraMoved = anyCameraMoved || original.played.find(":100,50") != std::string::npos;
        }
    }
    // A table whose cameras never move could not tell a layer that updates from one that does not.
    EXPECT_TRUE(anyCameraMoved);
}

}  // namespace
