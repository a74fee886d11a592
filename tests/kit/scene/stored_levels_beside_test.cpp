// A map names another archive by a path relative to its own ("kdc://other.kdc/ember",
// "kdc://../Effects/other.kdc/ember", "kdc://Effects/other.kdc/ember"), so the levels that need a
// block of an archive live in it and in the archives of the folder tree around it: they are found
// there through the levels between, while files that are no archive this process can read, and
// the scratch archives trials leave beside, are passed over without a word.
// A map found beside is tried against the changed archive in a scratch archive standing in for
// it, which leaves both real files as they were. All of it holds alike for the archive opened by
// its file name from its own folder, where the addresses of the other folders' maps name it by
// another path. A judgement of many maps loads each where it is stored as it stands (no scratch
// archive), and a change is written once, into one scratch archive that stands in for the changed
// archive for every map tried.
#include <Kestrova/Particle.h>
#include <Kestrova/SceneObject.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "level_fixture.h"
#include "scene/stored_levels_needing.h"
#include "scene/stored_map_trial.h"

namespace {

using namespace Kestrova;

std::string placing(const std::string& effect) {
    return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
           "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n"
           "  <object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n   <properties>"
           "<property name=\"zovscn_particle\" value=\"" + effect + "\"/></properties>\n   <point/>\n  </object>\n"
           " </objectgroup>\n</map>\n";
}

class StoredLevelsBeside : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        dir = freshDir("folder");
        home = dir + "/Effects";
        otherId = create("other.kdc");
        ASSERT_GT(otherId, 0);
        effect(otherId, "ember");
    }
    void TearDown() override {
        for (const int id : open) Main::instance().archiveMgr().close(id);
        std::filesystem::remove_all(dir);
        LevelTest::TearDown();
    }
    // An archive at `file`, a path from the folder of other.kdc.
    int create(const std::string& file) {
        const std::string path = std::filesystem::path(home + "/" + file).lexically_normal().string();
        const int id = Main::instance().archiveMgr().create(path.c_str());
        if (id > 0) open.push_back(id);
        return id;
    }
    void close(int id) {
        open.erase(std::find(open.begin(), open.end(), id));
        Main::instance().archiveMgr().close(id);
    }
    static void effect(int archiveId, const char* name) {
        ParticleMgr& effects = Main::instance().particleMgr();
        const int emitter = effects.create(name, 10);
        ASSERT_GT(emitter, 0);
        ASSERT_TRUE(effects.get(emitter)->applyPreset(PEP_FIRE));
        ASSERT_EQ(effects.get(emitter)->save(archiveId, name), 0);
        effects.close(emitter);
    }
    static void put(int archiveId, const std::string& name, const char* type, const std::string& bytes,
                    eArchiveBlockStore store = ABS_RAW) {
        Archive::Block block;
        block.store = store;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_GE(Main::instance().archiveMgr().get(archiveId)->blockAdd(block), 0) << name;
    }
    Archive& other() { return *Main::instance().archiveMgr().get(otherId); }
    // Every file of the game's folders with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
            if (entry.is_regular_file()) found[entry.path().string()] = readWholeFile(entry.path().string());
        return found;
    }
    // Where the archive at `path` (relative to the current folder) lies, seen from the folder of
    // other.kdc.
    std::string fromHome(const char* path) const {
        return std::filesystem::absolute(path).lexically_normal().lexically_relative(home).generic_string();
    }
    // The levels that need the effect "ember" of `archive`, as "<archive from home>|<name>".
    std::set<std::string> needingEmber(Archive& archive) const {
        std::set<std::string> found;
        for (const StoredItemQuestion::User& user : storedLevelsNeeding(archive, "ember", "ZOV_PARTICLE"))
            found.insert(fromHome(user.archive.c_str()) + "|" + user.name.c_str());
        return found;
    }
    // other.kdc opened read-only with the key "pw" by its file name from its own folder, as a game
    // started there opens it, for `use`; the current folder is the test's again after.
    void byFileName(const std::function<void(Archive&)>& use) {
        const std::filesystem::path start = std::filesystem::current_path();
        std::filesystem::current_path(home);
        const int id = Main::instance().archiveMgr().load("other.kdc", AOM_READONLY, pw(), 2);
        EXPECT_GT(id, 0);
        if (id > 0) {
            use(*Main::instance().archiveMgr().get(id));
            Main::instance().archiveMgr().close(id);
        }
        std::filesystem::current_path(start);
    }
    static const uint8_t* pw() { return reinterpret_cast<const uint8_t*>("pw"); }
    static void encrypt(int archiveId, const char* key) {
        Archive& archive = *Main::instance().archiveMgr().get(archiveId);
        ASSERT_EQ(archive.setKey(reinterpret_cast<const uint8_t*>(key), unsigned(std::strlen(key))), 0);
        ASSERT_EQ(archive.encrypt(), 0);
    }

    // The game's folder, and the folder of other.kdc in it.
    std::string dir;
    std::string home;
    int otherId = 0;
    std::vector<int> open;
};

