/*
 * Keeps a registry of objects that can each hold a companion image, and stores them in archives as
 * a record block and an image block. Loading, sharing and making an object from a buffer all go
 * through create and attach an image afterwards; what differs between kinds comes from the
 * constants in kind and from virtual steps called at fixed points. shareState steers the sharing:
 * 0 is a child, 1 stands alone, and 2 or more is a parent with children, which refuses a single
 * close, a rename or another image until they are gone.
 */
#include "graphics/resource/image_resource_manager.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "graphics/image/image_mgr_pimpl.h"
#include "graphics/resource/image_name_taken.h"
#include "graphics/resource/loaded_block.h"
#include "graphics/resource/record_bytes.h"
#include "graphics/resource/resource_errors.h"

#include <cstdio>
#include <cstring>

namespace Kestrova {

namespace {

// The owner value an image must have before assignImage lets an object take it.
constexpr uint32_t kUnowned = 0x10000000;

template <class... Args>
void warn(const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, args...);
}

// Closes an image whatever kind it belongs to.
void closeImage(ImageMgr& images, int imageId) {
    // The owner is read from the image, because assignImage can fail before or after the image has
    // become the kind's.
    if (Image* image = images.get(imageId)) images.closeEx(imageId, static_cast<unsigned>(image->getOwner()));
}

}  // namespace

ImageResourceManager::ImageResourceManager(const ImageResourceKind& kind)
    : PIMPL_M(kind.tag, ZeroId::NoObject), kind(kind) {}

ImageResourcePart* ImageResourceManager::findPart(int id) const {
    ObjectBase* object = get(id);
    return object ? &resourcePart(*object) : nullptr;
}

string ImageResourceManager::imageBaseName(const string& objectName) {
    // Only one character comes off: "@hero" gives "hero", but "@#hero" gives "#hero".
    if (!objectName.empty() && isReservedNamePrefix(objectName[0])) return objectName.substr(1);
    return objectName;
}

// Defaults for kinds with nothing to add; a 0 lets the shared step go on. A kind whose writeRecord
// fills more than RECORD_SIZE bytes must override recordSize, because save allocates just what
// that returns.
int ImageResourceManager::checkRecord(const uint8_t*, size_t) const { return 0; }
size_t ImageResourceManager::recordSize(const ObjectBase&) const { return RecordBytes::RECORD_SIZE; }
int ImageResourceManager::refusesImage(const ObjectBase&) const { return 0; }
int ImageResourceManager::prepareImage(ObjectBase&, Image&) { return 0; }
int ImageResourceManager::completeImage(ObjectBase&, bool) { return 0; }
void ImageResourceManager::afterCloseAll() {}

// Registers an object that has no image yet and returns its id. The name is tested before the
// version, so a call wrong in both answers NAME_IN_USE.
int ImageResourceManager::create(const string& name, unsigned version) {
    if (checkName(name, false, kNameLimit) != 0) return ResourceError::BAD_ARGUMENT;
    if (findIdByName(name) != 0) {
        warn(kind.createNameInUse, name.c_str());
        return ResourceError::NAME_IN_USE;
    }
    int id = nextObjectId();
    if (id < 0) return id;
    if (version != unsigned(ImageResourcePart::VERSION)) {
        warn(kind.createBadVersion, int(version));
        return ResourceError::BAD_VERSION;
    }
    ObjectBase* object = newObject(id, name);
    if (!object) return ResourceError::OUT_OF_MEMORY;
    resourcePart(*object).version = ImageResourcePart::VERSION;
    int added = add(id, object, ResourceError::ID_TAKEN);
    return added < 0 ? added : id;
}

// Sharing stays one level deep: a child of a child hangs from the topmost parent, whose shareState
// is one more than the number of its children. Starting at 1, two children bring it to 3.
int ImageResourceManager::child(int id) {
    ImageResourcePart* parent = findPart(id);
    while (parent && parent->isChild()) parent = findPart(int(parent->parentId));
    if (!parent) return ResourceError::UNKNOWN;
    if (!parent->hasImage()) return kind.childWithoutImage;
    ImageMgr* images = kitImageMgr();
    if (!images) return ResourceError::UNKNOWN;

    int childImage = images->child(parent->imageId);
    if (childImage <= 0) return childImage;
    int childId = create(kind.childTmpName, unsigned(parent->version));
    if (childId < 0) {
        images->closeEx(childImage, kind.tag);
        return childId;
    }
    ++sharedOpened;
    ++parent->shareState;
    ObjectBase& object = *get(childId);
    // create refuses a name in use, and the parent's is, so the child is made under childTmpName
    // and gets the shared name here. That leaves the temporary name free for the next child.
    setObjectName(object, parent->name);
    ImageResourcePart& part = resourcePart(object);
    part.shareState = 0;
    part.parentId = parent->id;
    part.imageId = childImage;
    shareSettings(*get(int(parent->id)), object);
    return childId;
}

