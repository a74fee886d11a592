// FFmpeg's custom I/O over a block stream of a ZOV_VIDEO block: offsets count from the start
// of the container bytes, which follow the record header, so the demuxer never sees the
// header and AVSEEK_SIZE answers the container's size.
#include "media/video/video_pimpl.h"
#include "media/video/video_record.h"

#include <cstdio>

namespace Kestrova {

namespace {

// Lets FFmpeg read a container out of an archive block through a read and a seek callback. Both
// get the block stream as their opaque pointer, so it must outlive the context from openVideoIO.
// The stream's own position is the only state they share: a seek sets it, and the next read goes
// on from there. It must stand at or past kDataOffset before the first read, since a position
// inside the header reads as the end.
constexpr uint64_t kDataOffset = VideoRecord::HEADER_SIZE;

}  // namespace

int videoBlockRead(void* opaque, uint8_t* buffer, int wanted) {
    auto* stream = static_cast<Archive::BlockStream*>(opaque);
    if (!stream || !buffer || wanted <= 0) return AVERROR(EINVAL);
    const uint64_t size = stream->size();
    if (size <= kDataOffset) return AVERROR_EOF;
    const uint64_t position = stream->tell();
    if (position < kDataOffset || position >= size) return AVERROR_EOF;
    const uint64_t left = size - position;
    const int64_t got = stream->read(buffer, left < uint64_t(wanted) ? left : uint64_t(wanted));
    // FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0.
    if (got == 0) return AVERROR_EOF;
    if (got < 0) return AVERROR(EIO);
    return int(got);
}

int64_t videoBlockSeek(void* opaque, int64_t offset, int whence) {
    auto* stream = static_cast<Archive::BlockStream*>(opaque);
    if (!stream || stream->size() <= kDataOffset) return AVERROR_EXTERNAL;
    const int64_t dataSize = int64_t(stream->size() - kDataOffset);
    // A question about the size, which must not move the stream.
    if (whence == AVSEEK_SIZE) return dataSize;
    int64_t targetPosition = 0;
    // AVSEEK_FORCE is a flag that may be added to whence, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            if (offset < 0) return AVERROR_INVALIDDATA;
            targetPosition = offset;
            break;
        case SEEK_CUR: {
            const uint64_t at = stream->tell();
            const int64_t current = at <= kDataOffset ? 0 : int64_t(at - kDataOffset);
            // Compared without adding first, so a huge offset cannot overflow. With 1000 bytes and
            // the position at 300, offsets from -300 to 700 pass.
            if (offset < -current) return AVERROR_INVALIDDATA;
            if (offset > dataSize - current) return AVERROR_INVALIDDATA;
            targetPosition = current + offset;
            break;
        }
        case SEEK_END:
            if (offset < -dataSize || offset > 0) return AVERROR_INVALIDDATA;
            targetPosition = dataSize + offset;
            break;
        default: return AVERROR_INVALIDDATA;
    }
    // Stops a SEEK_SET past the end; the end itself is allowed, and the next read there reports
    // EOF.
    if (targetPosition > dataSize) return AVERROR_INVALIDDATA;
    if (stream->seek(uint64_t(targetPosition) + kDataOffset) != 0) return AVERROR_EXTERNAL;
    return targetPosition;
}

AVIOContext* openVideoIO(Archive::BlockStream& stream) {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kVideoIOBufferSize));
    if (!buffer) return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, kVideoIOBufferSize, 0, &stream, videoBlockRead, nullptr, videoBlockSeek);
    // The context takes over the buffer only if it was made.
    if (!io) av_free(buffer);
    return io;
}

void closeVideoIO(AVIOContext*& io) {
    if (!io) return;
    // FFmpeg may have swapped the buffer for another, so the context's current one is freed;
    // avio_context_free does not free it.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

}  // namespace Kestrova
