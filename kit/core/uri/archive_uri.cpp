#include "core/uri/archive_uri.h"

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

bool isAbsolute(const string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

// The part of a normalised path that ".." never climbs above.
size_t rootLength(const string& path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '/') return 3;
    if (path.compare(0, 2, "//") == 0) return 2;
    if (path.compare(0, 1, "/") == 0) return 1;
    return 0;
}

}  // namespace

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
        archivePath = collapsePath(dir + archive);
    }
    entry = resource;
    return 0;
}

string collapsePath(const string& path) {
    string text = Main::instance().tool().pathNormalize(path);
    size_t root = rootLength(text);
    vector<string> kept;
    size_t start = root;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == string::npos) slash = text.size();
        string segment = text.substr(start, slash - start);
        start = slash + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment != "..")
            kept.push_back(segment);
        else if (!kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (root == 0)
            kept.push_back(segment);
    }
    string out = text.substr(0, root);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += "/";
        out += kept[i];
    }
    return out;
}

}  // namespace Kestrova
