// A panel stored into an archive: its widgets' blocks first, the panel block last, so that a
// panel block always names widget blocks that were written; then the blocks of widgets it no
// longer has go.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>

#include <cstring>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/record/panel_record.h"
#include "gui/record/panel_widget_blocks.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// A child's block is named "PanelName/WidgetName": with a slash in a panel's name, panel "x"
// with child "y/b" and panel "x/y" with child "b" (or the frame of panel "x/y" and child "y"
// of panel "x") would share one block. Panels read from older archives under such a name still
// load; they are stored under another name.
bool namesFitBlocks(const Panel::PIMPL& p) {
    if (checkNameLimit(p.name, kNameLimit, false) != 0 || p.name.find('/') != string::npos) return false;
    for (const auto& [id, child] : p.widgets)
        if (checkNameLimit(child->getName(), kNameLimit, false) != 0) return false;
    return true;
}

// A screen-fitted panel stores the size it has when it is not fitted.
int saveFrame(Panel::PIMPL& p, int archiveId) {
    if (p.sizeMode != PSM_SCREEN) return WidgetAccess::save(*p.base, archiveId);
    const int fittedWidth = p.base->getWidth(), fittedHeight = p.base->getHeight();
    p.base->setSize(p.manualWidth, p.manualHeight);
    const int saved = WidgetAccess::save(*p.base, archiveId);
    p.base->setSize(fittedWidth, fittedHeight);
    return saved;
}

}  // namespace

int Panel::save(int archiveId) {
    PIMPL& p = partOf<PIMPL>(*this);
    Archive* archive = openArchiveForBlock(archiveId, p.name);
    if (!archive) return EC_NOT_OPEN;
    if (!namesFitBlocks(p)) return -511;
    if (p.recordVersion != PanelRecord::VERSION) return -2288;

    const size_t size = PanelRecord::sizeFor(*this);
    auto* record = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV));
    if (!record) return -1535;
    std::memset(record, 0, size);
    PanelRecord::build(*this, record);

    int result = saveFrame(p, archiveId);
    for (auto it = p.widgets.begin(); result == 0 && it != p.widgets.end(); ++it)
        result = WidgetAccess::save(*it->second, archiveId);
    if (result == 0) {
        Archive::Block block;
        setBlockNameType(block, p.name, PanelRecord::BLOCK_TYPE);
        block.data = record;
        block.size = size;
        result = archive->blockAdd(block);
        if (result > 0) result = 0;
    }
    CMem::free(record);
    // The blocks of widgets the panel had when it was stored before go with this save.
    if (result == 0) {
        vector<string> children;
        for (const auto& [id, child] : p.widgets) children.push_back(child->getName());
        removeLeftWidgetBlocks(*archive, p.name, children);
    }
    return result;
}

int Panel::save(const string& path) {
    if (path.empty()) return -511;
    return saveIntoArchiveFile(path, [this](int archiveId) { return save(archiveId); });
}

}  // namespace Kestrova