// Where a level stands (from the folder of other.kdc) and what it names; whether it needs the
// effect "ember" of other.kdc, which is open with the key "pw". Its archive is encrypted under
// `key` when one is given; its archive holds blocks encrypted under `blockKey` beside a plain
// index ("Set key"), the level itself among them when `sealed`.
struct Level {
    const char* archive;
    const char* name;
    std::string text;
    bool needs;
    const char* key = nullptr;
    const char* blockKey = nullptr;
    bool sealed = false;
};

TEST_F(StoredLevelsBeside, TheLevelsBesideThatReachABlockByItsAddressNeedIt) {
    const std::vector<Level> levels = {
        // By its address, as "Open external KDC..." stores it.
        {"game.kdc", "lvl.tmx", placing("kdc://other.kdc/ember"), true},
        // Through a template of its own archive that places it.
        {"game.kdc", "torch.tx",
         "<?xml version=\"1.0\"?>\n<template>\n <object name=\"torch\" type=\"ZovParticle\"><properties><property "
         "name=\"zovscn_particle\" value=\"kdc://other.kdc/ember\"/></properties><point/></object>\n</template>\n",
         true},
        {"game.kdc", "hall.tmx",
         "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
         "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n  <object id=\"1\" "
         "template=\"torch.tx\" x=\"8\" y=\"8\"/>\n </objectgroup>\n</map>\n",
         true},
        // A plain name is a block of the map's own archive.
        {"game.kdc", "own.tmx", placing("ember"), false},
        // An archive of that name in another folder.
        {"game.kdc", "far.tmx", placing("kdc://sub/other.kdc/ember"), false},
        // An archive another holder keeps open for writing is read all the same.
        {"writer.kdc", "door.tmx", placing("kdc://other.kdc/ember"), true},
        // A trial's scratch copy is nobody's level.
        {".other.kdc.map-trial-7.kdc", "copy.tmx", placing("kdc://other.kdc/ember"), false},
        // One whose key this process does not have.
        {"locked.kdc", "secret.tmx", placing("kdc://other.kdc/ember"), false, "another key"},
        // One encrypted under the key the open archive holds.
        {"../Levels/vault.kdc", "vault.tmx", placing("kdc://../Effects/other.kdc/ember"), true, "pw"},
        // A plain map beside a file stored encrypted under another key is read; one stored
        // encrypted is not.
        {"diary.kdc", "plain.tmx", placing("kdc://other.kdc/ember"), true, nullptr, "another key"},
        {"sealed.kdc", "sealed.tmx", placing("kdc://other.kdc/ember"), false, nullptr, "another key", true},
        // In a folder beside, and above and below, by the addresses "Open external KDC..." writes.
        {"../Levels/game.kdc", "cave.tmx", placing("kdc://../Effects/other.kdc/ember"), true},
        {"../top.kdc", "hill.tmx", placing("kdc://Effects/other.kdc/ember"), true},
        {"fx/deep/pit.kdc", "pit.tmx", placing("kdc://../../other.kdc/ember"), true},
        // An archive of that name in a folder beside.
        {"../Levels/game.kdc", "elsewhere.tmx", placing("kdc://../Fire/other.kdc/ember"), false},
        // A hidden folder is passed over; a folder however deep is not.
        {"../.backup/game.kdc", "old.tmx", placing("kdc://../Effects/other.kdc/ember"), false},
        {"../a/b/c/d/deep.kdc", "deep.tmx", placing("kdc://../../../../Effects/other.kdc/ember"), true},
    };
    ASSERT_EQ(other().setKey(pw(), 2), 0);
    std::map<std::string, int> archives;
    for (const Level& level : levels) {
        int& archive = archives[level.archive];
        if (archive == 0) archive = create(level.archive);
        ASSERT_GT(archive, 0) << level.archive;
        if (level.blockKey) {
            Archive& holder = *Main::instance().archiveMgr().get(archive);
            ASSERT_EQ(holder.setKey(reinterpret_cast<const uint8_t*>(level.blockKey), unsigned(std::strlen(level.blockKey))),
                      0);
            put(archive, "notes.txt", "ZOV_FILE", "kept secret", ABS_ENCRYPTED);
        }
        put(archive, level.name, "ZOV_XML", level.text, level.sealed ? ABS_ENCRYPTED : ABS_RAW);
    }
    for (const Level& level : levels) {
        if (level.key) {
            ASSERT_NO_FATAL_FAILURE(encrypt(archives[level.archive], level.key));
        }
    }
    for (const auto& [file, id] : archives)
        if (file != "writer.kdc") close(id);
    std::ofstream(home + "/notes.kdc") << "not an archive\n";
    const std::string logBefore = logText();

    const std::set<std::string> found = needingEmber(other());
    for (const Level& level : levels) {
        SCOPED_TRACE(std::string(level.archive) + " " + level.name);
        EXPECT_EQ(found.count(std::string(level.archive) + "|" + level.name), level.needs ? 1u : 0u);
    }
    // Each archive is named by its path from the folder of other.kdc, so two of one file name are
    // told apart.
    const std::map<std::string, std::string> archiveNames = {
        {"lvl.tmx", "game.kdc"}, {"cave.tmx", "../Levels/game.kdc"}, {"pit.tmx", "fx/deep/pit.kdc"}};
    for (const StoredItemQuestion::User& user : storedLevelsNeeding(other(), "ember", "ZOV_PARTICLE"))
        if (const auto named = archiveNames.find(user.name.c_str()); named != archiveNames.end()) {
            EXPECT_EQ(user.archiveName.c_str(), named->second) << user.name.c_str();
        }
    // The archives whose levels could not all be read for want of their key are said to be passed
    // over, for the kinds a level of another archive can need: not for a template, read from a
    // map's own archive only, nor for a sprite, which no level names.
    const struct {
        const char* name;
        const char* type;
        std::vector<std::string> passedOver;
    } asked[] = {
        {"ember", "ZOV_PARTICLE", {"locked.kdc", "sealed.kdc"}},
        {"tiles.tsx", "ZOV_XML", {"locked.kdc", "sealed.kdc"}},
        {"sheet.png", "ZOV_IMAGE", {"locked.kdc", "sealed.kdc"}},
        {"chest.tx", "ZOV_XML", {}},
        {"hero", "ZOV_SPRITE", {}},
    };
    for (const auto& question : asked) {
        SCOPED_TRACE(question.name);
        UnsearchedAround unsearched;
        storedLevelsNeeding(other(), question.name, question.type, Kestrova::string(), &unsearched);
        EXPECT_EQ(std::vector<std::string>(unsearched.locked.begin(), unsearched.locked.end()), question.passedOver);
        EXPECT_TRUE(unsearched.lockedFarther.empty());
    }
    byFileName([&](Archive& byName) { EXPECT_EQ(needingEmber(byName), found) << "opened by its file name"; });
    EXPECT_EQ(logText(), logBefore) << "a file beside was said to be wrong";
    EXPECT_NO_FATAL_FAILURE(put(archives["writer.kdc"], "later.tmx", "ZOV_XML", placing("ember")))
        << "the writer lost its archive";
}

