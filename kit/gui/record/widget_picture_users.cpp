// Finding the stored widgets whose skins show a given picture block.
#include "gui/record/widget_picture_users.h"

#include <cstring>

#include "archive/block_name_type.h"
#include "graphics/resource/record_bytes.h"
#include "gui/record/widget_record.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// Goes through the archive's index, loads each active widget block in turn and searches its state
// entries for a background of the wanted kind and name, ending at the first widget that matches.
bool recordShows(const Archive::Block& block, const string& pictureName, uint8_t kind) {
    using namespace WidgetRecord;
    for (int s = 0; s < kWidgetStates; ++s) {
        const size_t at = AT_STATES + STATE_SIZE * static_cast<size_t>(s);
        // Entries lie at rising offsets, so once one does not fit, no later one can. State 0 needs
        // 332 + 28 + 64 = 424 bytes.
        if (block.size < at + IN_STATE_BACKGROUND_NAME + NAME_FIELD_SIZE) break;
        const uint8_t* entry = block.data + at;
        if (entry[IN_STATE_BACKGROUND_KIND] == kind &&
            RecordBytes::getText(entry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE) == pictureName)
            return true;
    }
    return false;
}

}  // namespace

string storedWidgetShowing(Archive& archive, const string& pictureName, bool sprite) {
    const uint8_t kind = sprite ? WidgetRecord::BK_SPRITE : WidgetRecord::BK_IMAGE;
    const unsigned count = archive.getIndexCount();
    for (unsigned i = 0; i < count; ++i) {
        Archive::Block entry;
        entry.data = nullptr;
        if (archive.blockAt(i, entry) != 0 || entry.deleted ||
            std::strncmp(entry.type, WidgetRecord::BLOCK_TYPE, sizeof entry.type) != 0)
            continue;
        // The length is bounded by the field, since a name that fills it has no terminator.
        const string name(entry.name, strnlen(entry.name, sizeof entry.name));
        Archive::Block block;
        setBlockNameType(block, name, WidgetRecord::BLOCK_TYPE);
        if (archive.blockLoad(block) != 0) continue;
        const bool shows = recordShows(block, pictureName, kind);
        // Freed before the result is acted on, so that a match and a miss both release the block.
        archive.blockFree(block);
        if (shows) return name;
    }
    return string();
}

}  // namespace Kestrova
