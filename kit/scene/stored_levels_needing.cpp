// The stored levels a block of their archive is needed by, through the levels between, in that
// archive and the archives beside it.
#include "scene/stored_levels_needing.h"

#include "archive/archives_beside.h"
#include "scene/scene_document_users.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr char kDocumentType[] = "ZOV_XML";

bool isLevel(const StoredItemQuestion::User& user) {
    return user.kind == "map" || user.kind == "tile set" || user.kind == "template";
}

// How many folders a path from an archive's folder climbs before it goes down: 2 for "../../x.kdc".
int foldersUp(const string& path) {
    int up = 0;
    while (path.size() >= size_t(up + 1) * 3 && path.compare(size_t(up) * 3, 3, "../") == 0) ++up;
    return up;
}

// The folder `up` folders above an archive's own, as a path from there: "." or "../..".
string folderAbove(int up) {
    if (up <= 0) return ".";
    string path = "..";
    for (int i = 1; i < up; ++i) path += "/..";
    return path;
}

}  // namespace

vector<StoredItemQuestion::User> storedLevelsNeeding(Archive& archive, const string& blockName, const char* blockType,
                                                     const string& exceptName, UnsearchedAround* unsearched) {
    vector<StoredItemQuestion::User> levels;
    if (unsearched) *unsearched = UnsearchedAround();
    // No archive around needs opening for a kind no level names.
    if (!levelsCanName(blockType)) return levels;
    const ArchivesBeside beside(archive);
    const string& ownPath = archive.getName();
    // Each archive around by its path from this one's folder: a backup of this one in the folder
    // beside has its file name, and only the path tells it from this one.
    const auto nameOf = [&](const string& path) { return archivePathFrom(path, ownPath); };
    // The levels of every archive here that use the block `name` of the archive at `path` (this
    // one when empty).
    const auto addUsersOf = [&](const string& name, const char* type, const string& path) {
        const auto add = [&](Archive& reader) {
            const bool own = &reader == &archive;
            for (StoredItemQuestion::User& user : storedItemsUsing(reader, name, type, path.empty() ? ownPath : path)) {
                user.archive = own ? string() : reader.getName();
                if (!own) user.archiveName = nameOf(user.archive);
                if (!isLevel(user) || (own && user.name == exceptName) || isListed(levels, user)) continue;
                levels.push_back(user);
            }
        };
        add(archive);
        for (Archive* other : beside.archives()) add(*other);
    };
    addUsersOf(blockName, blockType, string());
    // A level needs the documents it names: those that name a level found need the block too.
    // No level reaches a block through a map, so a map found asks no further: a template's root
    // is a template, and a map read as a tile set gives it no picture or tile set of its own.
    // That keeps the search at one reading of the archives per tile set or template found, not
    // one per map.
    for (size_t i = 0; i < levels.size(); ++i) {
        const StoredItemQuestion::User level = levels[i];
        if (level.kind != "map") addUsersOf(level.name, kDocumentType, level.archive);
    }
    if (unsearched && levelsBesideCanNeed(blockType, blockName)) {
        // The game's tree reaches as high as the levels found beside climb to reach this archive.
        int gameTop = 1;
        for (const StoredItemQuestion::User& level : levels)
            if (!level.archive.empty()) gameTop = std::max(gameTop, foldersUp(level.archiveName));
        unsearched->gameTop = folderAbove(gameTop);
        for (const string& path : beside.lockedOut()) {
            const string name = nameOf(path);
            (foldersUp(name) > gameTop ? unsearched->lockedFarther : unsearched->locked).push_back(name);
        }
        if (beside.cutShort()) unsearched->notReachedUnder = folderAbove(beside.topHeight());
        if (beside.climbEnd() != ClimbEnd::Top) {
            unsearched->notClimbedAbove = folderAbove(beside.topHeight());
            unsearched->climbEnd = beside.climbEnd();
        }
    }
    return levels;
}

}  // namespace Kestrova
