/*
 * Rewrites legacy image and font blocks into the form the current kit reads. Each migration loads
 * its block, checks it, takes the bytes into memory of its own, releases the block and stores the
 * changed bytes under the same name, type and store mode. Nothing is written until the checks have
 * passed, so a refused block stays as it was. A converted block no longer meets the scan's test:
 * the image has another owner word and the font another size.
 */
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cstring>
#include <memory>
#include <vector>

#include "importers/editor_memory.h"
#include "importers/kdc_v1_format.h"
#include "importers/legacy_migration.h"

namespace EditorZov {

using Kestrova::Archive;
using Kestrova::LL_ERROR;
using Kestrova::LL_INFO;
using Kestrova::LL_WARNING;

namespace {

constexpr uint64_t kImageMinimum = 32;
constexpr uint32_t kImageSignature = 0x10000000;
constexpr uint64_t kLargestWrite = 0x7FFFFFFF;
constexpr uint64_t kLegacyFontSize = 1536;
constexpr uint32_t kFontVersion = 10;
constexpr size_t kLegacyFontImageName = 1060;
constexpr size_t kImageNameSize = 64;
constexpr size_t kCompactFontSize = 128;
constexpr size_t kCompactFontImageName = 32;

// Writes bytes back under the listed block's name, type and store mode, replacing it.
int writeBack(Archive* archive, const LegacyBlockRef& ref, uint8_t* bytes, uint64_t size) {
    Archive::Block block = legacyBlockDescriptor(ref);
    block.data = bytes;
    block.size = size;
    return archive->blockAdd(block);
}

}  // namespace

// Relies on the scan for the owner test: whatever word stands at offset 4 is replaced.
int migrateImageOwner(Archive* archive, const LegacyBlockRef& ref, Kestrova::Log* log) {
    Archive::Block block = legacyBlockDescriptor(ref);
    if (const int failed = archive->blockLoad(block); failed < 0) {
        log->msg(LL_ERROR, "  Error: Could not load image block (error 0x%X). Skipping.\n", unsigned(failed));
        return failed;
    }
    if (block.size < kImageMinimum) {
        log->msg(LL_ERROR, "  Error: Image block is too small. Skipping.\n");
        archive->blockFree(block);
        return -1238;
    }
    if (block.size > kLargestWrite) {
        log->msg(LL_ERROR, "  Error: Block is too large for legacy migration. Skipping.\n");
        archive->blockFree(block);
        return -2264;
    }
    const uint64_t size = block.size;
    // Releasing the block gives up its data, so the change is made in a copy that lasts until the
    // write is done.
    EditorBytes copy(editorAlloc(size));
    if (!copy) {
        log->msg(LL_ERROR, "  Error: Memory allocation failed. Skipping.\n");
        archive->blockFree(block);
        return -1536;
    }
    std::memcpy(copy.get(), block.data, size);
    archive->blockFree(block);
    // Only bytes 4 to 7 change; the rest goes back as it was loaded.
    kdcv1::writeU32(copy.get() + 4, kImageSignature);
    const int saved = writeBack(archive, ref, copy.get(), size);
    if (saved == -72) {
        log->msg(LL_ERROR,
                 "  Error: Failed to save updated Image. The KDC has no free block slots left. Defrag/resize is "
                 "required.\n");
        return saved;
    }
    if (saved != 0) {
        log->msg(LL_ERROR, "  Error: Failed to save updated Image (error 0x%X). Skipping.\n", unsigned(saved));
        return saved;
    }
    log->msg(LL_INFO, "  Owner updated to IMAGE_SIGNATURE.\n");
    return 0;
}

int migrateLegacyFont(Archive* archive, const LegacyBlockRef& ref, Kestrova::Log* log) {
    Archive::Block block = legacyBlockDescriptor(ref);
    if (const int failed = archive->blockLoad(block); failed < 0) {
        log->msg(LL_ERROR, "  Error: Could not load font block (error 0x%X). Skipping.\n", unsigned(failed));
        return failed;
    }
    // The copy below takes exactly 1536 bytes, and the name field read from it runs from 1060 to
    // 1124, so another size must not get past here.
    if (block.size != kLegacyFontSize) {
        archive->blockFree(block);
        log->msg(LL_WARNING, "  Warning: Font block size is not legacy format. Skipping.\n");
        return -255;
    }
    std::vector<uint8_t> legacy(block.data, block.data + kLegacyFontSize);
    archive->blockFree(block);
    const std::string imageName = kdcv1::readText(legacy.data() + kLegacyFontImageName, kImageNameSize);
    // The size alone does not make a block a legacy font: it also needs version 10 in its first
    // word and an image name.
    if (kdcv1::readU32(legacy.data()) != kFontVersion || imageName.empty()) {
        log->msg(LL_WARNING, "  Warning: Font block is not a valid legacy v1.0 block. Skipping.\n");
        return -254;
    }
    // Starts all zero, so bytes that get no value below, such as 8 to 11, are stored as zeros.
    uint8_t compact[kCompactFontSize] = {};
    kdcv1::writeU32(compact, kFontVersion);
    kdcv1::writeU32(compact + 4, kdcv1::readU32(legacy.data() + 4));
    // One byte moves from offset 8 to 12. The image name moves from 1060 to 32, where its 64-byte
    // field ends at 96 of the 128 bytes.
    compact[12] = legacy[8];
    Kestrova::Main::instance().tool().szCopy(reinterpret_cast<char*>(compact + kCompactFontImageName),
                                             imageName.c_str(), kImageNameSize);
    const int saved = writeBack(archive, ref, compact, sizeof compact);
    if (saved == -72) {
        log->msg(LL_ERROR,
                 "  Error: Failed to save migrated Font. The KDC has no free block slots left. Defrag/resize is "
                 "required.\n");
        return saved;
    }
    if (saved != 0) {
        log->msg(LL_ERROR, "  Error: Failed to save migrated Font (error 0x%X). Skipping.\n", unsigned(saved));
        return saved;
    }
    log->msg(LL_INFO, "  Migrated legacy Font block to compact v1.0 format.\n");
    return 0;
}

}  // namespace EditorZov
