// The file an export writes, kept beside the archive whatever the item is called.
#include "tabs/export_file_name.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

using namespace Kestrova;

// Both kinds of slash count as separators: "a/b\c.mp4" gives "c.mp4". A name ending in a slash
// leaves nothing and is refused, as are "." and "..", which name folders. On false, out is
// unchanged.
bool exportFileName(const string& itemName, string& out) {
    const size_t separator = itemName.find_last_of("/\\");
    const string last = separator == string::npos ? itemName : itemName.substr(separator + 1);
    if (last.empty() || last == "." || last == "..") return false;
    out = last;
    return true;
}

namespace {

string besideArchive(const string& archivePath, const string& relative) {
    string directory;
    Main::instance().tool().fileGetDir(archivePath, directory);
    // An empty directory must stay empty, since adding a slash would point at the root.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory + relative;
}

}  // namespace

bool exportPathBesideArchive(const string& archivePath, const string& itemName, string& out) {
    string fileName;
    if (!exportFileName(itemName, fileName)) return false;
    out = besideArchive(archivePath, fileName);
    return true;
}

// Unlike exportFileName, this keeps subfolders: "maps/./a\b.xml" becomes "maps/a/b.xml". On false,
// out is unchanged.
bool confinedExportName(const string& itemName, string& out) {
    // File functions that take C strings would end the name at an embedded zero.
    if (itemName.empty() || itemName.find('\0') != string::npos) return false;
    // Refuses drive prefixes such as "C:".
    if (itemName.size() > 1 && itemName[1] == ':') return false;
    string path = itemName;
    for (char& c : path)
        if (c == '\\') c = '/';
    // "." names the folder it stands in, so it is dropped; what is left must name a file below.
    string confined;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const string part = path.substr(start, slash == string::npos ? string::npos : slash - start);
        // An empty part comes from a leading, doubled or trailing slash; ".." would climb out of
        // the folder.
        if (part.empty() || part == "..") return false;
        if (part != ".") confined += (confined.empty() ? "" : "/") + part;
        if (slash == string::npos) break;
        start = slash + 1;
    }
    // Reached by names such as "." or "./.", made of nothing but dropped parts.
    if (confined.empty()) return false;
    out = confined;
    return true;
}

// Builds the path only; it creates no subfolders.
bool exportTreePathBesideArchive(const string& archivePath, const string& itemName, string& out) {
    string relative;
    if (!confinedExportName(itemName, relative)) return false;
    out = besideArchive(archivePath, relative);
    return true;
}
