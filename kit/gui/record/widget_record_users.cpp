// Reading the pictures, sprites and fonts a stored widget names.
#include "gui/record/widget_record_users.h"

#include "graphics/resource/record_bytes.h"
#include "gui/record/widget_record.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// Whether the record holds a name field at `at` equal to `name`.
bool namesAt(const Archive::Block& block, size_t at, const string& name) {
    return block.data && block.size >= at + WidgetRecord::NAME_FIELD_SIZE &&
           RecordBytes::getText(block.data + at, WidgetRecord::NAME_FIELD_SIZE) == name;
}

}  // namespace

bool widgetRecordUses(const Archive::Block& block, const StoredItemQuestion& question) {
    using namespace WidgetRecord;
    const bool font = question.isAbout("ZOV_FONT");
    const bool sprite = question.isAbout("ZOV_SPRITE");
    if (!font && !sprite && !question.isAbout("ZOV_IMAGE")) return false;
    const string& name = question.name();
    if (font && namesAt(block, AT_TOOLTIP_FONT, name)) return true;
    for (int s = 0; s < kWidgetStates; ++s) {
        const size_t at = AT_STATES + STATE_SIZE * static_cast<size_t>(s);
        if (font) {
            if (namesAt(block, at + IN_STATE_FONT_NAME, name)) return true;
            continue;
        }
        if (!block.data || block.size <= at + IN_STATE_BACKGROUND_KIND) break;
        if (block.data[at + IN_STATE_BACKGROUND_KIND] == (sprite ? BK_SPRITE : BK_IMAGE) &&
            namesAt(block, at + IN_STATE_BACKGROUND_NAME, name))
            return true;
    }
    return false;
}

void readWidgetUsers(StoredRecord& record, StoredItemQuestion& question) {
    if (!record.isType(WidgetRecord::BLOCK_TYPE)) return;
    const Archive::Block* block = record.data();
    if (!block || !widgetRecordUses(*block, question)) return;
    // A widget is stored as "Panel/Widget", a panel's base widget under the panel's own name.
    const string name = record.name();
    question.add("panel", name.substr(0, name.find('/')));
}

}  // namespace Kestrova
