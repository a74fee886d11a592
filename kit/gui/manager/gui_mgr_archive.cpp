// Panels stored in archives: loaded by name (shared when already loaded) and removed with
// all their widget blocks, those of widgets it lost before as well.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>

#include "archive/archive_blocks_io.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "graphics/resource/loaded_block.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/manager/panel_without_frame.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/record/panel_record.h"
#include "gui/record/panel_widget_blocks.h"
#include "gui/record/widget_record.h"

namespace Kestrova {

namespace {

// GUIMgr::load, or, with `frameOptional`, loadPanelWithoutFrame.
int loadPanel(GUIMgr& manager, int archiveId, const string& name, bool frameOptional) {
    GUIMgr::PIMPL& p = partOf<GUIMgr::PIMPL>(manager);
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return -511;
    for (int id : p.panelOrder) {
        ObjectBase* object = p.get(id);
        if (!object || object->getName() != name) continue;
        ++partOf<Panel::PIMPL>(*object).refCount;
        ++p.sharedOpened;
        return id;
    }
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return EC_NOT_OPEN;

    int id = 0;
    vector<string> children;
    {
        LoadedBlock block(*archive, name, PanelRecord::BLOCK_TYPE);
        if (block.result() != 0) {
            if (Log* log = defaultLog())
                log->msg(LL_WARNING, "\n[GUIMgr] Warning: couldn't load '%s|%s' Panel.\n", archive->getName().c_str(),
                         name.c_str());
            return block.result();
        }
        int32_t count = 0;
        if (const int checked = PanelRecord::check(block.data(), block.size(), count); checked != 0) return checked;

        string createName = name;
        const char prefix = maskNamePrefix(createName);
        id = manager.create(createName, GUIMgr::KIND_PANEL | PanelRecord::VERSION);
        if (id < 0) return id;
        Panel* panel = manager.getPanel(id);
        if (prefix != 0) {
            p.setObjectName(*panel, name);
            partOf<Panel::PIMPL>(*panel).rename(name);
        }
        PanelRecord::applyHeader(*panel, block.data());
        children.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) children.push_back(PanelRecord::childName(block.data(), i));
    }

    Panel* panel = manager.getPanel(id);
    Panel::PIMPL& part = partOf<Panel::PIMPL>(*panel);
    // Without its frame the panel would load as a default frame with every child at its
    // corner, and saving it would lose the layout: the load is refused instead, unless the
    // caller tells its user so.
    if (const int frame = Panel::PIMPL::loadWidgetBlock(panel, archive, name); frame != 0 && !frameOptional) {
        p.closeNow(id);
        return frame;
    }
    for (const string& child : children) Panel::PIMPL::loadWidgetBlock(panel, archive, child);
    if (part.sizeMode == PSM_SCREEN) {
        part.fitToScreen();
    } else {
        part.manualWidth = part.base->getWidth();
        part.manualHeight = part.base->getHeight();
    }
    return id;
}

}  // namespace

int GUIMgr::load(int archiveId, const string& name) { return loadPanel(*this, archiveId, name, false); }

int loadPanelWithoutFrame(int archiveId, const string& name) {
    GUIMgr* gui = kitGUIMgr();
    return gui ? loadPanel(*gui, archiveId, name, true) : -1791;
}

int GUIMgr::load(const string& file, const string& name) {
    if (file.empty()) return -511;
    ArchiveMgr* archives = kitArchiveMgr();
    if (!archives) return -1791;
    const int archiveId = archives->load(file, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int loaded = load(archiveId, name);
    archives->close(archiveId);
    return loaded;
}

int GUIMgr::remove(int archiveId, const string& name) {
    if (checkBlockNameLimit(name, kNameLimit, false) != 0) return -511;
    Archive* archive = openArchiveForBlock(archiveId, name);
    if (!archive) return EC_NOT_OPEN;
    vector<string> children;
    {
        LoadedBlock block(*archive, name, PanelRecord::BLOCK_TYPE);
        if (block.result() != 0) return block.result();
        int32_t count = 0;
        if (const int checked = PanelRecord::check(block.data(), block.size(), count); checked != 0) return checked;
        for (int32_t i = 0; i < count; ++i) children.push_back(PanelRecord::childName(block.data(), i));
    }
    const PIMPL& p = partOf<PIMPL>(*this);
    for (const string& child : children) p.removeBlock(archiveId, child, WidgetRecord::BLOCK_TYPE, EC_NOT_OPEN);
    p.removeBlock(archiveId, name, WidgetRecord::BLOCK_TYPE, EC_NOT_OPEN);
    const int removed = p.removeBlock(archiveId, name, PanelRecord::BLOCK_TYPE, EC_NOT_OPEN);
    // Blocks of widgets the panel lost before it was last stored (archives written before a
    // save removed them) go with it.
    if (removed == 0) removeLeftWidgetBlocks(*archive, name, {});
    return removed;
}

}  // namespace Kestrova
