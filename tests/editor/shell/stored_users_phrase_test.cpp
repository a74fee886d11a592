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

// What could not be searched around the open archive, as the line under a question says it: the
// encrypted archives of the game's tree, those farther off than any map found to use the block
// (another game's beside it, it may be), the folders the walk's bounds left unread, and the
// folder the climb ended below other people's folders at, with why.
TEST(UnsearchedArchivesNote, SaysWhichArchivesAreFartherOffAndWhichFoldersWereNotReached) {
    const std::string locked = ": they are encrypted under a key this archive does not hold, so they could not be searched";
    using Kestrova::ClimbEnd;
    const struct {
        const char* what;
        std::vector<const char*> near, farther;
        const char* notReachedUnder;
        std::string note;
        const char* notClimbedAbove = "";
        ClimbEnd climbEnd = ClimbEnd::Top;
    } cases[] = {
        {"nothing", {}, {}, "", ""},
        {"in the game's tree", {"../Levels/game.kdc"}, {}, "",
         "\nIt may still be used by the maps of the archive \"../Levels/game.kdc\"" + locked + "."},
        {"another game's beside",
         {},
         {"../../Other/levels.kdc", "../../Third/levels.kdc"},
         "",
         "\nIt may still be used by the maps of the archives \"../../Other/levels.kdc\" and "
         "\"../../Third/levels.kdc\", farther off, beyond \"..\" where no map found uses it" + locked + "."},
        {"both",
         {"../Levels/game.kdc"},
         {"../../Other/levels.kdc"},
         "",
         "\nIt may still be used by the maps of the archive \"../Levels/game.kdc\" and, farther off, beyond \"..\" "
         "where no map found uses it, of the archive \"../../Other/levels.kdc\"" + locked + "."},
        {"folders not reached", {}, {}, "../../..",
         "\nIt may still be used by the maps of the folders under \"../../..\" farther off than the search reaches."},
        {"an archive and folders not reached", {"game.kdc"}, {}, "..",
         "\nIt may still be used by the maps of the archive \"game.kdc\"" + locked +
             "; and by the maps of the folders under \"..\" farther off than the search reaches."},
        {"below another user's folder", {}, {}, "",
         "\nIt may still be used by the maps above \"..\", not searched as the folder over it belongs to another user.",
         "..", ClimbEnd::OtherOwner},
        {"below a sticky folder everyone writes in", {}, {}, "",
         "\nIt may still be used by the maps above \"../..\", not searched as everyone may put files in the folder "
         "over it.",
         "../..", ClimbEnd::SharedFolder},
        {"an archive, folders not reached and below a folder that could not be read", {"game.kdc"}, {}, "..",
         "\nIt may still be used by the maps of the archive \"game.kdc\"" + locked +
             "; and by the maps of the folders under \"..\" farther off than the search reaches"
             "; and by the maps above \"..\", not searched as the folder over it could not be read.",
         "..", ClimbEnd::Unreadable},
    };
    for (const auto& c : cases) {
        Kestrova::UnsearchedAround unsearched;
        unsearched.locked.assign(c.near.begin(), c.near.end());
        unsearched.lockedFarther.assign(c.farther.begin(), c.farther.end());
        unsearched.gameTop = "..";
        unsearched.notReachedUnder = c.notReachedUnder;
        unsearched.notClimbedAbove = c.notClimbedAbove;
        unsearched.climbEnd = c.climbEnd;
        EXPECT_EQ(std::string(unsearchedArchivesNote(unsearched).c_str()), c.note) << c.what;
    }
}

}  // namespace
