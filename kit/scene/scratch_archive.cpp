// What a trial's scratch archive holds of the archive it stands for.
#include "scene/scratch_archive.h"

#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "archive/archive_errors.h"
#include "graphics/resource/record_picture.h"
#include "particles/particle_record.h"

#include <cstring>
#include <functional>
#include <string>

namespace Kestrova {

namespace {

// The scratch archives take file names nothing holds.
unsigned scratchCounter = 0;

bool isQuote(char c) { return c == '"' || c == '\''; }

// Whether a document names the block `name` as an attribute's whole value ("name") or as the
// entry of an archive address (".../name"): the ways a map, tile set or template refers to one.
bool documentNames(const string& text, const char* name) {
    const size_t length = std::strlen(name);
    if (length == 0) return false;
    for (size_t at = text.find(name); at != string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + length;
        if (at == 0 || end >= text.size() || !isQuote(text[end])) continue;
        if (isQuote(text[at - 1]) || text[at - 1] == '/') return true;
    }
    return false;
}

bool anyNames(const vector<string>& documents, const char* name) {
    for (const string& text : documents)
        if (documentNames(text, name)) return true;
    return false;
}

// What the loaded block `block` names of its archive, as a text that documentNames reads: a
// document's text, or the quoted name of the picture or sprite a record cannot load without (a
// tile's, sprite's, font's or cursor's picture, a particle effect's companion). Empty when it
// names nothing.
string namesOfBlock(const Archive::Block& block) {
    const auto quoted = [](const string& name) { return name.empty() ? name : "\"" + name + "\""; };
    const size_t size = size_t(block.size);
    if (std::strcmp(block.type, "ZOV_XML") == 0) return string(reinterpret_cast<const char*>(block.data), size);
    if (std::strcmp(block.type, kParticleBlockType) == 0 && size == kParticleRecordSize) {
        ParticleRecord record;
        std::memcpy(record.bytes, block.data, kParticleRecordSize);
        return quoted(record.companionName());
    }
    if (namesAPicture(block.type)) return quoted(pictureOfRecord(block.type, block.data, size));
    return string();
}

// Whether a block of type `type` can name another: a document, an effect, a record with a picture.
bool canName(const char* type) {
    return std::strcmp(type, "ZOV_XML") == 0 || std::strcmp(type, kParticleBlockType) == 0 || namesAPicture(type);
}

// What the blocks the scratch archive holds already name. 0 or the archive's code.
int readHeldDocuments(Archive& scratch, vector<string>& documents) {
    for (unsigned i = 0; i < scratch.getIndexCount(); ++i) {
        Archive::Block block;
        if (scratch.blockAt(i, block) != 0 || block.deleted) continue;
        if (!canName(block.type)) continue;
        const int loaded = scratch.blockLoad(block);
        if (loaded != 0) return loaded;
        string names = namesOfBlock(block);
        if (!names.empty()) documents.push_back(std::move(names));
        scratch.blockFree(block);
    }
    return 0;
}

}  // namespace

string namingTheTarget(string reason, const string& scratchPath, const string& target) {
    const auto fileName = [](const string& path) {
        const size_t slash = path.find_last_of("/\\");
        return slash == string::npos ? path : path.substr(slash + 1);
    };
    const string pairs[2][2] = {{scratchPath, target}, {fileName(scratchPath), fileName(target)}};
    for (const auto& pair : pairs)
        for (size_t at = 0; (at = reason.find(pair[0], at)) != string::npos; at += pair[1].size())
            reason.replace(at, pair[0].size(), pair[1]);
    return reason;
}

string freeScratchPath(const string& target, const char* purpose) {
    Tool& tool = Main::instance().tool();
    const size_t slash = target.find_last_of("/\\");
    const string directory = slash == string::npos ? string() : target.substr(0, slash + 1);
    const string file = slash == string::npos ? target : target.substr(slash + 1);
    for (;;) {
        const string path =
            directory + "." + file + "." + purpose + "-" + std::to_string(scratchCounter++).c_str() + ".kdc";
        if (!tool.fileExists(path) && !tool.fileExists(path + ".lock")) return path;
    }
}

int copyArchiveBlock(Archive& from, Archive& into, const Archive::Block& entry, vector<string>* documents) {
    Archive::Block copy;
    std::memcpy(copy.name, entry.name, sizeof copy.name);
    std::memcpy(copy.type, entry.type, sizeof copy.type);
    int result = from.blockLoad(copy);
    if (result != 0) return result;
    copy.store = copy.store == ABS_ENCRYPTED ? ABS_ZLIB : copy.store;
    result = into.blockAdd(copy);
    if (documents && result >= 0) {
        string names = namesOfBlock(copy);
        if (!names.empty()) documents->push_back(std::move(names));
    }
    from.blockFree(copy);
    return result < 0 ? result : 0;
}

namespace {

// Follows what `documents` name in `from`, then what those blocks name, until nothing new is
// named: `take` gets each named active block once (0 or a code, which ends the walk) and tells
// whether it read the block, which lets what the block names in turn be followed.
int followNamedBlocks(Archive& from, vector<string>& documents, const std::function<int(const Archive::Block&, bool&)>& take) {
    int result = 0;
    vector<bool> handled(from.getIndexCount(), false);
    for (bool grew = true; grew && result == 0;) {
        grew = false;
        for (unsigned i = 0; i < handled.size() && result == 0; ++i) {
            Archive::Block block;
            if (handled[i] || from.blockAt(i, block) != 0 || block.deleted) continue;
            if (!anyNames(documents, block.name)) continue;
            handled[i] = true;
            bool read = false;
            result = take(block, read);
            grew = grew || read;
        }
    }
    return result;
}

}  // namespace

int copyNamedBlocks(Archive& target, Archive& scratch, vector<string>& documents) {
    const int held = readHeldDocuments(scratch, documents);
    if (held != 0) return held;
    return followNamedBlocks(target, documents, [&](const Archive::Block& block, bool& read) {
        Archive::Block present = block;
        if (scratch.blockSearch(present) >= 0) return 0;
        read = true;
        return copyArchiveBlock(target, scratch, block, &documents);
    });
}

int readNamedDocuments(Archive& archive, vector<string>& documents) {
    return followNamedBlocks(archive, documents, [&](const Archive::Block& entry, bool& read) {
        Archive::Block block;
        std::memcpy(block.name, entry.name, sizeof block.name);
        std::memcpy(block.type, entry.type, sizeof block.type);
        if (!canName(block.type)) return 0;
        // A block that cannot be read names nothing: the load of the level that needs it says why.
        if (archive.blockLoad(block) != 0) return 0;
        string names = namesOfBlock(block);
        archive.blockFree(block);
        if (!names.empty()) documents.push_back(std::move(names));
        read = true;
        return 0;
    });
}

string scratchFailure(int code) {
    switch (code) {
        case AE_SHORT_WRITE:
        case AE_WRITE_NO_FILE:
        case AE_FLUSH:
        case AE_FLUSH_NO_FILE: return "the disk took less than was written to it (it may be full)";
        case AE_READ_ONLY: return "the folder cannot be written to";
        case AE_FILE_OPEN:
        case AE_LOCK_CREATE: return "no file could be made in the folder";
        default: return string(getErrorString(code)) + " (code " + std::to_string(code).c_str() + ")";
    }
}

}  // namespace Kestrova