// Effects kept farther from the levels than the folder above them: sorted by theme beside the
// levels, or below a game's top archive. Each row lays out a game's folders in the test's folder
// with an effects archive holding "ember" and the levels around it, placing it by the addresses
// "Open external KDC..." writes; the levels that need it are found, read back with the kit as a
// game loads them, and what could not be searched is said: an encrypted archive of the game's
// tree, one farther off than any level found to use it (another game's beside), and the folders
// a bound of the walk left unread.
struct LevelAround {
    const char* archive;
    const char* address;
    bool needs;
    const char* key = nullptr;
};

struct Reach {
    const char* what;
    const char* effects;
    std::vector<LevelAround> levels;
    std::vector<std::string> locked, lockedFarther;
    // Folders in a crowd under the effects' own folder, nearer than the levels, that the walk's
    // bounds let it read no further than.
    int crowd = 0;
    // The user's home folder, when the tree holds it.
    const char* home = nullptr;
    // Where a repository's record stands: a ".git/" folder, or a worktree's or submodule's
    // ".git" file.
    std::vector<std::string> repositories = {};
    // Folders everyone may write in, with the sticky bit or without it, and folders of another
    // user: set once the levels are stored.
    std::vector<std::string> everyoneWrites = {}, sticky = {}, anotherUsers = {};
    // Where the climb ended below a folder of another keeper, as the question names it, and why.
    std::string notClimbedAbove = "";
    ClimbEnd climbEnd = ClimbEnd::Top;
};

