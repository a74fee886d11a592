// Reading the skin backgrounds a stored widget names.
#include "gui/record/widget_record_picture.h"

#include "graphics/resource/record_bytes.h"
#include "gui/record/widget_record.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

// Searches the state entries of an already loaded widget block for a background whose kind and
// name both match, so an image and a sprite of the same name are kept apart.
bool widgetRecordShows(const Archive::Block& block, const string& pictureName, bool sprite) {
    using namespace WidgetRecord;
    const uint8_t kind = sprite ? BK_SPRITE : BK_IMAGE;
    for (int s = 0; s < kWidgetStates; ++s) {
        const size_t at = AT_STATES + STATE_SIZE * static_cast<size_t>(s);
        // Later entries lie further on, so the first that does not fit ends the search; state 1
        // starts at 332 + 160 = 492.
        if (!block.data || block.size < at + IN_STATE_BACKGROUND_NAME + NAME_FIELD_SIZE) break;
        const uint8_t* entry = block.data + at;
        if (entry[IN_STATE_BACKGROUND_KIND] == kind &&
            RecordBytes::getText(entry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE) == pictureName)
            return true;
    }
    return false;
}

}  // namespace Kestrova
