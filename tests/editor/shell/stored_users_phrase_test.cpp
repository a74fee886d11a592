// How a box names the stored items that use a block: the open archive's own first, so that none
// reads as belonging to the archive named after the one before it, and another archive's by its
// path from the open archive's folder.
#include <gtest/gtest.h>

#include "shell/stored_users_note.h"

namespace {

using User = Kestrova::StoredItemQuestion::User;

TEST(StoredUsersPhrase, NamesTheOpenArchivesOwnFirstAndTheOthersWithTheirArchive) {
    const struct {
        const char* what;
        std::vector<User> users;
        const char* phrase;
    } cases[] = {
        {"its own", {{"map", "a.tmx"}, {"tile set", "t.tsx"}}, "the map \"a.tmx\" and the tile set \"t.tsx\""},
        {"found after one of another archive",
         {{"tile set", "t.tsx"}, {"map", "old.tmx", "/g/Backup/game.kdc", "../Backup/game.kdc"}, {"map", "level1.tmx"}},
         "the tile set \"t.tsx\", the map \"level1.tmx\" and the map \"old.tmx\" of the archive \"../Backup/game.kdc\""},
        {"an archive given without its path from here",
         {{"map", "lvl.tmx", "/g/Levels/game.kdc"}},
         "the map \"lvl.tmx\" of the archive \"game.kdc\""},
    };
    for (const auto& c : cases) {
        const Kestrova::vector<User> users(c.users.begin(), c.users.end());
        EXPECT_EQ(std::string(storedUsersPhrase(users).c_str()), c.phrase) << c.what;
    }
}

}  // namespace