// HOME names another folder while it lives, and the one before again after.
class HomeAt {
public:
    explicit HomeAt(const std::string& folder) {
        if (const char* home = std::getenv("HOME")) previous = home;
        setenv("HOME", folder.c_str(), 1);
    }
    ~HomeAt() {
        if (previous) {
            setenv("HOME", previous->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    HomeAt(const HomeAt&) = delete;
    HomeAt& operator=(const HomeAt&) = delete;

private:
    std::optional<std::string> previous;
};

TEST_F(StoredLevelsBeside, EffectsAFolderFurtherAwayAreFoundAndWhatWasNotSearchedIsSaid) {
    const std::vector<Reach> reaches = {
        {"effects sorted by theme beside the levels",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Game/Levels/Backup/game.kdc", "kdc://../../Effects/deep/deep.kdc/ember", true}},
         {},
         {}},
        {"effects below a game's top archive",
         "Game/Assets/FX/far.kdc",
         {{"Game/top.kdc", "kdc://Assets/FX/far.kdc/ember", true},
          {"Game/Levels/game.kdc", "kdc://../Assets/FX/far.kdc/ember", true}},
         {},
         {}},
        {"the game's levels under another key, and another game's beside it",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Game/Levels/shipped.kdc", "kdc://../Effects/deep/deep.kdc/ember", false, "shipping key"},
          {"Other/levels.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", false, "another game's key"}},
         {"../../Levels/shipped.kdc"},
         {"../../../Other/levels.kdc"}},
        {"levels under another key, no level found to use it",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/shipped.kdc", "kdc://../Effects/deep/deep.kdc/ember", false, "shipping key"}},
         {},
         {"../../Levels/shipped.kdc"}},
        {"levels past the folders the walk reads",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", false}},
         {},
         {},
         1100},
        // Projects side by side, each its own tree up to a folder its user keeps: another
        // project's maps are no users of the game's effects, whatever they address, and its
        // encrypted archives go unmentioned.
        {"another project beside the game in a home",
         "Home/Game/Effects/deep/deep.kdc",
         {{"Home/Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Home/Other/levels.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", false, "another game's key"},
          {"Home/Other/uses.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", false}},
         {},
         {},
         0,
         "Home"},
        {"a home kept in a repository, with the game and another project in it",
         "Home/Game/Effects/deep/deep.kdc",
         {{"Home/Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Home/Other/uses.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", false}},
         {},
         {},
         0,
         "Home",
         {"Home/.git/"}},
        // A repository's top is no game's end (its effects may be one while its levels lie
        // beside them): projects side by side outside a home are read as one tree, whatever
        // repositories they are kept in, and their levels that address the game's are its users.
        {"the game's repository beside another project's, outside a home",
         "Work/Game/Effects/deep/deep.kdc",
         {{"Work/Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Work/Game/Levels/shipped.kdc", "kdc://../Effects/deep/deep.kdc/ember", false, "shipping key"},
          {"Work/Other/levels.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", false, "another game's key"},
          {"Work/Other/uses.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", true}},
         {"../../Levels/shipped.kdc", "../../../Other/levels.kdc"},
         {},
         0,
         nullptr,
         {"Work/Game/.git/", "Work/Other/.git/"}},
        {"a game's top archive in a worktree beside a project kept in no repository",
         "Work/Game/Assets/FX/far.kdc",
         {{"Work/Game/top.kdc", "kdc://Assets/FX/far.kdc/ember", true},
          {"Work/Other/uses.kdc", "kdc://../Game/Assets/FX/far.kdc/ember", true}},
         {},
         {},
         0,
         nullptr,
         {"Work/Game/.git"}},
        {"effects in a submodule of the game's repository",
         "Work/Game/Effects/deep/deep.kdc",
         {{"Work/Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Work/Other/uses.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", true}},
         {},
         {},
         0,
         nullptr,
         {"Work/Game/.git/", "Work/Game/Effects/.git"}},
        {"effects kept in a repository of their own, the game in none",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Game/Backup/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true}},
         {},
         {},
         0,
         nullptr,
         {"Game/Effects/.git/"}},
        // A folder of the user's own that everyone may write in, without the sticky bit, is a
        // habit of the user's, not a folder of other people's files.
        {"the game's folder open to everyone without the sticky bit",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true}},
         {},
         {},
         0,
         nullptr,
         {},
         {"Game"}},
        // Where the climb ends below other people's folders, the question says what it did not
        // search and why.
        {"a game in a sticky folder everyone writes in, beside another user's project",
         "Shared/Game/Effects/deep/deep.kdc",
         {{"Shared/Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", true},
          {"Shared/Other/uses.kdc", "kdc://../Game/Effects/deep/deep.kdc/ember", false}},
         {},
         {},
         0,
         nullptr,
         {},
         {},
         {"Shared"},
         {},
         "../..",
         ClimbEnd::SharedFolder},
        {"the game's folder given to another user",
         "Game/Effects/deep/deep.kdc",
         {{"Game/Levels/game.kdc", "kdc://../Effects/deep/deep.kdc/ember", false}},
         {},
         {},
         0,
         nullptr,
         {},
         {},
         {},
         {"Game"},
         "..",
         ClimbEnd::OtherOwner},
    };
    for (const Reach& reach : reaches) {
        SCOPED_TRACE(reach.what);
        const auto at = [&](const std::string& path) { return dir + "/" + path; };
        for (const std::string& record : reach.repositories) {
            std::filesystem::create_directories(std::filesystem::path(at(record)).parent_path());
            if (record.ends_with("/")) {
                std::filesystem::create_directories(at(record));
            } else {
                std::ofstream(at(record)) << "gitdir: elsewhere\n";
            }
        }
        std::optional<HomeAt> userHome;
        if (reach.home) {
            std::filesystem::create_directories(at(reach.home));
            userHome.emplace(at(reach.home));
        }
        const int effects = Main::instance().archiveMgr().create(at(reach.effects).c_str());
        ASSERT_GT(effects, 0);
        open.push_back(effects);
        effect(effects, "ember");
        for (const LevelAround& level : reach.levels) {
            const int archive = Main::instance().archiveMgr().create(at(level.archive).c_str());
            ASSERT_GT(archive, 0) << level.archive;
            open.push_back(archive);
            put(archive, "lvl.tmx", "ZOV_XML", placing(level.address));
            if (level.key) {
                ASSERT_NO_FATAL_FAILURE(encrypt(archive, level.key));
            }
            close(archive);
        }
        using std::filesystem::perms;
        for (const std::string& folder : reach.everyoneWrites)
            std::filesystem::permissions(at(folder), perms::all);
        for (const std::string& folder : reach.sticky)
            std::filesystem::permissions(at(folder), perms::all | perms::sticky_bit);
        for (const std::string& folder : reach.anotherUsers)
            ASSERT_EQ(chown(at(folder).c_str(), geteuid() + 4242, getegid()), 0)
                << "only a superuser can give a folder to another user: " << std::strerror(errno);
        const std::string ownFolder = std::filesystem::path(at(reach.effects)).parent_path().string();
        for (int i = 0; i < reach.crowd; ++i)
            std::filesystem::create_directories(ownFolder + "/crowd/f" + std::to_string(10000 + i));

        UnsearchedAround unsearched;
        const vector<StoredItemQuestion::User> found =
            storedLevelsNeeding(*Main::instance().archiveMgr().get(effects), "ember", "ZOV_PARTICLE", Kestrova::string(),
                                &unsearched);
        for (const LevelAround& level : reach.levels) {
            SCOPED_TRACE(level.archive);
            const bool named = std::any_of(found.begin(), found.end(), [&](const StoredItemQuestion::User& user) {
                return std::filesystem::equivalent(user.archive.c_str(), at(level.archive));
            });
            EXPECT_EQ(named, level.needs);
            if (level.key) continue;
            // The level places the effects' archive itself, as a game loads it.
            SceneMgr& scenes = Main::instance().sceneMgr();
            const int map = scenes.load(at(level.archive).c_str(), "lvl.tmx", nullptr);
            ASSERT_GT(map, 0) << scenes.getLoadError().c_str();
            SceneObject* torch = scenes.get(map)->accessLayerObject(1)->findFirstByName("torch");
            EXPECT_TRUE(torch && torch->getParticleEmitter()) << "the address does not reach the effect";
            scenes.close(map);
        }
        EXPECT_EQ(std::vector<std::string>(unsearched.locked.begin(), unsearched.locked.end()), reach.locked);
        EXPECT_EQ(std::vector<std::string>(unsearched.lockedFarther.begin(), unsearched.lockedFarther.end()),
                  reach.lockedFarther);
        // The walk's top lies above the game's folder, in the test's own.
        if (reach.crowd > 0) {
            EXPECT_TRUE(std::string(unsearched.notReachedUnder.c_str()).starts_with("../../../..")) <<
                unsearched.notReachedUnder.c_str();
        } else {
            EXPECT_EQ(unsearched.notReachedUnder, "") << "a walk that read everything says it did not";
        }
        EXPECT_EQ(std::string(unsearched.notClimbedAbove.c_str()), reach.notClimbedAbove);
        EXPECT_EQ(unsearched.climbEnd, reach.climbEnd);
        close(effects);
        for (const char* top : {"Game", "Other", "Home", "Work", "Shared"}) std::filesystem::remove_all(dir + "/" + top);
    }
}

