/*
 * Brings paths to one normal form and makes the folders they need. absolutePath turns the slashes
 * first, puts a relative path behind the current directory, then leaves the dots to
 * collapseSegments. That step works on the text alone and never asks the disk, so ".." after a
 * symbolic link drops the link's name.
 */
#include "core/platform/paths.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace Kestrova::platform {

string forwardSlashes(const string& path) {
    string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool createParentDirectories(const string& path) {
    if (path.empty()) return false;
    string normal = forwardSlashes(path);
    size_t lastSlash = normal.rfind('/');
    if (lastSlash == string::npos) return true;
    // "a/b/c.txt" gives "a/b/", while a path that ends in "/" is made whole.
    string directory = normal.substr(0, lastSlash + 1);
    return SDL_CreateDirectory(directory.c_str());
}

// Expects a path that is not empty and has its slashes turned already: "C:/x" is absolute, "C:x"
// is not.
static bool isAbsolute(const string& path) {
    return path[0] == '/' || (path.size() >= 3 && path[1] == ':' && path[2] == '/');
}

string collapseSegments(const string& path) {
    string root;
    if (path.size() >= 3 && path[1] == ':' && path[2] == '/')
        root = path.substr(0, 3);
    else if (path.compare(0, 2, "//") == 0)
        root = "//";
    else if (!path.empty() && path[0] == '/')
        root = "/";

    vector<string> stack;
    size_t at = root.size();
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == string::npos) end = path.size();
        string segment = path.substr(at, end - at);
        at = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // "a/../../b" becomes "../b": the first ".." removes "a", the second finds nothing to
            // remove and stays. Under a root it is dropped, so "/../b" becomes "/b".
            if (!stack.empty() && stack.back() != "..")
                stack.pop_back();
            else if (root.empty())
                stack.push_back(segment);
            continue;
        }
        stack.push_back(segment);
    }
    string out = root;
    for (size_t i = 0; i < stack.size(); ++i) {
        if (i > 0) out += '/';
        out += stack[i];
    }
    return out;
}

bool absolutePath(const string& path, string& out) {
    if (path.empty()) return false;
    string combined = forwardSlashes(path);
    if (!isAbsolute(combined)) {
        char* here = SDL_GetCurrentDirectory();
        if (!here) return false;
        string base = forwardSlashes(string(here));
        SDL_free(here);
        if (base.empty() || base.back() != '/') base += '/';
        combined = base + combined;
    }
    out = collapseSegments(combined);
    if (out.empty()) out.assign(1, '.');
    return true;
}

}  // namespace Kestrova::platform
