#include "archive/scratch_files.h"

#include <SDL3/SDL_filesystem.h>

#include "archive/archive_container.h"

namespace Kestrova {

namespace {

bool exists(const string& path) { return SDL_GetPathInfo(path.c_str(), nullptr); }

}  // namespace

string freeScratchName(const string& path, const char* suffix) {
    // A name that is taken may be another archive, or what a crashed rewrite left behind;
    // either way it is not ours to remove.
    string name = path + suffix;
    while (exists(name) || exists(name + ".lock")) name += ".kdc";
    return name;
}

void discardScratch(ArchiveContainer& scratch) {
    scratch.file().close();
    SDL_RemovePath(scratch.path().c_str());
}

bool replaceWithScratch(const ArchiveContainer& scratch, const string& path) {
    return SDL_RenamePath(scratch.path().c_str(), path.c_str());
}

}  // namespace Kestrova
