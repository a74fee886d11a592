/*
 * Turns the references found in level files into an archive and block or a directory and file
 * name, and builds such names and addresses in return. The form of the reference is tested first,
 * then whether the referring document came from an archive, and what remains is treated as a path
 * on disk. The path helpers work on the text alone, while the archive check touches the disk and
 * opens the archive briefly to learn whether its key is missing.
 */
#include "scene/scene_reference.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "core/uri/archive_uri.h"
#include "scene/scene_log.h"

namespace Kestrova {

namespace {

size_t lastSeparator(const string& path) { return path.find_last_of("/\\"); }

}  // namespace

ResolvedReference parseKdcUri(const string& reference, const string& referringFile, bool fromArchive,
                              const string& baseDirectory) {
    ResolvedReference out;
    if (isArchiveUri(reference)) {
        out.mode = SSM_ARCHIVE;
        // The result is returned whether or not the archive is there; the check serves to log the
        // cause before a later lookup fails.
        if (parseArchiveUri(reference, referringFile, out.archive, out.name, nullptr) != 0)
            sceneLog(LL_ERROR, "[Scene] Error: invalid KDC URI '%s'. Expected kdc://path/file.kdc/resource.\n",
                     reference.c_str());
        else
            namedArchiveIsThere(reference, out.archive);
        return out;
    }
    if (fromArchive) {
        out.mode = SSM_ARCHIVE;
        out.archive = referringFile;
        out.name = reference;
        return out;
    }
    out.mode = SSM_FILE;
    string path = reference;
    // Backslashes are unified first because the tests for an absolute path and joinPath look for
    // '/' alone.
    for (char& c : path)
        if (c == '\\') c = '/';
    const size_t slash = lastSeparator(path);
    // The whole file name: cutting it at its first dot would turn "a.b.png" into "a.png".
    if (slash == string::npos) {
        out.directory = baseDirectory;
        out.name = path;
        return out;
    }
    out.name = path.substr(slash + 1);
    // A file in the root, such as "/a.png", keeps "/" as its directory; cutting at position 0
    // would leave it empty, which reads as no directory. With base "maps", "tiles/a.png" gives
    // "maps/tiles" and "a.png".
    out.directory = slash == 0 ? string("/") : path.substr(0, slash);
    // Relative directories are the referring document's, as the editor that wrote it meant
    // them, not the working directory's.
    const bool absolute = path[0] == '/' || (path.size() > 1 && path[1] == ':');
    if (!absolute) out.directory = joinPath(baseDirectory, out.directory);
    return out;
}

bool namedArchiveIsThere(const string& reference, const string& archivePath) {
    if (!Main::instance().tool().fileExists(archivePath)) {
        sceneLog(LL_ERROR,
                 "[Scene] Error: the archive '%s' that '%s' names does not exist: a level names the archive of its "
                 "tile sets, pictures and particle effects by the archive's file name.\n",
                 archivePath.c_str(), reference.c_str());
        return false;
    }
    // A level carries no key: an encrypted archive it names opens only while the game holds it
    // open with its key, and what the load misses then is that key, not the resource.
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int opened = archives.load(archivePath, AOM_READONLY);
    // The load is a probe, so a handle it gained is given back at once.
    if (opened >= 0) archives.close(opened);
    // Other failures to open also count as there: this check reports a missing file or a missing
    // key and leaves the rest to the code that reads the resource.
    if (opened != EC_KEY_NEEDED) return true;
    if (archiveKeyWasRefused(archivePath)) {
        sceneLog(LL_ERROR,
                 "[Scene] Error: the archive '%s' that '%s' names is encrypted and the key the game gave does not "
                 "open it: open it with its right key (ArchiveMgr::load) and keep it open while the level loads.\n",
                 archivePath.c_str(), reference.c_str());
        return false;
    }
    sceneLog(LL_ERROR,
             "[Scene] Error: the archive '%s' that '%s' names is encrypted and the game gave no key for it: open it "
             "with its key (ArchiveMgr::load) and keep it open while the level loads.\n",
             archivePath.c_str(), reference.c_str());
    return false;
}

string joinPath(const string& directory, const string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

string buildKdcUri(const string& archivePath, const string& blockName) {
    const size_t slash = lastSeparator(archivePath);
    return "kdc://" + (slash == string::npos ? archivePath : archivePath.substr(slash + 1)) + "/" + blockName;
}

string fileExtension(const string& path) {
    string extension;
    Main::instance().tool().fileGetExtension(path, extension);
    return extension;
}

bool isPictureFileName(const string& name) {
    string extension = fileExtension(name);
    Main::instance().tool().strToLowerCase(extension);
    for (const char* picture : {"bmp", "png", "jpg", "jpeg", "gif", "pcx", "webp", "tga"})
        if (extension == picture) return true;
    return false;
}

string safePathComponent(const string& name, const string& fallback) {
    string safe;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as control
        // characters; the cast keeps UTF-8 names intact. "a/b:c" becomes "a_b_c".
        const unsigned char u = static_cast<unsigned char>(c);
        safe += (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) ? '_' : c;
    }
    // Tested after the replacement, on the final text. The fallback is used as given, so it has to
    // be a valid component itself.
    if (safe.empty() || safe == "." || safe == "..") safe = fallback;
    return safe;
}

string fileStem(const string& path) {
    const size_t slash = lastSeparator(path);
    string name = slash == string::npos ? path : path.substr(slash + 1);
    // The search starts after the directory is removed, so a dot in a folder name does not cut the
    // path. "v1.2/level.old.tmx" gives "level", and a name that starts with a dot gives an empty
    // stem.
    const size_t dot = name.find('.');
    if (dot != string::npos) name.resize(dot);
    return name;
}

}  // namespace Kestrova