// What the change writes into the scratch archive standing in for other.kdc: an effect record cut
// short, which no map loads with, or another whole effect.
struct Change {
    const char* what;
    bool loads;
};

// Where the map beside stands (from the folder of other.kdc, which is open with the key "pw"),
// how it names other.kdc, and the key its archive is encrypted under.
struct MapBeside {
    const char* archive;
    const char* address;
    const char* key;
};

TEST_F(StoredLevelsBeside, AMapBesideIsTriedWithTheChangeLeavingBothFilesAsTheyWere) {
    ASSERT_EQ(other().setKey(pw(), 2), 0);
    for (const MapBeside& beside : {MapBeside{"game.kdc", "kdc://other.kdc/ember", nullptr},
                                    MapBeside{"../Levels/vault.kdc", "kdc://../Effects/other.kdc/ember", "pw"}}) {
        SCOPED_TRACE(beside.archive);
        const int game = create(beside.archive);
        ASSERT_GT(game, 0);
        put(game, "lvl.tmx", "ZOV_XML", placing(beside.address));
        if (beside.key) {
            ASSERT_NO_FATAL_FAILURE(encrypt(game, beside.key));
        }
        const StoredItemQuestion::User map{
            "map", "lvl.tmx", Main::instance().archiveMgr().get(game)->getName()};
        close(game);
        const std::map<std::string, std::string> before = files();
        for (const Change& change : {Change{"a record cut short", false}, Change{"another whole effect", true}}) {
            SCOPED_TRACE(change.what);
            const auto tried = [&](Archive& from) {
                string refusal;
                const int result = tryStoredMapWith(from, map, [&](int scratchId) {
                    if (change.loads) {
                        effect(scratchId, "ember");
                    } else {
                        put(scratchId, "ember", "ZOV_PARTICLE", "cut");
                    }
                    return 0;
                }, refusal);
                if (change.loads) {
                    EXPECT_EQ(result, 0) << refusal.c_str();
                } else {
                    EXPECT_LT(result, 0);
                    EXPECT_NE(refusal.find("ember"), string::npos) << refusal.c_str();
                    EXPECT_EQ(refusal.find("map-trial"), string::npos) << "the reason names a scratch archive: "
                                                                        << refusal.c_str();
                }
                EXPECT_TRUE(files() == before) << "a real file was written, or a scratch file left";
            };
            tried(other());
            byFileName(tried);
        }
    }
}

