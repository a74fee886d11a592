// Archives around the open one are named to the user by their path from its folder, as a map
// there addresses them: a backup of the open archive in a folder beside is told from it, and an
// archive's name stays the same whatever else lies around.
#include <gtest/gtest.h>

#include "archive/archives_beside.h"

namespace {

TEST(ArchivePathFrom, IsThePathFromTheOpenArchivesFolder) {
    const struct {
        const char* path;
        const char* from;
        const char* named;
    } cases[] = {
        {"/g/Effects/other.kdc", "/g/Effects/fire.kdc", "other.kdc"},
        {"/g/Levels/game.kdc", "/g/Effects/fire.kdc", "../Levels/game.kdc"},
        {"/g/Backup/game.kdc", "/g/Levels/game.kdc", "../Backup/game.kdc"},
        {"/g/Levels/old/game.kdc", "/g/Effects/fire.kdc", "../Levels/old/game.kdc"},
        {"/g/Levels/art/pics.kdc", "/g/Levels/game.kdc", "art/pics.kdc"},
        {"/g/top.kdc", "/g/Effects/fire.kdc", "../top.kdc"},
        {"/g/Effects/../Levels/game.kdc", "/g/Effects/fire.kdc", "../Levels/game.kdc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(Kestrova::archivePathFrom(c.path, c.from).c_str()), c.named) << c.path;
}

}  // namespace
