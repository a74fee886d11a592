#include "core/uri/archive_uri.h"

#include "core/platform/paths.h"
#include "core/uri/archive_stand_in.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

namespace Kestrova {

namespace {

constexpr char kScheme[] = "kdc://";
constexpr size_t kSchemeLength = 6;
constexpr char kArchiveEnd[] = ".kdc/";

// The name the referring file has in its own directory: name and extension.
string ownFileName(Tool& tool, const string& file) {
    string name, extension;
    tool.fileGetName(file, name);
    tool.fileGetExtension(file, extension);
    if (!extension.empty()) name.append(".").append(extension);
    return name;
}

// A colon as second character counts as a drive, so "C:x" is refused as well as "C:/x".
bool isAbsolute(const string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

}  // namespace

// The scheme must be in lower case, while ".kdc/" is matched in any case.
bool isArchiveUri(const string& text) {
    return text.size() >= kSchemeLength && text.compare(0, kSchemeLength, kScheme) == 0;
}

int parseArchiveUri(const string& uri, const string& baseFile, string& archivePath, string& entry,
                    bool* sameFile) {
    archivePath.clear();
    entry.clear();
    if (sameFile) *sameFile = false;
    if (!isArchiveUri(uri)) return -432;
    Tool& tool = Main::instance().tool();
    // Only the search uses the lowered copy; the parts are cut from `uri` and keep their case.
    string lower = uri;
    tool.strToLowerCase(lower);
    if (lower.size() < 11) return -431;
    size_t end = lower.find(kArchiveEnd, kSchemeLength);
    if (end == string::npos) return -431;

    string archive = tool.pathNormalize(uri.substr(kSchemeLength, end + 4 - kSchemeLength));
    string resource = uri.substr(end + 5);
    if (archive.empty() || resource.empty()) return -430;
    if (isAbsolute(archive)) return -429;

    if (baseFile.empty()) {
        archivePath = collapsePath(archive);
    } else if (archive == ownFileName(tool, baseFile)) {
        archivePath = baseFile;
        if (sameFile) *sameFile = true;
    } else {
        // A directory that is a root ("/", "C:/") already ends with its separator.
        string dir;
        tool.fileGetDir(baseFile, dir);
        if (!dir.empty() && dir.back() != '/') dir += '/';
        const string named = collapsePath(dir + archive);
        archivePath = archiveStandingFor(named);
        // A stand-in for the archive named may be the referring file itself.
        if (sameFile && archivePath != named) *sameFile = archivePath == baseFile;
    }
    entry = resource;
    return 0;
}

string collapsePath(const string& path) {
    return platform::collapseSegments(Main::instance().tool().pathNormalize(path));
}

}  // namespace Kestrova
