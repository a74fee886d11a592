#include "archive/scratch_files.h"

#include <SDL3/SDL_filesystem.h>

#include "archive/archive_container.h"
#include "core/platform/file_identity.h"
#include "core/platform/file_replace.h"
#include "core/platform/lock_file.h"

namespace Kestrova {

namespace {

// Through the platform layer, which leaves SDL's error text alone: a missing file is the
// common answer here, and SDL keeps that text per thread, also on threads it did not make.
bool exists(const string& path) {
    platform::FileIdentity identity;
    return platform::fileIdentity(path.c_str(), identity) != platform::FileIdentityResult::Missing;
}

}  // namespace

string freeScratchName(const string& path, const char* suffix) {
    // A name that is taken may be another archive, or what a crashed rewrite left behind;
    // either way it is not ours to remove here.
    string name = path + suffix;
    while (exists(name) || exists(name + ".lock")) name += ".kdc";
    return name;
}

void discardScratch(ArchiveContainer& scratch) {
    scratch.file().close();
    SDL_RemovePath(scratch.path().c_str());
}

bool takeArchiveOwnerAndMode(const ArchiveContainer& scratch, const string& path) {
    return platform::takeOwnerAndModeOf(path.c_str(), scratch.path().c_str());
}

bool replaceWithScratch(const ArchiveContainer& scratch, const string& path) {
    return SDL_RenamePath(scratch.path().c_str(), path.c_str());
}

void removeStaleScratchFiles(const string& path) {
    for (const char* suffix : {kGrowthScratchSuffix, kDefragScratchSuffix}) {
        for (string name = path + suffix; exists(name) || exists(name + ".lock"); name += ".kdc") {
            const string lock = name + ".lock";
            int descriptor = -1;
            const platform::LockFileResult taken = platform::lockFileAcquire(lock.c_str(), descriptor);
            if (taken == platform::LockFileResult::TakenOver && exists(name)) SDL_RemovePath(name.c_str());
            if (taken == platform::LockFileResult::TakenOver || taken == platform::LockFileResult::Created)
                platform::lockFileRelease(lock.c_str(), descriptor);
        }
    }
}

}  // namespace Kestrova