PIMPL_M::Registry::iterator ImageResourceManager::removeObject(Registry::iterator at) {
    ImageResourcePart& part = resourcePart(*at->second);
    ImageResourcePart* parent = nullptr;
    if (part.isChild()) {
        parent = findPart(int(part.parentId));
        if (parent) --parent->shareState;
        ++sharedClosed;
    }
    auto next = erase(at);
    if (parent && parent->closesWithLastChild && parent->shareState <= 1) {
        const auto parentAt = registry.find(parent->id);
        // If the parent is the very entry after the child, next points at what is about to go, so
        // it moves on to the entry erase returns.
        if (parentAt == next)
            next = erase(parentAt);
        else
            erase(parentAt);
    }
    return next;
}

// A parent met before its children still has a shareState of 2 or more, so it is skipped and goes
// in a later pass. With two children the state falls from 3 to 1 as they are removed. The loop
// ends with a pass that removes nothing.
int ImageResourceManager::closeAllPasses() {
    bool removed = true;
    while (removed) {
        removed = false;
        for (auto at = registry.begin(); at != registry.end();) {
            if (resourcePart(*at->second).shareState <= 1) {
                at = removeObject(at);
                removed = true;
            } else {
                ++at;
            }
        }
    }
    return 0;
}

int ImageResourceManager::close(int id) {
    if (id < 0) return ResourceError::BAD_ARGUMENT;
    if (id == 0) {
        closeAllPasses();
        if (ImageMgr* images = kitImageMgr()) images->closeEx(0, kind.tag);
        afterCloseAll();
        return 0;
    }
    auto at = registry.find(static_cast<uint32_t>(id));
    if (at == registry.end()) return ResourceError::UNKNOWN;
    if (resourcePart(*at->second).shareState >= 2) return ResourceError::SHARED;
    removeObject(at);
    return 0;
}

int ImageResourceManager::release(int id) {
    ImageResourcePart* part = findPart(id);
    if (!part) return ResourceError::UNKNOWN;
    if (part->shareState < 2) return close(id);
    // The object stays registered so that its children still find it. With one child its
    // shareState is 2; closing that child lowers it to 1, and removeObject then takes the parent
    // out too.
    part->closesWithLastChild = true;
    return 0;
}

int ImageResourceManager::setName(int id, const string& name) {
    if (checkName(name, false, kNameLimit) != 0) return ResourceError::BAD_ARGUMENT;
    ImageResourcePart* part = findPart(id);
    if (!part) return ResourceError::UNKNOWN;
    if (!part->isUnshared()) return ResourceError::SHARED;
    if (part->name == name) return 0;
    if (findIdByName(name) != 0) {
        warn(kind.renameNameInUse, name.c_str());
        return ResourceError::NAME_IN_USE_RENAME;
    }
    if (part->hasImage() || kind.renameNeedsImage) {
        ImageMgr* images = kitImageMgr();
        if (!images) return ResourceError::UNKNOWN;
        // The image is renamed before the object, so a refusal here leaves the object under its
        // old name.
        int renamed = images->setName(part->imageId, name);
        if (renamed != 0) return renamed;
        // An image another kind owns stays that kind's (setOwner refuses without a change).
        if (kind.renameOwnsImage)
            if (Image* image = images->get(part->imageId)) image->setOwner(int(kind.tag));
    }
    setObjectName(*get(id), name);
    return 0;
}

bool ImageResourceManager::exists(const string& path, const string& name) const {
    return existsInFile(path, name, kind.blockType);
}

bool ImageResourceManager::exists(int archiveId, const string& name) const {
    return existsInArchive(archiveId, name, kind.blockType);
}