// Many maps of other.kdc place "ember" by its plain name, and a backup copy of other.kdc's maps
// in each of ten archives beside it names it by address, as the kit's writer does: a judgement
// loads each map once (twice where the change breaks it, then as it stands too), makes no
// scratch archive for what it loads as it stands, and at most one for a change, whatever the
// number of maps and archives beside.
struct Judgement {
    const char* what;
    // Empty: the maps as they stand; otherwise what the change writes over "ember".
    std::function<void(int scratchId)> change;
    StoredMapVerdict::Kind kind;
    unsigned loadsPerMap;
    unsigned scratchArchives;
};

TEST_F(StoredLevelsBeside, AJudgementOfManyMapsLoadsEachOnceAndCopiesNoArchivePerMap) {
    constexpr int MAPS = 12;
    constexpr int COPIES = 10;
    // Appended, not prefixed: GCC 12 warns of a prefix to a number's string.
    const auto named = [](std::string stem, int number, const char* extension) {
        return stem.append(std::to_string(number)).append(extension);
    };
    for (int i = 0; i < MAPS; ++i) put(otherId, named("m", i, ".tmx"), "ZOV_XML", placing("ember"));
    for (int c = 0; c < COPIES; ++c) {
        const int copy = create(named("backup", c, ".kdc"));
        ASSERT_GT(copy, 0);
        for (int i = 0; i < MAPS; ++i) put(copy, named("m", i, ".tmx"), "ZOV_XML", placing("kdc://other.kdc/ember"));
        close(copy);
    }
    const vector<StoredItemQuestion::User> maps = storedLevelsNeeding(other(), "ember", "ZOV_PARTICLE");
    ASSERT_EQ(maps.size(), size_t(MAPS * (COPIES + 1)));
    const std::map<std::string, std::string> before = files();
    const std::vector<Judgement> judgements = {
        {"as they stand", nullptr, StoredMapVerdict::LOADS, 1, 0},
        {"with another whole effect", [](int scratchId) { effect(scratchId, "ember"); }, StoredMapVerdict::LOADS, 1,
         1},
        {"with a record cut short", [](int scratchId) { put(scratchId, "ember", "ZOV_PARTICLE", "cut"); },
         StoredMapVerdict::BREAKS, 2, 1},
    };
    for (const Judgement& judgement : judgements) {
        SCOPED_TRACE(judgement.what);
        const unsigned loads = storedMapTrialCount(), scratches = scratchArchivesMadeCount();
        const vector<StoredMapVerdict> verdicts =
            judgement.change ? judgeStoredMapsChange(other(), maps, [&](int scratchId) {
                judgement.change(scratchId);
                return 0;
            })
                             : judgeStoredMapsAsTheyStand(other(), maps);
        ASSERT_EQ(verdicts.size(), maps.size());
        for (size_t i = 0; i < maps.size(); ++i)
            EXPECT_EQ(verdicts[i].kind, judgement.kind) << maps[i].archive.c_str() << " " << maps[i].name.c_str() << ": "
                                                        << verdicts[i].reason.c_str();
        EXPECT_EQ(storedMapTrialCount() - loads, judgement.loadsPerMap * maps.size());
        EXPECT_EQ(scratchArchivesMadeCount() - scratches, judgement.scratchArchives);
        EXPECT_TRUE(files() == before) << "a real file was written, or a scratch file left";
    }
}

}  // namespace
