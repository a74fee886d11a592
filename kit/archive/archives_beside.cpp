// Opening the archives of the folder tree around an archive, for the stored items that use its
// blocks.
#include "archive/archives_beside.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_filesystem.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

#include "archive/archive_pimpl.h"
#include "archive/scratch_files.h"
#include "archive/secure_wipe.h"
#include "core/platform/folder_keeper.h"
#include "core/platform/home_folder.h"
#include "core/platform/paths.h"
#include "core/uri/archive_uri.h"

namespace Kestrova {

namespace {

// What ArchivesBeside reads at most.
constexpr unsigned kMostFolders = 1024;
constexpr unsigned kMostNames = 20000;
constexpr unsigned kMostArchives = 256;
// The blocks stored items are kept in.
constexpr char kDocumentType[] = "ZOV_XML";

bool endsWith(const string& text, const char* suffix) {
    const string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Trials, growth and defragmentation write their scratch archives beside the archive, each a
// copy of some of its items, which are no users of their own.
bool isScratchFile(const string& lowerName) {
    return lowerName.empty() || lowerName[0] == '.' || endsWith(lowerName, kGrowthScratchSuffix) ||
           endsWith(lowerName, kDefragScratchSuffix);
}

string inFolder(const string& folder, const string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool isRoot(const string& path) {
    return path == "/" || path == "//" || (path.size() == 3 && path[1] == ':' && path[2] == '/');
}

// One folder's archive files and the folders in it, each in the order of their names; cut short
// when the names to read ran out before its end.
struct FolderContents {
    vector<string> archives;
    vector<string> folders;
    bool cutShort = false;
};

struct Listing {
    Tool& tool;
    const string& folder;
    unsigned& namesLeft;
    FolderContents contents{};
};

SDL_EnumerationResult SDLCALL listName(void* userdata, const char*, const char* fileName) {
    Listing& listing = *static_cast<Listing*>(userdata);
    if (listing.namesLeft == 0) {
        listing.contents.cutShort = true;
        return SDL_ENUM_SUCCESS;
    }
    --listing.namesLeft;
    const string name(fileName);
    string lower = name;
    listing.tool.strToLowerCase(lower);
    if (lower.empty() || lower[0] == '.') return SDL_ENUM_CONTINUE;
    const string path = inFolder(listing.folder, name);
    if (endsWith(lower, ".kdc") && !isScratchFile(lower) && listing.tool.fileExists(path))
        listing.contents.archives.push_back(path);
    else if (listing.tool.dirExists(path))
        listing.contents.folders.push_back(path);
    return SDL_ENUM_CONTINUE;
}

FolderContents listFolder(const string& folder, unsigned& namesLeft) {
    Listing listing{Main::instance().tool(), folder, namesLeft};
    SDL_EnumerateDirectory(folder.c_str(), listName, &listing);
    std::sort(listing.contents.archives.begin(), listing.contents.archives.end());
    std::sort(listing.contents.folders.begin(), listing.contents.folders.end());
    return listing.contents;
}

// The folder `ownFolder` (absolute) and those above it that an address of the game's can climb
// to, nearest first, and why the climb ended. An address climbs as far as the root ("Open external
// KDC..." writes "../../../other/fire.kdc" as readily as "fire.kdc"), but a game keeps its tree in
// folders of one keeper: the climb ends below a root, where the walk would read the whole system,
// below a folder of another owner (the users' folder above a home) or a sticky one everyone writes
// in (the system's temporary folder), which hold other people's files, and below the user's home,
// which holds each of the user's projects side by side. A folder everyone may write in without
// the sticky bit is a habit of a user's own tree, and a repository's top no game's end: its effects
// may be a repository of their own while its levels lie beside them.
struct Climb {
    vector<string> chain;
    ClimbEnd end = ClimbEnd::Top;
};

Climb foldersUpToTheTop(const string& ownFolder) {
    Climb climb{{ownFolder}};
    vector<string>& chain = climb.chain;
    platform::FolderKeeper own;
    if (!platform::folderKeeper(ownFolder, own)) {
        climb.end = ClimbEnd::Unreadable;
        return climb;
    }
    while (!platform::isHomeFolder(chain.back())) {
        const string above = collapsePath(inFolder(chain.back(), ".."));
        if (isRoot(above) || above == chain.back() || platform::isHomeFolder(above)) break;
        platform::FolderKeeper keeper;
        if (!platform::folderKeeper(above, keeper)) {
            climb.end = ClimbEnd::Unreadable;
            break;
        }
        // The system's temporary folder is the system's: it is said to be everyone's.
        if (keeper.everyoneWrites && keeper.sticky) {
            climb.end = ClimbEnd::SharedFolder;
            break;
        }
        if (keeper.owner != own.owner) {
            climb.end = ClimbEnd::OtherOwner;
            break;
        }
        chain.push_back(above);
    }
    return climb;
}

// The archive files an address of theirs can lead to the archive at `own` from: those of the
// folders up to the game's top (foldersUpToTheTop) and of every folder under them, the nearest
// to the archive's folder first (a folder one step up or down from one taken is one further),
// within the bounds of ArchivesBeside.
struct Walk {
    vector<string> archives;
    int topHeight = 0;
    bool cutShort = false;
    ClimbEnd climbEnd = ClimbEnd::Top;
};

Walk archiveFilesAround(const string& own) {
    string folder;
    Main::instance().tool().fileGetDir(own, folder);
    const string given = folder.empty() ? string(".") : folder;
    string start;
    if (!platform::absolutePath(given, start)) start = given;
    const Climb climb = foldersUpToTheTop(start);
    const vector<string>& chain = climb.chain;
    Walk walk;
    walk.topHeight = static_cast<int>(chain.size()) - 1;
    walk.climbEnd = climb.end;
    // Each folder once: the folders above come back to the ones below them by their names.
    std::set<string> seen{start};
    // A folder with its place in `chain`, -1 for one under it.
    std::deque<std::pair<string, int>> waiting{{start, 0}};
    unsigned namesLeft = kMostNames;
    unsigned foldersLeft = kMostFolders;
    while (!waiting.empty()) {
        if (foldersLeft == 0 || namesLeft == 0 || walk.archives.size() >= kMostArchives) {
            walk.cutShort = true;
            break;
        }
        const auto [path, rung] = waiting.front();
        waiting.pop_front();
        --foldersLeft;
        const FolderContents contents = listFolder(path, namesLeft);
        walk.cutShort = walk.cutShort || contents.cutShort;
        for (const string& archive : contents.archives) {
            if (isSameArchiveFile(archive, own)) continue;
            if (walk.archives.size() < kMostArchives)
                walk.archives.push_back(archive);
            else
                walk.cutShort = true;
        }
        if (rung >= 0 && size_t(rung) + 1 < chain.size() && seen.insert(chain[size_t(rung) + 1]).second)
            waiting.emplace_back(chain[size_t(rung) + 1], rung + 1);
        for (const string& below : contents.folders)
            if (seen.insert(below).second) waiting.emplace_back(below, -1);
    }
    return walk;
}

// Whether an archive opened without the key of its encrypted blocks holds a document among them,
// which no reader here can search.
bool holdsLockedDocuments(Archive& archive) {
    ArchiveContainer& c = partOf<Archive::PIMPL>(archive).container;
    ArchiveFile::Lock guard(c.file());
    if (c.hasKey() || !c.isEncryptedBlocks()) return false;
    for (uint64_t slot = 0; slot < c.header().used; ++slot) {
        const kdc::Entry& entry = c.entry(slot);
        if (entry.state == kdc::kStateActive && entry.encrypted &&
            std::strncmp(entry.type, kDocumentType, sizeof entry.type) == 0)
            return true;
    }
    return false;
}

}  // namespace

int openArchiveQuietly(const string& path, const Archive& keyHolder) {
    ArchiveMgr::PIMPL& archives = partOf<ArchiveMgr::PIMPL>(Main::instance().archiveMgr());
    ArchiveContainer& holder = partOf<Archive::PIMPL>(keyHolder).container;
    uint8_t key[kdc::kUserKeyMax];
    uint32_t keyLength = 0;
    {
        ArchiveFile::Lock guard(holder.file());
        keyLength = holder.copyKey(key);
    }
    // Blocks encrypted under a plain index open without a key but read only with it; an archive
    // under another key, or none, opens without one.
    int id = keyLength > 0 ? archives.load(path, AOM_READONLY, key, keyLength, false) : 0;
    secureWipe(key, sizeof key);
    if (id <= 0) id = archives.load(path, AOM_READONLY, nullptr, 0, false);
    return id;
}

string archiveFileName(const string& path) {
    const string normal = normalizeArchivePath(path);
    const size_t slash = normal.find_last_of('/');
    return slash == string::npos ? normal : normal.substr(slash + 1);
}

string archivePathFrom(const string& path, const string& fromArchive) {
    // Each path made absolute, as its folders and file name: "/g/a/x" and "/g/b/y" part after "g".
    const auto partsOf = [](const string& file) {
        string whole = collapsePath(normalizeArchivePath(file));
        string absolute;
        if (platform::absolutePath(whole, absolute)) whole = absolute;
        vector<string> parts;
        for (size_t start = 0; start <= whole.size();) {
            const size_t slash = std::min(whole.find('/', start), whole.size());
            if (slash > start) parts.push_back(whole.substr(start, slash - start));
            start = slash + 1;
        }
        return parts;
    };
    const vector<string> target = partsOf(path);
    vector<string> from = partsOf(fromArchive);
    if (target.empty() || from.empty()) return archiveFileName(path);
    from.pop_back();
    size_t shared = 0;
    while (shared < from.size() && shared + 1 < target.size() && from[shared] == target[shared]) ++shared;
    string relative;
    for (size_t i = shared; i < from.size(); ++i) relative += "../";
    for (size_t i = shared; i < target.size(); ++i) {
        relative += target[i];
        if (i + 1 < target.size()) relative += '/';
    }
    return relative;
}

bool isSameArchiveFile(const string& a, const string& b) {
    const string first = collapsePath(normalizeArchivePath(a));
    const string second = collapsePath(normalizeArchivePath(b));
    if (first == second) return true;
    string absoluteFirst, absoluteSecond;
    return platform::absolutePath(first, absoluteFirst) && platform::absolutePath(second, absoluteSecond) &&
           absoluteFirst == absoluteSecond;
}

ArchivesBeside::ArchivesBeside(const Archive& archive) {
    const Walk walk = archiveFilesAround(archive.getName());
    top = walk.topHeight;
    cut = walk.cutShort;
    end = walk.climbEnd;
    for (const string& path : walk.archives) {
        int id = openArchiveQuietly(path, archive);
        // Blocks encrypted under another key beside a plain index (a file stored encrypted after
        // "Set key"): the archive's plain maps are searched all the same.
        if (id == EC_KEY_NEEDED)
            id = partOf<ArchiveMgr::PIMPL>(Main::instance().archiveMgr()).loadWithoutBlockKey(path);
        Archive* beside = id > 0 ? Main::instance().archiveMgr().get(id) : nullptr;
        if (id == EC_KEY_NEEDED || id == EC_WRONG_KEY || (beside && holdsLockedDocuments(*beside)))
            locked.push_back(path);
        if (!beside) continue;
        ids.push_back(id);
        opened.push_back(beside);
    }
}

ArchivesBeside::~ArchivesBeside() {
    for (const int id : ids) Main::instance().archiveMgr().close(id);
}

}  // namespace Kestrova
