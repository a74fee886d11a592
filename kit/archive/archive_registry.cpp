#include "archive/archive_pimpl.h"

namespace Kestrova {

namespace {

// Lives from its first use to the end of the process.
struct RegistryMutex {
    RegistryMutex() : mutex(SDL_CreateMutex()) {}
    ~RegistryMutex() { SDL_DestroyMutex(mutex); }
    SDL_Mutex* mutex;
};

}  // namespace

SDL_Mutex* archiveRegistryMutex() {
    static RegistryMutex registry;
    return registry.mutex;
}

}  // namespace Kestrova
