// The widget block names a stored panel record holds, read by index position.
#include "gui/record/panel_widget_blocks.h"

#include <Kestrova/Archive.h>

#include <algorithm>
#include <cstring>

#include "archive/block_name_type.h"
#include "archive/entry_load.h"
#include "core/main/kit_modules.h"
#include "graphics/resource/loaded_block.h"
#include "gui/record/panel_record.h"
#include "gui/record/widget_record.h"

namespace Kestrova {

int panelWidgetBlocksAt(int archiveId, unsigned index, vector<string>& names) {
    names.clear();
    ArchiveMgr* archives = kitArchiveMgr();
    Archive* archive = archives ? archives->get(archiveId) : nullptr;
    if (!archive) return EC_NOT_OPEN;
    Archive::Block block;
    const int loaded = loadEntryAt(*archive, index, block);
    if (loaded < 0) return loaded;
    int32_t count = 0;
    // The type is compared first, so the bytes of any other kind of block are never read as a
    // panel record. The comparison stops at the field's size, as a type may fill it without a
    // terminating zero.
    int checked = std::strncmp(block.type, PanelRecord::BLOCK_TYPE, sizeof block.type) == 0
                      ? PanelRecord::check(block.data, block.size, count)
                      : -477;
    if (checked == 0) {
        names.push_back(string(block.name, strnlen(block.name, sizeof block.name)));
        for (int32_t i = 0; i < count; ++i) names.push_back(PanelRecord::childName(block.data, i));
    }
    // The block is freed whether or not the check passed. The names are copies of their own and
    // outlast it; the returns above come before a block was loaded.
    archive->blockFree(block);
    return checked;
}

namespace {

string blockName(const Archive::Block& block) { return string(block.name, strnlen(block.name, sizeof block.name)); }

bool hasType(const Archive::Block& block, const char* type) {
    return std::strncmp(block.type, type, sizeof block.type) == 0;
}

// Whether a stored panel other than `exceptPanel` uses block `name`: as its frame, or as a
// child its record names.
bool usedByAnotherPanel(Archive& archive, const string& name, const string& exceptPanel) {
    // Two passes: the index gives the names of the other active panels, then each record is loaded
    // until one uses the block.
    vector<string> panels;
    for (unsigned i = 0; i < archive.getIndexCount(); ++i) {
        Archive::Block block;
        if (archive.blockAt(i, block) == 0 && !block.deleted && hasType(block, PanelRecord::BLOCK_TYPE) &&
            blockName(block) != exceptPanel)
            panels.push_back(blockName(block));
    }
    for (const string& panel : panels) {
        // A frame is stored under its panel's own name, so the frame of panel "x/y" looks like
        // child "y" of panel "x" and is recognised here without reading a record.
        if (panel == name) return true;
        LoadedBlock record(archive, panel, PanelRecord::BLOCK_TYPE);
        int32_t count = 0;
        // A record that cannot be loaded or fails its check names no children here; the search
        // goes on with the next panel.
        if (record.result() != 0 || PanelRecord::check(record.data(), record.size(), count) != 0) continue;
        for (int32_t i = 0; i < count; ++i)
            if (PanelRecord::childName(record.data(), i) == name) return true;
    }
    return false;
}

}  // namespace

void removeLeftWidgetBlocks(Archive& archive, const string& panelName, const vector<string>& kept) {
    // The slash belongs to the prefix, so saving panel "x" matches "x/b" but not "xy/b".
    const string prefix = panelName + "/";
    // Names are gathered before the first deletion, so the walk over the index does not run while
    // blocks are being deleted.
    vector<string> left;
    for (unsigned i = 0; i < archive.getIndexCount(); ++i) {
        Archive::Block block;
        if (archive.blockAt(i, block) != 0 || block.deleted || !hasType(block, WidgetRecord::BLOCK_TYPE)) continue;
        const string name = blockName(block);
        // The names in the kept list are full block names with the panel's prefix, compared as a
        // whole.
        if (name.compare(0, prefix.size(), prefix) == 0 && std::find(kept.begin(), kept.end(), name) == kept.end())
            left.push_back(name);
    }
    for (const string& name : left) {
        // This walks the whole index again for each leftover name, so the cost arises only when
        // the panel has lost or renamed children.
        if (usedByAnotherPanel(archive, name, panelName)) continue;
        Archive::Block block;
        setBlockNameType(block, name, WidgetRecord::BLOCK_TYPE);
        archive.blockDelete(block);
    }
}

}  // namespace Kestrova
