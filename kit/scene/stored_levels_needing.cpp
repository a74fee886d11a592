// The stored levels a block of their archive is needed by, through the levels between.
#include "scene/stored_levels_needing.h"

namespace Kestrova {

namespace {

constexpr char kDocumentType[] = "ZOV_XML";

bool isLevel(const StoredItemQuestion::User& user) {
    return user.kind == "map" || user.kind == "tile set" || user.kind == "template";
}

bool listed(const vector<StoredItemQuestion::User>& users, const string& name) {
    for (const StoredItemQuestion::User& user : users)
        if (user.name == name) return true;
    return false;
}

}  // namespace

vector<StoredItemQuestion::User> storedLevelsNeeding(Archive& archive, const string& blockName, const char* blockType,
                                                     const string& exceptName) {
    vector<StoredItemQuestion::User> levels;
    const auto addUsersOf = [&](const string& name, const char* type) {
        for (const StoredItemQuestion::User& user : storedItemsUsing(archive, name, type))
            if (isLevel(user) && user.name != exceptName && !listed(levels, user.name)) levels.push_back(user);
    };
    addUsersOf(blockName, blockType);
    // A level needs the documents it names: those that name a level found need the block too.
    for (size_t i = 0; i < levels.size(); ++i) {
        const string level = levels[i].name;
        addUsersOf(level, kDocumentType);
    }
    return levels;
}

}  // namespace Kestrova
