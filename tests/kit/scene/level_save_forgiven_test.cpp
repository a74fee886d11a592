// A plain Tiled map read from a file is forgiven what its reader cannot use; the level the kit
// saves from it carries the kit's version, under which nothing is forgiven. Whatever a save
// answers 0 for loads back from where it went, by every route; a level that would not load is
// refused with its reason, and the slot it was meant for keeps every byte it had.
#include "level_fixture.h"

#include <filesystem>
#include <map>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

// Every file under a folder with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().string()] = readWholeFile(entry.path().string());
    return files;
}

const std::string kTileSet = "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>";

std::string cellLayer(const std::string& cells) {
    return "<layer id=\"1\" name=\"cells\"><data encoding=\"csv\">" + cells + "</data></layer>";
}

std::string objects(const std::string& body) {
    return "<objectgroup id=\"2\" name=\"things\">" + body + "</objectgroup>";
}

std::string torch(const std::string& properties) {
    return objects("<object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\"><properties>" + properties +
                   "</properties></object>");
}

const std::string kCells = cellLayer("1,2,3,4,4,3,2,1,1,0,0,2");
const std::string kCrate = "<object id=\"1\" name=\"crate\" x=\"4\" y=\"4\" width=\"8\" height=\"8\"/>";

struct Forgiven {
    const char* what;
    std::string body;
    std::string mapAttributes;
    // Whether the saved level loads back; otherwise every save of it is refused.
    bool loadsBack;
};

// The refused levels come first: the slots still hold the first level's other picture under
// the names they would write, which a refused save must put back.
std::vector<Forgiven> forgivenLevels() {
    return {
        {"a tile set whose document is missing", "<tileset firstgid=\"1\" source=\"gone.tsx\"/>" + kCells, "", false},
        {"a tile set whose picture is missing", "<tileset firstgid=\"1\" source=\"blind.tsx\"/>" + kCells, "", false},
        {"cells that no tile set holds", kTileSet + cellLayer("1,2,3,4,4,3,2,1,9,0,0,2"), "", false},
        {"a particle preset in other letters",
         kTileSet + kCells + torch("<property name=\"zovscn_particle_preset\" value=\"fire\"/>"), "", false},
        {"a particle object that names no effect", kTileSet + kCells + torch(""), "", false},
        {"a particle effect named as a block by a map on disk",
         kTileSet + kCells + torch("<property name=\"zovscn_particle\" value=\"sparks\"/>"), "", false},
        {"nothing forgiven", kTileSet + kCells + objects(kCrate), "", true},
        // Documents read from files are named after them: this one meets the writer's own.
        {"nothing forgiven, its tile set read from map.tsx", "<tileset firstgid=\"1\" source=\"map.tsx\"/>" + kCells, "",
         true},
        {"a particle object of a built-in preset",
         kTileSet + kCells + torch("<property name=\"zovscn_particle_preset\" value=\"FIRE\"/>"), "", true},
        {"a render order other than right-down", kTileSet + kCells, " renderorder=\"left-up\"", true},
        {"an object of invalid geometry",
         kTileSet + kCells + objects(kCrate + "<object id=\"2\" name=\"bad\" width=\"-1\" height=\"4\"/>"), "", true},
        {"an object whose template is missing",
         kTileSet + kCells + objects(kCrate + "<object id=\"2\" template=\"gone.tx\" x=\"1\" y=\"1\"/>"), "", true},
        {"two objects of one id", kTileSet + kCells + objects(kCrate + kCrate), "", true},
        {"an image layer whose picture is missing",
         kTileSet + kCells + "<imagelayer id=\"3\" name=\"sky\"><image source=\"gone.png\"/></imagelayer>", "", true},
        {"a tile layer whose cells cannot be read",
         kTileSet + kCells + "<layer id=\"3\" name=\"odd\"><data encoding=\"base64\" compression=\"gzip\">AAAA</data></layer>",
         "", true},
    };
}

struct Route {
    const char* name;
    bool archive;
    bool consolidate;
};

