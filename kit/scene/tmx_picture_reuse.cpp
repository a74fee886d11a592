// A picture the archive saved into already stores under another name, found so that a save
// names it instead of storing the same pixels twice.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "graphics/image/image_stored_record.h"
#include "scene/tmx_writer.h"

#include <cstring>

namespace Kestrova {

namespace {

// The picture block of the target archive holding what storing the image under `name` would
// store; empty when there is none.
string storedPictureHolding(const SceneSaveContext& c, int imageId, const string& name) {
    const Image* image = Main::instance().imageMgr().get(imageId);
    uint8_t* record = nullptr;
    size_t size = 0;
    if (!image || buildStoredImageRecord(*image, name, record, size) != 0) return string();
    string found;
    visitStoredArchive(c, [&](Archive& archive) {
        for (unsigned i = 0; i < archive.getIndexCount() && found.empty(); ++i) {
            Archive::Block block;
            // A hidden picture is another item's own (an effect's), which goes when that item goes.
            if (archive.blockAt(i, block) != 0 || block.deleted || block.size != size || block.name[0] == '#' ||
                std::strncmp(block.type, "ZOV_IMAGE", sizeof block.type) != 0 || archive.blockLoad(block) != 0)
                continue;
            if (std::memcmp(block.data, record, size) == 0)
                found = string(block.name, strnlen(block.name, sizeof block.name));
            archive.blockFree(block);
        }
        return true;
    });
    CMem::free(record);
    return found;
}

}  // namespace

void preferStoredPicture(SceneSaveContext& c, int imageId, string& entry, StoredName& use) {
    if (use != StoredName::FREE) return;
    const string stored = storedPictureHolding(c, imageId, entry);
    if (stored.empty()) return;
    c.consolidatedNames.erase(entry);
    entry = stored;
    use = StoredName::SAME;
}

}  // namespace Kestrova
