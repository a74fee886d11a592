// Lexical absolute paths: the current directory is put before a relative path, then
// "." and ".." are folded away without asking the file system about links.
#include <Kestrova/Tool.h>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace Kestrova {

namespace {

// Expects forward slashes, so the path goes through pathNormalize first. "C:/a" passes; "C:a" does
// not and is treated as relative.
bool isDriveRoot(const string& path) { return path.size() >= 3 && path[1] == ':' && path[2] == '/'; }

bool isAbsolute(const string& path) { return (!path.empty() && path[0] == '/') || isDriveRoot(path); }

string rootOf(const string& path) {
    if (isDriveRoot(path)) return path.substr(0, 3);
    // Tested before the single slash, which would also match and shorten the root of
    // "//host/share" to "/".
    if (path.compare(0, 2, "//") == 0) return "//";
    if (path.compare(0, 1, "/") == 0) return "/";
    return string();
}

}  // namespace

bool Tool::fileGetAbsolutePath(const string& in, string& out) {
    if (in.empty()) return false;
    string path = pathNormalize(in);
    if (!isAbsolute(path)) {
        char* current = SDL_GetCurrentDirectory();
        if (!current) return false;
        string base = pathNormalize(current);
        SDL_free(current);
        // Without the separator "/home" and "a" would join as "/homea".
        if (base.empty() || base.back() != '/') base += '/';
        path = base + path;
    }

    string root = rootOf(path);
    vector<string> segments;
    size_t start = root.size();
    // Splits at slashes and keeps a stack of segments: "/a/./b/../c" pushes a and b, pops b, then
    // pushes c, giving "/a/c". Empty segments are skipped, so doubled and trailing slashes vanish.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == string::npos) slash = path.size();
        string segment = path.substr(start, slash - start);
        start = slash + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // ".." removes the segment before it. At the top of a rooted path there is nothing to
            // remove and it is dropped, so "/../a" becomes "/a"; without a root it has to be kept.
            if (!segments.empty() && segments.back() != "..") {
                segments.pop_back();
            } else if (root.empty()) {
                segments.push_back(segment);
            }
            continue;
        }
        segments.push_back(segment);
    }

    out = root;
    for (size_t i = 0; i < segments.size(); ++i) {
        // A root brings its own slash, so the first segment is added without another.
        if (i > 0 || (!out.empty() && out.back() != '/')) out += '/';
        out += segments[i];
    }
    // Reached when there is neither a root nor a segment left, as for "a/..", which stands for the
    // current directory.
    if (out.empty()) out.assign(1, '.');
    return true;
}

}  // namespace Kestrova
