// Arbitrary bytes as a ZOV_AUDIOTRACK block: the record is refused or read, its header written
// again reads back the same, and its source bytes go through the same decoding as the archive
// loader, on a mixer without a device, and are streamed as a file is: described from their
// headers, then played through a track at several read sizes. Nothing may read outside the
// block.
// Seeds: tests/data/audio/fuzz_corpus (tests/data/audio/make_fuzz_corpus.sh makes most).
#include "media/audio_source_decode.h"
#include "media/audio_track_record.h"

#include "audio_fuzz_mixer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Kestrova;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkHeaderRoundTrip(const AudioTrackRecord::Header& header, const uint8_t* payload) {
    auto* rebuilt = static_cast<uint8_t*>(std::malloc(AudioTrackRecord::HEADER_SIZE + size_t(header.sourceSize)));
    AudioTrackRecord::build(header, rebuilt);
    std::memcpy(rebuilt + AudioTrackRecord::HEADER_SIZE, payload, size_t(header.sourceSize));
    AudioTrackRecord::Header again;
    check(AudioTrackRecord::parse(rebuilt, AudioTrackRecord::HEADER_SIZE + size_t(header.sourceSize), again) == 0);
    check(again.sourcePath == header.sourcePath && again.name == header.name && again.tag == header.tag);
    check(again.sourceSize == header.sourceSize && again.info.format == header.info.format);
    std::free(rebuilt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the block.
    auto* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(block, data, size);
    AudioTrackRecord::Header header;
    if (AudioTrackRecord::parse(block, size, header) == 0) {
        const uint8_t* payload = block + AudioTrackRecord::HEADER_SIZE;
        checkHeaderRoundTrip(header, payload);
        auto* source = static_cast<uint8_t*>(CMem::alloc(size_t(header.sourceSize), MM_ZOV));
        std::memcpy(source, payload, size_t(header.sourceSize));
        AudioTrack::PIMPL track(0x20000000, "fuzz");
        track.loadMode = ALM_MEMORY;
        if (decodeOwnedBuffer(track, source, header.sourceSize, fuzzMixer(), true) == 0) {
            check(track.hasKeptBytes() && track.info.sizeBytes == header.sourceSize);
            check(MIX_GetAudioDuration(track.sharedAudio->audio) > 0);
        }
        streamAsATrackDoes(payload, size_t(header.sourceSize));
    }
    std::free(block);
    return 0;
}
