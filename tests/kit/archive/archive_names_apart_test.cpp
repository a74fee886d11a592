// Archives are named to the user by their file names; a game keeps copies of one archive in
// several folders (a backup beside the levels), which are then told apart by their folders.
#include <gtest/gtest.h>

#include "archive/archives_beside.h"

namespace {

using Kestrova::string;
using Kestrova::vector;

TEST(ArchiveNamesApart, EachIsItsFileNameUnlessAnotherFoldersArchiveSharesIt) {
    const struct {
        const char* what;
        std::vector<const char*> paths;
        std::vector<const char*> names;
    } cases[] = {
        {"names of their own", {"/g/Levels/game.kdc", "/g/Effects/fire.kdc"}, {"game.kdc", "fire.kdc"}},
        {"a copy in a folder beside",
         {"/g/Levels/game.kdc", "/g/Backup/game.kdc", "/g/Effects/fire.kdc"},
         {"Levels/game.kdc", "Backup/game.kdc", "fire.kdc"}},
        {"folders of one name too", {"/g/a/Levels/game.kdc", "/g/b/Levels/game.kdc"},
         {"a/Levels/game.kdc", "b/Levels/game.kdc"}},
        {"one under the other's folder", {"/g/game.kdc", "/g/old/game.kdc"}, {"g/game.kdc", "old/game.kdc"}},
        {"one file by two paths", {"/g/Levels/game.kdc", "/g/Effects/../Levels/game.kdc"}, {"game.kdc", "game.kdc"}},
        {"the open archive's own users, with no path", {"", "/g/Levels/game.kdc"}, {"", "game.kdc"}},
    };
    for (const auto& c : cases) {
        vector<string> paths;
        for (const char* path : c.paths) paths.push_back(path);
        const vector<string> named = Kestrova::archiveNamesApart(paths);
        std::vector<std::string> names(named.begin(), named.end());
        EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end())) << c.what;
    }
}

}  // namespace
