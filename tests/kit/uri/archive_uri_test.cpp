// Splitting of "kdc://" addresses and resolution of their archive path against the referring file.
#include "core/uri/archive_uri.h"

#include "core/uri/archive_stand_in.h"

#include <Kestrova/Main.h>
#include <gtest/gtest.h>

using Kestrova::string;

namespace {

// Tests how an archive address is split into an archive path and an entry name, how that path is
// resolved against the file that refers to it, and how dot segments collapse. A table of addresses
// goes row by row through parseArchiveUri, which answers a code and fills three outputs. A second
// test keeps an ArchiveStandIn alive for a block and compares the same address inside and after
// it. The paths are plain text here; the tests create no archives.
struct UriCase {
    const char* uri;
    const char* base;
    int result;
    const char* archivePath;
    const char* entry;
    bool sameFile;
};

// Refused rows expect both strings empty and sameFile false. Surplus ".." segments depend on the
// base. From "levels/scene.tmx", "../../../t.kdc" uses one ".." to leave "levels" and keeps the
// other two, giving "../../t.kdc". From "C:/games/scene.tmx" the root stops them, giving
// "C:/tiles.kdc". When the address leads back to the base itself, the path comes out as the base
// spells it, backslashes included.
const UriCase kUriCases[] = {
    // Not an archive address, or not one that can be split.
    {"KDC://a.kdc/x", "", -432, "", "", false},
    {"kdc:/", "", -432, "", "", false},
    {"file://a.kdc/x", "", -432, "", "", false},
    {"kdc://a.kd", "", -431, "", "", false},
    {"kdc://maps/world/level1", "", -431, "", "", false},
    {"kdc://a.kdcx/y", "", -431, "", "", false},
    {"kdc://a.kdc/", "", -430, "", "", false},
    {"kdc://.kdc/", "", -430, "", "", false},
    {"kdc://c:/maps/a.kdc/x", "", -429, "", "", false},
    {"kdc:///srv/a.kdc/x", "", -429, "", "", false},
    {"kdc://\\srv\\a.kdc/x", "levels/scene.tmx", -429, "", "", false},
    // Split as given: the extension in any case, the resource name untouched.
    {"kdc://A.KDC/x", "", 0, "A.KDC", "x", false},
    {"kdc://.kdc/x", "", 0, ".kdc", "x", false},
    {"kdc://maps/world.kdc/level1", "", 0, "maps/world.kdc", "level1", false},
    {"kdc://maps\\world.Kdc/sub/Dir/Name.png", "", 0, "maps/world.Kdc", "sub/Dir/Name.png", false},
    {"kdc://a/./b/../c.kdc/x", "", 0, "a/c.kdc", "x", false},
    {"kdc://../../x.kdc/y", "", 0, "../../x.kdc", "y", false},
    // Relative to the referring file's directory.
    {"kdc://world.kdc/intro", "levels/world.kdc", 0, "levels/world.kdc", "intro", true},
    {"kdc://world.kdc/intro", "levels\\world.kdc", 0, "levels\\world.kdc", "intro", true},
    {"kdc://World.kdc/intro", "levels/world.kdc", 0, "levels/World.kdc", "intro", false},
    {"kdc://../shared/tiles.kdc/grass", "levels/scene.tmx", 0, "shared/tiles.kdc", "grass", false},
    {"kdc://../../../t.kdc/g", "levels/scene.tmx", 0, "../../t.kdc", "g", false},
    {"kdc://tiles.kdc/grass", "scene.tmx", 0, "tiles.kdc", "grass", false},
    {"kdc://tiles.kdc/grass", "C:\\games\\maps\\scene.tmx", 0, "C:/games/maps/tiles.kdc", "grass", false},
    {"kdc://../../../tiles.kdc/g", "C:/games/scene.tmx", 0, "C:/tiles.kdc", "g", false},
    // Absolute base paths keep their root.
    {"kdc://tiles.kdc/grass", "/home/ana/maps/scene.tmx", 0, "/home/ana/maps/tiles.kdc", "grass", false},
    {"kdc://../shared/t.kdc/g", "/home/ana/maps/scene.tmx", 0, "/home/ana/shared/t.kdc", "g", false},
    {"kdc://../../../../../t.kdc/g", "/home/ana/scene.tmx", 0, "/t.kdc", "g", false},
    {"kdc://t.kdc/g", "/scene.tmx", 0, "/t.kdc", "g", false},
    {"kdc://sub/t.kdc/g", "//server/share/scene.tmx", 0, "//server/share/sub/t.kdc", "g", false},
    {"kdc://scene.kdc/g", "/data/scene.kdc", 0, "/data/scene.kdc", "g", true},
};

// The path helpers come from the kit's tool box.
class ArchiveUri : public testing::Test {
protected:
    // Ends the kit after each test, so an instance brought up for the path helpers does not carry
    // over into the next one.
    void TearDown() override { Kestrova::Main::terminate(); }
};

}  // namespace

