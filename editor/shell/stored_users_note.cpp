// Naming the stored items that use a block, for the questions of the deletes.
#include "shell/stored_users_note.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archives_beside.h"

using namespace Kestrova;

namespace {

constexpr size_t NAMED_AT_MOST = 8;

}  // namespace

string storedUsersPhrase(const vector<StoredItemQuestion::User>& users) {
    string list;
    const size_t shown = users.size() > NAMED_AT_MOST ? NAMED_AT_MOST - 1 : users.size();
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) list += i + 1 == users.size() ? " and " : ", ";
        list += "the " + users[i].kind + " \"" + users[i].name + "\"";
        if (!users[i].archive.empty()) list += " of the archive \"" + archiveFileName(users[i].archive) + "\"";
    }
    if (shown < users.size()) {
        string more;
        Main::instance().tool().intToStrDec(static_cast<int>(users.size() - shown), more);
        list += " and " + more + " more";
    }
    return list;
}

string storedUsersList(int archiveId, const string& blockName, const char* blockType, const string& exceptName) {
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    if (!archive) return string();
    vector<StoredItemQuestion::User> named;
    for (const StoredItemQuestion::User& user : storedItemsUsing(*archive, blockName, blockType))
        if (user.name != exceptName) named.push_back(user);
    return storedUsersPhrase(named);
}

string withStoredUsers(const string& question, int archiveId, const string& blockName, const char* blockType) {
    const string users = storedUsersList(archiveId, blockName, blockType);
    return users.empty() ? question : question + "\nIt is used by " + users + ", which will lose it.";
}