constexpr Route kRoutes[] = {
    {"files", false, false},
    {"files, consolidated", false, true},
    {"archive", true, false},
    {"archive, consolidated", true, true},
};

class LevelSaveForgiven : public LevelTest {
protected:
    // A folder holding the level `body` as `file`, beside the tile set its maps use, cut from
    // `picture` (and one whose picture is missing).
    std::string levelFolder(const char* stem, const std::string& file, const std::string& body,
                            const std::string& attributes = "", const char* picture = "tile_sheet.png") {
        const std::string dir = freshDir(stem);
        fs::copy_file(sceneData(picture), dir + "/sheet.png");
        writeFile(dir + "/tiles.tsx",
                  "<tileset name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
        writeFile(dir + "/map.tsx",
                  "<tileset name=\"map\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
        writeFile(dir + "/blind.tsx",
                  "<tileset name=\"blind\" tilewidth=\"8\" tileheight=\"8\"><image source=\"gone.png\"/></tileset>");
        writeFile(dir + "/" + file, map(body, attributes));
        return dir;
    }

    int saveBy(Scene& scene, const Route& route, const std::string& slotDir) {
        return route.archive ? scene.save("slot", "slot", (slotDir + "/game.kdc").c_str(), route.consolidate)
                             : scene.save((slotDir + "/slot.tmx").c_str(), "", "", route.consolidate);
    }

    int loadSlot(const Route& route, const std::string& slotDir) {
        return route.archive ? scenes().load((slotDir + "/game.kdc").c_str(), "slot.tmx", nullptr)
                             : scenes().loadFromFile((slotDir + "/slot.tmx").c_str(), nullptr);
    }
};

TEST_F(LevelSaveForgiven, ASaveLoadsBackFromWhereItWentOrLeavesTheSlotAsItWas) {
    // Every slot first holds a level saved from an ordinary map, whose tile set has the name
    // of the later levels' but another picture: a refused save must put back what it wrote.
    std::map<std::string, std::string> slots;
    const std::string old = levelFolder("old", "old.tmx", kTileSet + kCells + objects(kCrate), "", "background.png");
    const int oldId = scenes().loadFromFile((old + "/old.tmx").c_str(), nullptr);
    ASSERT_GT(oldId, 0) << scenes().getLoadError().c_str();
    for (const Route& route : kRoutes) {
        slots[route.name] = freshDir("slot");
        ASSERT_EQ(saveBy(*scenes().get(oldId), route, slots[route.name]), 0) << route.name << "\n" << logText();
    }
    ASSERT_EQ(scenes().close(oldId), 0);

    for (const Forgiven& level : forgivenLevels()) {
        const std::string dir = levelFolder("level", "level.tmx", level.body, level.mapAttributes);
        const int id = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
        ASSERT_GT(id, 0) << level.what << ": the reader forgives it\n" << scenes().getLoadError().c_str();
        for (const Route& route : kRoutes) {
            SCOPED_TRACE(std::string(level.what) + ", saved to " + route.name);
            const std::string& slot = slots[route.name];
            const std::map<std::string, std::string> before = filesUnder(slot);
            const size_t logged = logText().size();
            const int saved = saveBy(*scenes().get(id), route, slot);
            if (saved == 0) {
                EXPECT_TRUE(level.loadsBack) << "a level that does not load back was saved";
                const int back = loadSlot(route, slot);
                EXPECT_GT(back, 0) << "the save answered 0 for a level that does not load: "
                                   << scenes().getLoadError().c_str();
                if (back > 0) scenes().close(back);
            } else {
                EXPECT_FALSE(level.loadsBack) << "the save answered " << saved << "\n" << logText();
                EXPECT_LT(saved, 0);
                EXPECT_NE(logText().find("was not saved to '", logged), std::string::npos) << "the refusal says why";
                EXPECT_EQ(filesUnder(slot), before) << "the refused save changed the slot";
            }
        }
        ASSERT_EQ(scenes().close(id), 0);
    }
}

}  // namespace
