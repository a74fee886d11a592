#pragma once
// A decoded source that several tracks may play: the mixer's audio object and, when the
// manager keeps source data, the encoded bytes it was decoded from. The last holder frees it.
#include <Kestrova/Memory.h>
#include <SDL3_mixer/SDL_mixer.h>

#include <atomic>
#include <cstdint>

namespace Kestrova {

struct SharedAudio : public CMemAllocator {
    // Takes the audio and the bytes (allocated with CMem, may be null); one reference.
    // Null when the record cannot be allocated: the caller still owns both.
    static SharedAudio* make(MIX_Audio* audio, uint8_t* bytes, int32_t size);
    void addRef() { references.fetch_add(1, std::memory_order_relaxed); }
    // Whoever drops the last reference destroys the audio and frees the bytes.
    void release();
    int32_t count() const { return references.load(std::memory_order_relaxed); }

    MIX_Audio* audio = nullptr;
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    std::atomic<int32_t> references{1};
};

}  // namespace Kestrova
