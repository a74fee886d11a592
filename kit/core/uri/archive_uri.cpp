#include "core/uri/archive_uri.h"

#include <cctype>

namespace Kestrova {

namespace {

constexpr char kScheme[] = "kdc://";
constexpr size_t kSchemeLength = 6;
constexpr char kArchiveEnd[] = ".kdc/";

// TODO(toolbox): the tool box's own path helpers replace these once it lands.
string normalized(const string& path) {
    string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

string lowered(const string& text) {
    string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

string fileNameWithExtension(const string& file) {
    size_t slash = file.find_last_of("/\\");
    string name = slash == string::npos ? file : file.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != string::npos) name.resize(dot);
    size_t extDot = file.rfind('.');
    if (extDot != string::npos && extDot + 1 < file.size()) name.append(".").append(file, extDot + 1);
    return name;
}

string directoryOf(const string& file) {
    string path = normalized(file);
    size_t slash = path.rfind('/');
    return slash == string::npos ? string() : path.substr(0, slash);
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
    string lower = lowered(uri);
    if (lower.size() < 11) return -431;
    size_t end = lower.find(kArchiveEnd, kSchemeLength);
    if (end == string::npos) return -431;

    string archive = normalized(uri.substr(kSchemeLength, end + 4 - kSchemeLength));
    string resource = uri.substr(end + 5);
    if (archive.empty() || resource.empty()) return -430;
    if (isAbsolute(archive)) return -429;

    if (baseFile.empty()) {
        archivePath = collapsePath(archive);
    } else if (archive == fileNameWithExtension(baseFile)) {
        archivePath = baseFile;
        if (sameFile) *sameFile = true;
    } else {
        // A base file right under the root has the root as its directory.
        string dir = directoryOf(baseFile);
        if (dir.empty() && rootLength(normalized(baseFile)) > 0) dir.assign(1, '/');
        if (dir.empty())
            archivePath = collapsePath(archive);
        else
            archivePath = collapsePath(dir.back() == '/' ? dir + archive : dir + "/" + archive);
    }
    entry = resource;
    return 0;
}

string collapsePath(const string& path) {
    string text = normalized(path);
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
