#pragma once
// The rules cursors, fonts, tile sets and sprites share: creating, sharing a loaded
// resource with children, closing, renaming, giving an object its companion image, and
// keeping a resource in an archive as a record block beside an ordinary image block.
#include "core/framework/pimpl_manager.h"
#include "graphics/resource/image_resource_part.h"

#include <cstddef>
#include <cstdint>

namespace Kestrova {

class Image;

// What tells one kind of image-backed resource from another.
struct ImageResourceKind {
    uint32_t tag;
    const char* ownerPrefix;     // in front of the companion image's name
    const char* blockType;       // of the record block
    const char* tmpImageFormat;  // the image's name while loadFromBuffer makes the object
    const char* childTmpName;    // a child's name until it takes its parent's
    // Warnings, each taking the name (the load warning the archive's name first).
    const char* createNameInUse;
    const char* createBadVersion;  // takes the version asked for
    const char* loadFailed;
    const char* renameNameInUse;
    // The manager and the kind as the warnings about image names call them ("TileMgr", "tile").
    const char* logName;
    const char* kindName;
    int childWithoutImage;  // what child answers for an object without image
    bool renameNeedsImage;  // a rename always renames the image, failing without one
    bool renameOwnsImage;   // a renamed image becomes the kind's, so that it goes with its object
};

class ImageResourceManager : public PIMPL_M {
public:
    explicit ImageResourceManager(const ImageResourceKind& kind);

    static ImageResourcePart& resourcePart(const ObjectBase& object) { return partOf<ImageResourcePart>(object); }
    ImageResourcePart* findPart(int id) const;

    int create(const string& name, unsigned version);
    int child(int id);
    int close(int id);
    // Closes the object now, or, while children share it, once the last child goes: the
    // holder of a shared resource can let go of it without taking it from the others. 0, or
    // close's code.
    int release(int id);
    int setName(int id, const string& name);
    bool exists(const string& path, const string& name) const;
    bool exists(int archiveId, const string& name) const;
    int load(const string& path, const string& name);
    int load(int archiveId, const string& name);
    int loadFromBuffer(const void* data, int size, const string& name);
    int remove(int archiveId, const string& name);
    int save(ObjectBase& object, int archiveId, const string& blockName);
    int save(ObjectBase& object, const string& path, const string& blockName);
    virtual int assignImage(ObjectBase& object, int imageId, int take);

    // The object's name without a leading '@' or '#', which image names may not carry.
    static string imageBaseName(const string& objectName);
    // The image block a stored record of this kind names, as a load would read it; empty when
    // the record would not load.
    string imageOfRecord(const uint8_t* data, size_t size) const;

    const ImageResourceKind& kind;

protected:
    // The kind's own steps.
    virtual ObjectBase* newObject(int id, const string& name) = 0;
    virtual void shareSettings(const ObjectBase& parent, ObjectBase& child) = 0;
    // Checks of a record beyond the common ones; 0 when it may be loaded.
    virtual int checkRecord(const uint8_t* data, size_t size) const;
    virtual string recordImageName(const uint8_t* data) const = 0;
    virtual void applyRecord(ObjectBase& object, const uint8_t* data, size_t size) = 0;
    // Runs once the image of a loaded object is in place: 0, or a code that undoes the load.
    virtual int finishLoad(ObjectBase& object, const uint8_t* data, size_t size) = 0;
    virtual size_t recordSize(const ObjectBase& object) const;
    virtual void writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const = 0;
    // 0 when the object may take images and be saved, else the code it refuses with.
    virtual int refusesImage(const ObjectBase& object) const;
    // After the old image is closed and before the new one is attached: 0 or a code that
    // leaves the object without image.
    virtual int prepareImage(ObjectBase& object, Image& image);
    // After the new image is attached; its result is assignImage's.
    virtual int completeImage(ObjectBase& object, bool hadImage);
    virtual void afterCloseAll();

    // Removes one object that is free to close; a child gives its parent a share back, and a
    // parent let go of while shared goes with its last child. The entry after the removed one.
    Registry::iterator removeObject(Registry::iterator at);

private:
    int closeAllPasses();
};

}  // namespace Kestrova
