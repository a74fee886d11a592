#pragma once
// Where a reference in a level file (a source or template attribute) points: a file on disk
// or a block of a KDC archive.
#include <Kestrova/SceneLayer.h>

namespace Kestrova {

struct ResolvedReference {
    eSceneStorageMode mode = SSM_FILE;
    // Archive path (archive mode).
    string archive;
    // Block name (archive mode), or file name with its extension (file mode).
    string name;
    // Directory of the file (file mode).
    string directory;
};

// A "kdc://" address names an archive relative to the referring document's directory (the
// same archive when it names that one's file name); in a level read from an archive every
// plain reference names a block of it; otherwise a file, a relative directory part being
// taken from baseDirectory (the referring document's directory). referringFile is the archive, or the file, holding the
// reference. A malformed address is logged and gives archive mode with empty names.
ResolvedReference parseKdcUri(const string& reference, const string& referringFile, bool fromArchive,
                              const string& baseDirectory);

// Says, as an error of the load, which archive a "kdc://" address names when no file of that
// path is there: a level names the archive of its tile sets, pictures and particle effects by
// the archive's file name, so an archive renamed or copied on its own no longer finds them, and
// what the load misses is that archive, not the resource. Likewise when the archive is
// encrypted and the game holds it open with no key. False after saying so.
bool namedArchiveIsThere(const string& reference, const string& archivePath);

// The name alone when the directory is empty, else directory + "/" + name.
string joinPath(const string& directory, const string& name);

// "kdc://" + the archive's file name + "/" + block name: how a level refers to a block of the
// archive it is saved in.
string buildKdcUri(const string& archivePath, const string& blockName);

// The text after the path's last dot, empty when it has none.
string fileExtension(const string& path);

// Whether the name ends in the extension of a picture the kit's image loader reads (BMP, PNG,
// JPEG, GIF, PCX, WebP, TGA), in any case: "Sheet.PNG" is as much a picture as "sheet.png".
bool isPictureFileName(const string& name);

// The name reduced to one path component that cannot leave a directory: separators, drive
// colons and control characters become "_"; an empty name, "." or ".." becomes the fallback.
string safePathComponent(const string& name, const string& fallback);

// A path's file name without directory, cut at its first dot: the name a level or a tile set
// goes by.
string fileStem(const string& path);

}  // namespace Kestrova
