// Names the level writer gives to what it writes out: tile and image names without the kit's
// markers, distinct names within one save, and paths relative to or inside the map's directory.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "graphics/image/image_stored_record.h"
#include "scene/scene_reference.h"
#include "scene/tmx_writer.h"

#include <cctype>
#include <cstring>
#include <filesystem>

namespace Kestrova {

namespace {

constexpr const char* kGidMarker = "ZOVTEGID";
constexpr const char* kSetMarker = "ZOVTETS";

bool isAbsolutePath(const string& path) {
    return !path.empty() && (path[0] == '/' || path[0] == '\\' ||
                             (path.size() > 1 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))));
}

// Backslashes count as slashes, empty parts and "." go, ".." removes the part before it; climbs
// counts the ".." that found nothing left to remove.
vector<string> splitPathComponents(const string& path, int* climbs = nullptr) {
    vector<string> parts;
    string part;
    int above = 0;
    auto flush = [&]() {
        if (part == "..") {
            if (parts.empty())
                ++above;
            else
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    if (climbs) *climbs = above;
    return parts;
}

string joinComponents(const vector<string>& parts) {
    string out;
    for (const string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

// Digits from position at, and where they end.
size_t skipDigits(const string& text, size_t at) {
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

}  // namespace

string stripTileNameMarkers(const string& name) {
    size_t cut = name.find(kGidMarker);
    if (cut == string::npos) cut = name.find(kSetMarker);
    return cut == string::npos ? name : name.substr(0, cut);
}

// The writer's own form is the marker, digits, "-" and the image name; the reader's is the
// marker, the first global id, "S", the scene id, "_" and the image file's name. Both keep the
// tiles' own image names, so that a collection's images are not stored over one another.
string collectionTileImageName(const string& tileName) {
    const size_t marker = tileName.find(kGidMarker);
    if (marker != string::npos) {
        const size_t digitsEnd = skipDigits(tileName, marker + std::char_traits<char>::length(kGidMarker));
        if (digitsEnd < tileName.size() && tileName[digitsEnd] == '-')
            return stripTileNameMarkers(tileName.substr(digitsEnd + 1));
        if (digitsEnd < tileName.size() && tileName[digitsEnd] == 'S') {
            const size_t sceneEnd = skipDigits(tileName, digitsEnd + 1);
            if (sceneEnd < tileName.size() && tileName[sceneEnd] == '_')
                return stripTileNameMarkers(tileName.substr(sceneEnd + 1));
        }
    }
    return stripTileNameMarkers(tileName);
}

string uniqueConsolidatedName(SceneSaveContext& c, const string& wanted, uint32_t number, const char* storedType,
                              const StoredNameCheck& check, StoredName* use) {
    const size_t dot = wanted.find_last_of('.');
    const string stem = dot == string::npos || dot == 0 ? wanted : wanted.substr(0, dot);
    const string extension = stem.size() == wanted.size() ? string() : wanted.substr(stem.size());
    StoredName found = StoredName::FREE;
    const auto taken = [&](const string& name) {
        if (c.consolidatedNames.count(name) != 0) return true;
        found = StoredName::FREE;
        if (!storedType || !archiveHoldsBlock(c, name, storedType)) return false;
        found = check ? check(name) : StoredName::TAKEN;
        return found == StoredName::TAKEN;
    };
    string name = wanted;
    if (taken(name)) name = stem + "_" + std::to_string(number).c_str() + extension;
    for (int counter = 2; taken(name); ++counter)
        name = stem + "_" + std::to_string(number).c_str() + "_" + std::to_string(counter).c_str() + extension;
    c.consolidatedNames.insert(name);
    if (use) *use = found;
    return name;
}

namespace {

bool describeBlock(Archive::Block& block, const string& name, const char* type) {
    if (name.size() >= sizeof(Archive::Block::name)) return false;
    Tool& tool = Main::instance().tool();
    tool.szCopy(block.name, name.c_str(), sizeof block.name);
    tool.szCopy(block.type, type, sizeof block.type);
    return true;
}

}  // namespace

bool visitStoredArchive(const SceneSaveContext& c, const std::function<bool(Archive& archive)>& visit) {
    const string& path = c.storedArchive();
    if (!c.archiveMode() || !Main::instance().tool().fileExists(path)) return false;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    int id = archives.load(path, AOM_READWRITE);
    if (id < 0) id = archives.load(path, AOM_READONLY);
    Archive* archive = id >= 0 ? archives.get(id) : nullptr;
    const bool visited = archive && visit(*archive);
    if (id >= 0) archives.close(id);
    return visited;
}

bool archiveHoldsBlock(const SceneSaveContext& c, const string& name, const char* type) {
    Archive::Block block;
    if (!describeBlock(block, name, type)) return false;
    return visitStoredArchive(c, [&block](Archive& archive) { return archive.blockSearch(block) >= 0; });
}

bool storedBlockEquals(const SceneSaveContext& c, const string& name, const char* type, const void* data, size_t size) {
    Archive::Block block;
    if (!describeBlock(block, name, type)) return false;
    return visitStoredArchive(c, [&](Archive& archive) {
        if (archive.blockSearch(block) < 0 || block.size != size || archive.blockLoad(block) != 0) return false;
        const bool same = size == 0 || std::memcmp(block.data, data, size) == 0;
        archive.blockFree(block);
        return same;
    });
}

bool storedImageEquals(const SceneSaveContext& c, const string& name, int imageId) {
    const Image* image = Main::instance().imageMgr().get(imageId);
    uint8_t* record = nullptr;
    size_t size = 0;
    if (!image || buildStoredImageRecord(*image, name, record, size) != 0) return false;
    const bool same = storedBlockEquals(c, name, "ZOV_IMAGE", record, size);
    CMem::free(record);
    return same;
}

bool isSameFile(const string& a, const string& b) {
    namespace fs = std::filesystem;
    std::error_code errorA, errorB;
    const fs::path pathA = fs::weakly_canonical(a, errorA);
    const fs::path pathB = fs::weakly_canonical(b, errorB);
    return !errorA && !errorB && pathA == pathB;
}

string makeRelativePath(const string& reference, const string& fromDirectory) {
    if (isAbsolutePath(reference)) return reference;
    string path = reference;
    if (path.rfind("kdc://", 0) == 0) {
        const size_t slash = path.find_last_of('/');
        path = path.substr(slash + 1);
    }
    int targetClimbs = 0, fromClimbs = 0;
    vector<string> target = splitPathComponents(path, &targetClimbs);
    vector<string> from = splitPathComponents(fromDirectory, &fromClimbs);
    // Leading ".." parts only cancel out when both climb equally far; otherwise the parts they
    // climb over must be known, so both are compared from the root.
    if (targetClimbs != fromClimbs) {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::current_path(error);
        if (error) return reference;
        target = splitPathComponents(string((base / path).generic_string().c_str()));
        from = splitPathComponents(string((base / fromDirectory).generic_string().c_str()));
    }
    size_t shared = 0;
    while (shared < target.size() && shared < from.size() && target[shared] == from[shared]) ++shared;
    vector<string> parts(from.size() - shared, "..");
    parts.insert(parts.end(), target.begin() + long(shared), target.end());
    return parts.empty() ? string(".") : joinComponents(parts);
}

// A directory the kit recorded while reading is relative to the working directory; written
// into a map it must be relative to the map's own directory to lead to the same place.
string directoryFromMap(const string& directory, const string& mapDirectory) {
    if (isAbsolutePath(directory)) return directory;
    if (isAbsolutePath(mapDirectory)) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(directory.empty() ? "." : directory, error);
        return error ? directory : string(absolute.lexically_normal().generic_string().c_str());
    }
    const string relative = makeRelativePath(directory, mapDirectory);
    return relative == "." ? string() : relative;
}

string rebasedReference(const string& reference, const string& fromFolder, const string& toFolder) {
    if (reference.empty() || isAbsolutePath(reference) || reference.find("://") != string::npos) return reference;
    const string rebased = directoryFromMap(joinPath(fromFolder, reference), toFolder);
    return rebased.empty() ? reference : rebased;
}

// Template references come from level files, which are outside input: a document written for
// one may only land inside the map's own directory tree.
string containedTemplatePath(const string& reference) {
    if (reference.empty() || isAbsolutePath(reference) || reference.find("://") != string::npos) return string();
    int climbs = 0;
    const vector<string> parts = splitPathComponents(reference, &climbs);
    if (climbs > 0 || parts.empty()) return string();
    return joinComponents(parts);
}

}  // namespace Kestrova
