/*
 * Makes the counted record without throwing, and tears it down when the last holder lets go.
 */
#include "media/shared_audio.h"

#include <new>

namespace Kestrova {

SharedAudio* SharedAudio::make(MIX_Audio* audio, uint8_t* bytes, int32_t size) {
    SharedAudio* shared = new (std::nothrow) SharedAudio();
    if (!shared) return nullptr;
    shared->audio = audio;
    shared->bytes = bytes;
    shared->size = bytes ? size : 0;
    return shared;
}

void SharedAudio::release() {
    // fetch_sub gives the count before the drop, so 1 means this was the last holder.
    if (references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    MIX_DestroyAudio(audio);
    CMem::free(bytes);
    delete this;
}

}  // namespace Kestrova
