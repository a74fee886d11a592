// Finding the stored items that show a given picture block.
#include "graphics/resource/stored_picture_users.h"

#include <cstring>

#include "archive/entry_load.h"
#include "archive/xml/document_picture_references.h"
#include "gui/record/widget_record.h"
#include "gui/record/widget_record_picture.h"

namespace Kestrova {

namespace {

constexpr char kDocumentType[] = "ZOV_XML";

// The comparison stops at the size of the field, so a type that fills it without a terminator is
// still read within bounds.
bool isType(const Archive::Block& block, const char* type) {
    return std::strncmp(block.type, type, sizeof block.type) == 0;
}

}  // namespace

string storedItemShowing(Archive& archive, const string& pictureName, bool sprite) {
    if (pictureName.empty()) return string();
    const unsigned count = archive.getIndexCount();
    for (unsigned i = 0; i < count; ++i) {
        Archive::Block entry;
        entry.data = nullptr;
        // The index entry alone settles whether a block is deleted or of another type, so only
        // widget and document blocks are loaded.
        if (archive.blockAt(i, entry) != 0 || entry.deleted) continue;
        const bool widget = isType(entry, WidgetRecord::BLOCK_TYPE);
        if (!widget && !isType(entry, kDocumentType)) continue;
        Archive::Block block;
        block.data = nullptr;
        if (loadEntryAt(archive, i, block) != 0) continue;
        const bool shows =
            widget ? widgetRecordShows(block, pictureName, sprite)
                   : documentNamesPicture(reinterpret_cast<const char*>(block.data), block.size, archive.getName(),
                                          pictureName, sprite);
        // The block is freed before the result is used, so both outcomes release it; the name
        // returned comes from the index entry, not from the freed block.
        archive.blockFree(block);
        // A name may fill its field without a terminator.
        if (shows) return string(entry.name, strnlen(entry.name, sizeof entry.name));
    }
    return string();
}

}  // namespace Kestrova
