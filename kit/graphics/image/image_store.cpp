// Images stored in archives as ZOV_IMAGE blocks: saving, loading, finding and removing.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/log/default_log.h"
#include "graphics/image/image_mgr_pimpl.h"
#include "graphics/image/image_record.h"
#include "graphics/image/image_stored_record.h"

#include <cstring>

namespace Kestrova {
namespace {

constexpr const char* kBlockType = "ZOV_IMAGE";

// Some codes share a number: -2038 is both a missing surface and an image still open, -502 both an
// empty path and a bad name. Only the call that returned them tells them apart.
constexpr int kErrNoSurface = -2038;
constexpr int kErrRootGone = EC_ROOT_GONE;
constexpr int kErrNoArchive = EC_NOT_OPEN;
constexpr int kErrBadBlockName = EC_BAD_ARGUMENT;
constexpr int kErrBadVersion = -2144;
constexpr int kErrEmptyPath = -502;
constexpr int kErrBadLoadName = -502;
constexpr int kErrNotAssigned = -2018;
constexpr int kErrImageOpen = -2038;

// A block name may carry a reserved first character only as the owner's prefix of an owned image.
bool blockNameAllowed(const Image::PIMPL& p, const string& name) {
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return false;
    if (!isReservedNamePrefix(name[0])) return true;
    // An image whose owner yields no prefix can't use a reserved first character at all.
    const string prefix = ownerPrefix(p.owner);
    return !prefix.empty() && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The outputs are cleared first, so an early return leaves no stale pointer for the caller to
// free.
int buildStoredImageRecord(const Image& image, const string& name, uint8_t*& data, size_t& size) {
    data = nullptr;
    size = 0;
    const Image::PIMPL& p = imagePart(image);
    // A record of no pixels could never be loaded again.
    if (!p.surface || p.surface->w < 1 || p.surface->h < 1) return kErrNoSurface;
    // A child goes through the same checks as its root. The name is passed on unchanged, so an
    // empty one becomes the root's name, and the root's owner decides which prefix is allowed.
    if (p.shareState == kChild) {
        const Image* root = Main::instance().imageMgr().get(int(p.parentId));
        return root ? buildStoredImageRecord(*root, name, data, size) : kErrRootGone;
    }
    const string blockName = name.empty() ? p.name : name;
    if (!blockNameAllowed(p, blockName)) return kErrBadBlockName;
    if (p.version != kImageVersion) return kErrBadVersion;

    ImageRecord::Settings settings;
    const string prefix = ownerPrefix(p.owner);
    // An owned image saved under a plain name is stored as nobody's.
    settings.owner = !prefix.empty() && blockName.compare(0, prefix.size(), prefix) == 0 ? p.owner : kNotOwned;
    settings.alphaMod = p.alphaMod;
    settings.blendMode = p.blendMode;
    std::memcpy(settings.colorMod, p.colorMod, 3);
    return ImageRecord::build(p.surface, settings, data, size);
}

int Image::save(int archiveId, const string& name) {
    const PIMPL& p = imagePart(*this);
    // Tested here as well as in the builder, so that an image without pixels is refused before an
    // archive is looked up.
    if (!p.surface || p.surface->w < 1 || p.surface->h < 1) return kErrNoSurface;
    Archive* archive = openArchiveForBlock(archiveId, name.empty() ? p.name : name);
    if (!archive) return kErrNoArchive;
    Archive::Block block;
    size_t size = 0;
    const int built = buildStoredImageRecord(*this, name, block.data, size);
    // A failed build hands back no buffer, so there is nothing to free on this path.
    if (built != 0) return built;
    block.size = size;
    // A child is stored as its root, under the root's name when none is given.
    const Image* named = p.shareState == kChild ? Main::instance().imageMgr().get(int(p.parentId)) : this;
    // The root can be dereferenced without a check: had it been gone, the build above would
    // already have returned kErrRootGone.
    setBlockNameType(block, name.empty() ? imagePart(*named).name : name, kBlockType);
    const int written = archive->blockAdd(block);
    // The record is released whether or not the archive accepted the block; the outcome travels in
    // the return value.
    CMem::free(block.data);
    return written;
}

int Image::save(const string& path, const string& name) {
    if (path.empty()) return kErrEmptyPath;
    return saveIntoArchiveFile(path, [&](int archiveId) { return save(archiveId, name); });
}

// Returns a positive image id or a negative code. The steps run from block to parsed header to new
// image to surface, and each failure undoes what the earlier steps made.
int ImageMgr::load(int archiveId, const string& name) {
    PIMPL& p = imageMgrPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return kErrBadLoadName;
    // An image already open under this name wins over the stored one: the archive isn't consulted,
    // so its id isn't checked either.
    if (const int open = p.findIdByName(name)) return child(open);
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return kErrNoArchive;
    Archive::Block block;
    setBlockNameType(block, name, kBlockType);
    const int read = archive->blockLoad(block);
    if (read != 0) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[ImageMgr] Warning: couldn't load '%s|%s' image.\n", archive->getName().c_str(),
                     name.c_str());
        return read;
    }
    ImageRecord::Header header;
    int result = ImageRecord::parse(block.data, block.size, header);
    // From here the result holds either a new image id or an error, which is why the test below is
    // for negative and not for non-zero. Parsing first means a bad record never creates an image.
    if (result == 0) result = p.createKeepingPrefix(name);
    if (result < 0) {
        // The block still owns its data at this point; after adoptSurface it no longer does, so
        // later failures must not free it this way.
        archive->blockFree(block);
        return result;
    }
    const int id = result;
    SDL_Surface* surface = nullptr;
    result = ImageRecord::adoptSurface(header, block.data, surface);
    block.data = nullptr;  // taken by the surface, or already freed
    Image* made = p.image(id);
    // The assignment is tried only on an adopted surface. If it is refused, the surface is still
    // ours, and destroying it also frees the record its rows lie in.
    if (result == 0 && made->assignSurface(surface, 1) != 0) {
        SDL_DestroySurface(surface);
        result = kErrNotAssigned;
    }
    if (result != 0) {
        // Takes the half-made image out of the registry, so that a later load of the name doesn't
        // find it open and return a child of it.
        p.erase(p.registry.find(uint32_t(id)));
        return result;
    }
    // The surface carries the drawing settings but not the owner, which is therefore copied from
    // the header, once nothing more can fail.
    imagePart(*made).owner = header.settings.owner;
    return id;
}

int ImageMgr::load(const string& path, const string& name) {
    if (path.empty()) return kErrEmptyPath;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archiveId = archives.load(path, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int loaded = load(archiveId, name);
    // Closed whether the load succeeded or not; the caller gets the load's own result.
    archives.close(archiveId);
    return loaded;
}

bool ImageMgr::exists(int archiveId, const string& name) {
    return imageMgrPart(*this).existsInArchive(archiveId, name, kBlockType);
}

bool ImageMgr::exists(const string& path, const string& name) {
    return imageMgrPart(*this).existsInFile(path, name, kBlockType);
}

int ImageMgr::remove(int archiveId, const string& name) {
    PIMPL& p = imageMgrPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, false) != 0) return kErrBadLoadName;
    // A stored image can't be removed while an image of that name is open in the manager.
    if (p.findIdByName(name) != 0) return kErrImageOpen;
    return p.removeBlock(archiveId, name, kBlockType, kErrNoArchive);
}

}  // namespace Kestrova