TEST_F(ArchiveUri, SplitsAndResolvesAddresses) {
    for (const UriCase& c : kUriCases) {
        SCOPED_TRACE(string(c.uri) + " from '" + c.base + "'");
        // The outputs start with values that no row expects from a refusal. A parse that returned
        // its error code but left them untouched would fail here, since refused rows want empty
        // strings and false.
        string archivePath = "stale", entry = "stale";
        bool sameFile = true;
        EXPECT_EQ(Kestrova::parseArchiveUri(c.uri, c.base, archivePath, entry, &sameFile), c.result);
        EXPECT_EQ(archivePath, c.archivePath);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(sameFile, c.sameFile);
    }
}

// A trial's scratch archive copies a map that names its own archive by its file name: while the
// scratch archive stands in, that name leads to it; other archives and later addresses are as
// they were.
TEST_F(ArchiveUri, AStandInAnswersForTheArchiveItCopiesWhileItLives) {
    const string scratch = "/data/.game.kdc.map-trial-0.kdc";
    string archivePath, entry;
    bool sameFile = false;
    {
        const Kestrova::ArchiveStandIn standIn("/data/maps/../game.kdc", scratch);
        EXPECT_EQ(Kestrova::parseArchiveUri("kdc://game.kdc/tiles.tsx", scratch, archivePath, entry, &sameFile), 0);
        EXPECT_EQ(archivePath, scratch);
        EXPECT_EQ(entry, "tiles.tsx");
        // The scratch path is both the base and the answer, so the address counts as pointing into
        // the referring file.
        EXPECT_TRUE(sameFile);
        EXPECT_EQ(Kestrova::parseArchiveUri("kdc://other.kdc/x", scratch, archivePath, entry, &sameFile), 0);
        EXPECT_EQ(archivePath, "/data/other.kdc");
        EXPECT_FALSE(sameFile);
    }
    EXPECT_EQ(Kestrova::parseArchiveUri("kdc://game.kdc/tiles.tsx", scratch, archivePath, entry, &sameFile), 0);
    EXPECT_EQ(archivePath, "/data/game.kdc");
    EXPECT_FALSE(sameFile);
}

TEST_F(ArchiveUri, RecognisesTheSchemeOnly) {
    EXPECT_TRUE(Kestrova::isArchiveUri("kdc://"));
    EXPECT_TRUE(Kestrova::isArchiveUri("kdc://a.kdc/x"));
    EXPECT_FALSE(Kestrova::isArchiveUri("kdc:/"));
    EXPECT_FALSE(Kestrova::isArchiveUri("Kdc://a.kdc/x"));
    EXPECT_FALSE(Kestrova::isArchiveUri(""));
}

TEST_F(ArchiveUri, CollapsesDotSegments) {
    // In "../x/../../y" the first ".." has nothing to remove and stays, the second removes "x",
    // and the third stays too, giving "../../y". Behind a root such as "/" or "C:/" the surplus
    // ones are dropped instead. The double slash of "//srv/share" survives, while the one inside
    // "a//b/" does not.
    const std::pair<const char*, const char*> cases[] = {
        {"a/./b/../c", "a/c"},
        {"../x/../../y", "../../y"},
        {"C:\\games\\maps\\..\\data.kdc", "C:/games/data.kdc"},
        {"./././.", ""},
        {"a/..", ""},
        {"a//b/", "a/b"},
        {"/a/b/../../..", "/"},
        {"/a/./b", "/a/b"},
        {"/../x", "/x"},
        {"//srv/share/a/../b", "//srv/share/b"},
        {"C:/../x", "C:/x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Kestrova::collapsePath(in), out) << in;
}
