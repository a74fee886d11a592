// XXH3 64-bit hashes through the xxHash library, in one call or streamed.
#include <Kestrova/Tool.h>

#include <xxhash.h>
#if defined(__x86_64__)
// The library's run-time choice of AVX2 or AVX-512 where the processor has them: three to five
// times the speed of its baseline build on large inputs (network frames), same results.
#include <xxh_x86dispatch.h>
#endif

namespace Kestrova {

uint64_t Tool::xxHash3(const void* data, uint64_t len, uint64_t seed) {
    return XXH3_64bits_withSeed(data, static_cast<size_t>(len), seed);
}

void* Tool::xxHash3Init(uint64_t seed) {
    XXH3_state_t* state = XXH3_createState();
    if (!state) return nullptr;
    if (XXH3_64bits_reset_withSeed(state, seed) != XXH_OK) {
        XXH3_freeState(state);
        return nullptr;
    }
    return state;
}

int Tool::xxHash3Update(void* state, const void* data, uint64_t len) {
    if (!state) return XXH_ERROR;
    return XXH3_64bits_update(static_cast<XXH3_state_t*>(state), data, static_cast<size_t>(len)) == XXH_OK ? 0 : 1;
}

uint64_t Tool::xxHash3Digest(void* state) {
    if (!state) return 0;
    return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(state));
}

int Tool::xxHash3End(void* state) {
    XXH3_freeState(static_cast<XXH3_state_t*>(state));
    return 0;
}

}  // namespace Kestrova
