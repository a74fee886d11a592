#include "archive/writer_lock.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

#include "archive/archive_errors.h"

namespace Kestrova {

namespace {

bool isAbsolute(const string& path) {
    return (!path.empty() && path[0] == '/') || (path.size() >= 3 && path[1] == ':' && path[2] == '/');
}

}  // namespace

int WriterLock::acquire(const char* archivePath) {
    if (!archivePath || archivePath[0] == '\0') return AE_INVALID;
    if (std::strstr(archivePath, "://")) return AE_BEYOND_FORMAT;

    string absolute(archivePath);
    for (char& c : absolute)
        if (c == '\\') c = '/';
    if (!isAbsolute(absolute)) {
        char* current = SDL_GetCurrentDirectory();
        if (!current) return AE_CURRENT_DIR;
        absolute.insert(0, current);
        SDL_free(current);
    }
    string wanted = absolute + ".lock";

    if (stream) return wanted == lockPath ? 0 : AE_INVALID;

    stream = SDL_IOFromFile(wanted.c_str(), "wx");
    if (!stream) return SDL_GetPathInfo(wanted.c_str(), nullptr) ? AE_LOCK_HELD : AE_LOCK_CREATE;
    lockPath = std::move(wanted);
    return 0;
}

void WriterLock::release() {
    if (!stream) return;
    SDL_CloseIO(stream);
    stream = nullptr;
    if (!SDL_RemovePath(lockPath.c_str()))
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "KDC writer lock could not be removed: %s", lockPath.c_str());
    lockPath.clear();
}

}  // namespace Kestrova