int ImageResourceManager::load(const string& path, const string& name) {
    if (path.empty()) return ResourceError::BAD_ARGUMENT;
    ArchiveMgr* archives = kitArchiveMgr();
    if (!archives) return ResourceError::UNKNOWN;
    int archiveId = archives->load(path, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    int result = load(archiveId, name);
    archives->close(archiveId);
    return result;
}

string ImageResourceManager::imageOfRecord(const uint8_t* data, size_t size) const {
    // The common check runs first and ends the test on failure, so the kind's check sees at least
    // RECORD_SIZE bytes.
    if (RecordBytes::checkRecord(data, size) != 0 || checkRecord(data, size) != 0) return string();
    return recordImageName(data);
}

int ImageResourceManager::load(int archiveId, const string& name) {
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return ResourceError::BAD_ARGUMENT;
    // A name already loaded is not read again; the caller gets a child of that object.
    if (int loaded = findIdByName(name)) return child(loaded);
    ImageMgr* images = kitImageMgr();
    if (!images) return ResourceError::UNKNOWN;
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return ResourceError::NOT_OPEN;

    LoadedBlock block(*archive, name, kind.blockType);
    if (block.result() != 0) {
        warn(kind.loadFailed, archive->getName().c_str(), name.c_str());
        return block.result();
    }
    int checked = RecordBytes::checkRecord(block.data(), block.size());
    if (checked == 0) checked = checkRecord(block.data(), block.size());
    if (checked != 0) return checked;

    // create gets the name with its prefix masked, and the full name is put on afterwards. The
    // test for a duplicate inside create therefore runs on the masked form.
    string creationName = name;
    char prefix = maskNamePrefix(creationName);
    int id = create(creationName, unsigned(ImageResourcePart::VERSION));
    if (id < 0) return id;
    ObjectBase& object = *get(id);
    if (prefix) setObjectName(object, name);
    ImageResourcePart& part = resourcePart(object);
    // The settings are applied before the image loads and finishLoad runs after it. Both read the
    // record, so block must stay in scope until then.
    applyRecord(object, block.data(), block.size());

    int imageId = images->load(archiveId, recordImageName(block.data()));
    if (imageId <= 0) {
        close(id);
        // An id of 0 becomes UNKNOWN, because a caller testing for negative codes would miss the
        // failure.
        return imageId < 0 ? imageId : ResourceError::UNKNOWN;
    }
    part.imageId = imageId;
    int finished = finishLoad(object, block.data(), block.size());
    if (finished != 0) {
        close(id);
        return finished;
    }
    part.shareState = 1;
    return id;
}

int ImageResourceManager::loadFromBuffer(const void* data, int size, const string& name) {
    if (checkName(name, true, kNameLimit) != 0) return ResourceError::BAD_BUFFER_NAME;
    ImageMgr* images = kitImageMgr();
    Tool* tool = kitTool();
    if (!images || !tool) return ResourceError::UNKNOWN;
    char imageName[64];
    std::snprintf(imageName, sizeof imageName, kind.tmpImageFormat, tool->randMWC() % 1000000u);
    int imageId = images->loadFromBuffer(data, size, imageName);
    if (imageId <= 0) return imageId;

    string creationName = name;
    char prefix = maskNamePrefix(creationName);
    int id = create(creationName, unsigned(ImageResourcePart::VERSION));
    if (id < 0) {
        images->close(imageId);
        return id;
    }
    ObjectBase& object = *get(id);
    if (prefix) setObjectName(object, name);
    int assigned = assignImage(object, imageId, 1);
    if (assigned != 0) {
        closeImage(*images, imageId);
        close(id);
        return assigned;
    }
    return id;
}

int ImageResourceManager::remove(int archiveId, const string& name) {
    if (checkBlockNameLimit(name, kNameLimit, false) != 0) return ResourceError::BAD_ARGUMENT;
    if (findIdByName(name) != 0) return ResourceError::NAME_IN_USE;
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return ResourceError::NOT_OPEN;
    // Only the record tells which image block belongs to it, so the name is copied out before the
    // record is removed. The inner scope frees the loaded block before that removal.
    string imageName;
    {
        LoadedBlock block(*archive, name, kind.blockType);
        if (block.result() != 0) return block.result();
        int checked = RecordBytes::checkRecord(block.data(), block.size());
        if (checked != 0) return checked;
        imageName = recordImageName(block.data());
    }
    removeBlock(archiveId, name, kind.blockType, ResourceError::NOT_OPEN);
    return removeBlock(archiveId, imageName, "ZOV_IMAGE", ResourceError::NOT_OPEN);
}

int ImageResourceManager::save(ObjectBase& object, int archiveId, const string& blockName) {
    int refused = refusesImage(object);
    if (refused != 0) return refused;
    ImageResourcePart& part = resourcePart(object);
    if (!part.hasImage()) return ResourceError::NO_IMAGE;
    // A child is saved through its parent, which holds the name and settings they share.
    if (part.isChild()) {
        ObjectBase* parent = get(int(part.parentId));
        return parent ? save(*parent, archiveId, blockName) : ResourceError::PARENT_GONE;
    }
    ImageMgr* images = kitImageMgr();
    if (!images) return ResourceError::UNKNOWN;
    Archive* archive = openArchiveForBlock(archiveId, blockName.empty() ? part.name : blockName);
    if (!archive) return ResourceError::NOT_OPEN;
    Image* image = images->get(part.imageId);
    if (!image) return ResourceError::UNKNOWN;

    const string& recordName = blockName.empty() ? part.name : blockName;
    if (checkBlockNameLimit(recordName, kNameLimit, false) != 0) return ResourceError::BAD_ARGUMENT;
    // With blockName "hero" the record is stored as "hero" and the image as ownerPrefix followed
    // by "hero"; with an empty one both keep their present names. The record carries imageBlock,
    // by which load finds the image again.
    string imageBlock = blockName.empty() ? image->getName() : kind.ownerPrefix + blockName;
    if (checkBlockNameLimit(imageBlock, kNameLimit, true) != 0) return ResourceError::BAD_ARGUMENT;
    if (part.version != ImageResourcePart::VERSION) return ResourceError::BAD_VERSION;

    size_t size = recordSize(object);
    auto* buffer = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV));
    if (!buffer) return ResourceError::OUT_OF_MEMORY;
    // Bytes that writeRecord does not set are stored as zero, and putText counts on that for its
    // terminator.
    std::memset(buffer, 0, size);
    writeRecord(object, imageBlock, buffer);
    Archive::Block block;
    setBlockNameType(block, recordName, kind.blockType);
    block.data = buffer;
    block.size = size;
    int written = archive->blockAdd(block);
    CMem::free(buffer);
    if (written != 0) return written;
    return image->save(archiveId, imageBlock);
}

