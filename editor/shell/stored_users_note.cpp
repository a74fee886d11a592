// Naming the stored items that use a block, for the questions of the deletes.
#include "shell/stored_users_note.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archives_beside.h"

#include <algorithm>

using namespace Kestrova;

namespace {

// Limits the parts of a list, not the names: a closing count of the rest takes up one of the
// eight.
constexpr size_t NAMED_AT_MOST = 8;

// The names `nameAt(0..count-1)` as "a, b and c": at most eight, then how many more.
template <class NameAt>
string namedAtMost(size_t count, const NameAt& nameAt) {
    string list;
    // Eight items are all named, but nine give seven names and "2 more", so the count that closes
    // a shortened list is at least 2.
    const size_t shown = count > NAMED_AT_MOST ? NAMED_AT_MOST - 1 : count;
    for (size_t i = 0; i < shown; ++i) {
        // The test is against count, not shown, so a shortened list gets only commas here and its
        // single "and" comes before the number of the rest.
        if (i > 0) list += i + 1 == count ? " and " : ", ";
        list += nameAt(i);
    }
    if (shown < count) {
        string more;
        Main::instance().tool().intToStrDec(static_cast<int>(count - shown), more);
        list += " and " + more + " more";
    }
    return list;
}

// Why the search climbed no higher than a folder, said of the folder over it.
const char* climbEndReason(ClimbEnd end) {
    // Unreadable and Top break out to the general reason after the switch, so a phrase comes back
    // whatever the value.
    switch (end) {
        case ClimbEnd::OtherOwner:
            return "the folder over it belongs to another user";
        case ClimbEnd::SharedFolder:
            return "everyone may put files in the folder over it";
        case ClimbEnd::Unreadable:
        case ClimbEnd::Top:
            break;
    }
    return "the folder over it could not be read";
}

}  // namespace

string storedUsersPhrase(const vector<StoredItemQuestion::User>& found) {
    // The open archive's own first, so that none reads as another archive's.
    vector<StoredItemQuestion::User> users = found;
    // Stable, so that within the open archive's users and within the others the order of the
    // search is kept. The sort works on a copy because found is const.
    std::stable_partition(users.begin(), users.end(),
                          [](const StoredItemQuestion::User& user) { return user.archive.empty(); });
    return namedAtMost(users.size(), [&](size_t i) {
        const StoredItemQuestion::User& named = users[i];
        string user = "the " + named.kind + " \"" + named.name + "\"";
        if (!named.archive.empty())
            user += " of the archive \"" +
                    (named.archiveName.empty() ? archiveFileName(named.archive) : named.archiveName) + "\"";
        return user;
    });
}

string unsearchedArchivesPhrase(const UnsearchedAround& unsearched) {
    const auto quoted = [](const vector<string>& names) {
        return string(names.size() == 1 ? "the archive " : "the archives ") +
               namedAtMost(names.size(), [&](size_t i) { return "\"" + names[i] + "\""; });
    };
    // Worded to fit in the middle of a sentence, as both branches for lockedFarther put it between
    // commas or before a colon.
    const string farther = "farther off, beyond \"" + unsearched.gameTop + "\" where no map found uses it";
    string phrase;
    if (!unsearched.locked.empty()) phrase = "the maps of " + quoted(unsearched.locked);
    if (!unsearched.lockedFarther.empty())
        phrase += phrase.empty() ? "the maps of " + quoted(unsearched.lockedFarther) + ", " + farther
                                 : " and, " + farther + ", of " + quoted(unsearched.lockedFarther);
    // Added once after both groups of locked archives, since the reason holds for either.
    if (!phrase.empty()) phrase += ": they are encrypted under a key this archive does not hold, so they could not be searched";
    // The parts follow on from "may still be used by" in unsearchedArchivesNote, hence the "and
    // by" when something precedes. The string() makes this a string concatenation; two bare
    // literals could not be added.
    if (!unsearched.notReachedUnder.empty())
        phrase += (phrase.empty() ? "" : "; and by ") + string("the maps of the folders under \"") +
                  unsearched.notReachedUnder + "\" farther off than the search reaches";
    if (!unsearched.notClimbedAbove.empty())
        phrase += (phrase.empty() ? "" : "; and by ") + string("the maps above \"") + unsearched.notClimbedAbove +
                  "\", not searched as " + climbEndReason(unsearched.climbEnd);
    return phrase;
}

string unsearchedArchivesNote(const UnsearchedAround& unsearched, const char* subject) {
    // Without this return, a search that missed nothing would still yield a sentence with no
    // object.
    if (unsearched.empty()) return string();
    // The leading line break lets callers append the note straight to a question or to another
    // note.
    string note(1, '\n');
    note += subject;
    note += " may still be used by ";
    note += unsearchedArchivesPhrase(unsearched);
    note += '.';
    return note;
}

string storedUsersList(int archiveId, const string& blockName, const char* blockType, const string& exceptName) {
    // An id of 0 or below is never looked up.
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    if (!archive) return string();
    vector<StoredItemQuestion::User> named;
    for (const StoredItemQuestion::User& user : storedItemsUsing(*archive, blockName, blockType))
        if (user.name != exceptName) named.push_back(user);
    return storedUsersPhrase(named);
}

string withStoredUsers(const string& question, int archiveId, const string& blockName, const char* blockType) {
    const string users = storedUsersList(archiveId, blockName, blockType);
    // An empty list, whether from no users or from an archive that is not open, leaves the
    // question unchanged.
    return users.empty() ? question : question + "\nIt is used by " + users + ", which will lose it.";
}
