// The widget block names a stored panel record holds, read by index position.
#include "gui/record/panel_widget_blocks.h"

#include <Kestrova/Archive.h>

#include <cstring>

#include "archive/entry_load.h"
#include "core/main/kit_modules.h"
#include "gui/record/panel_record.h"

namespace Kestrova {

int panelWidgetBlocksAt(int archiveId, unsigned index, vector<string>& names) {
    names.clear();
    ArchiveMgr* archives = kitArchiveMgr();
    Archive* archive = archives ? archives->get(archiveId) : nullptr;
    if (!archive) return -1791;
    Archive::Block block;
    const int loaded = loadEntryAt(*archive, index, block);
    if (loaded < 0) return loaded;
    int32_t count = 0;
    int checked = std::strncmp(block.type, PanelRecord::BLOCK_TYPE, sizeof block.type) == 0
                      ? PanelRecord::check(block.data, block.size, count)
                      : -477;
    if (checked == 0) {
        names.push_back(string(block.name, strnlen(block.name, sizeof block.name)));
        for (int32_t i = 0; i < count; ++i) names.push_back(PanelRecord::childName(block.data, i));
    }
    archive->blockFree(block);
    return checked;
}

}  // namespace Kestrova
