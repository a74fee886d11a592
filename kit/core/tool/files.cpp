// File-system operations on UTF-8 paths: existence, directory creation, removal, renaming.
#include <Kestrova/Tool.h>

#include "core/platform/paths.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace Kestrova {

namespace {

bool pathIsOfType(const string& path, SDL_PathType type) {
    SDL_PathInfo info;
    return SDL_GetPathInfo(path.c_str(), &info) && info.type == type;
}

}  // namespace

bool Tool::fileExists(const string& path) {
    return !path.empty() && pathIsOfType(pathNormalize(path), SDL_PATHTYPE_FILE);
}

bool Tool::dirExists(const string& path) {
    return !path.empty() && pathIsOfType(pathNormalize(path), SDL_PATHTYPE_DIRECTORY);
}

// Takes a file's path, or a directory's path ending in "/", and makes its directory.
bool Tool::dirCreate(const string& path) { return platform::createParentDirectories(path); }

bool Tool::fileRemove(const string& path) {
    if (path.empty()) return false;
    string normalized = pathNormalize(path);
    if (normalized.find_first_of("*?") == string::npos) return SDL_RemovePath(normalized.c_str());

    string directory = ".";
    string pattern = normalized;
    size_t slash = normalized.rfind('/');
    if (slash != string::npos) {
        // A pattern right under the root keeps the root as its directory.
        directory = slash == 0 ? "/" : normalized.substr(0, slash);
        pattern = normalized.substr(slash + 1);
    }
    int count = 0;
    char** names = SDL_GlobDirectory(directory.c_str(), pattern.c_str(), 0, &count);
    if (!names) return true;
    bool allRemoved = true;
    for (int i = 0; i < count; ++i) {
        string target = directory.back() == '/' ? directory + names[i] : directory + "/" + names[i];
        if (!SDL_RemovePath(target.c_str())) allRemoved = false;
    }
    SDL_free(names);
    return allRemoved;
}

bool Tool::fileRename(const string& from, const string& to) {
    if (from.empty() || to.empty()) return false;
    return SDL_RenamePath(pathNormalize(from).c_str(), pathNormalize(to).c_str());
}

}  // namespace Kestrova