int ImageResourceManager::save(ObjectBase& object, const string& path, const string& blockName) {
    if (path.empty()) return ResourceError::BAD_ARGUMENT;
    if (!kitArchiveMgr() || !kitTool()) return ResourceError::UNKNOWN;
    return saveIntoArchiveFile(path, [&](int archiveId) { return save(object, archiveId, blockName); });
}

// Attaches the image itself when take is nonzero, else a duplicate of it. The tests up to the name
// clash change nothing, so a refusal there keeps the old image; after that one is closed, a
// failure before the new one is attached leaves the object without any.
int ImageResourceManager::assignImage(ObjectBase& object, int imageId, int take) {
    int refused = refusesImage(object);
    if (refused != 0) return refused;
    ImageResourcePart& part = resourcePart(object);
    if (!part.isUnshared()) return ResourceError::SHARED;
    ImageMgr* images = kitImageMgr();
    Image* image = images ? images->get(imageId) : nullptr;
    if (!image) return ResourceError::UNKNOWN;
    if (!image->getSurface()) return ResourceError::NO_SURFACE;
    if (take && uint32_t(image->getOwner()) != kUnowned) return ResourceError::IMAGE_OWNED;

    bool hadImage = part.hasImage();
    if (hadImage && part.imageId == imageId) return 0;
    // The image kept (the one given, or its copy) is named after the object before the owner's
    // prefix goes in front, which an open image of that name refuses. Asked before the old
    // image goes, so that the refusal leaves the object with the image it had.
    string baseName = imageBaseName(part.name);
    const int holder = imageMgrPart(*images).findIdByName(baseName);
    // An image being taken may already bear the name, which is no clash. A copy would clash with
    // it, since both stay open.
    if (holder != 0 && (!take || holder != imageId)) {
        warnImageNameTaken(kind, part.name, image->getName(), baseName, !take, !take && holder == imageId);
        return take ? EC_IMAGE_NAME_IN_USE : EC_IMAGE_IN_USE;
    }
    // The old image may bear the prefixed name the new one is about to get, so it goes first. The
    // -1 keeps the destructor from closing it again.
    if (hadImage) {
        images->closeEx(part.imageId, kind.tag);
        part.imageId = -1;
    }
    int prepared = prepareImage(object, *image);
    if (prepared != 0) return prepared;

    int attached = imageId;
    if (take) {
        // The name is set before the owner, because setOwner puts the prefix in front of it:
        // "hero" becomes ownerPrefix followed by "hero".
        int result = images->setName(imageId, baseName);
        if (result == 0) result = image->setOwner(int(kind.tag));
        if (result != 0) return result;
    } else {
        attached = images->duplicate(imageId, baseName);
        if (attached <= 0) return attached;
        int owned = images->get(attached)->setOwner(int(kind.tag));
        if (owned != 0) {
            images->close(attached);
            return owned;
        }
    }
    part.imageId = attached;
    part.shareState = 1;
    // The image is already attached here, so a code from completeImage does not mean that the
    // object has none.
    return completeImage(object, hadImage);
}

}  // namespace Kestrova
