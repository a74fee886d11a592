// A widget stored into an archive: its record block first, then the resources it names.
#include <Kestrova/Archive.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Widget.h>

#include <cstring>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"
#include "core/main/kit_modules.h"
#include "gui/record/widget_record.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// The named resources are stored after the block; a resource that cannot be stored leaves
// the widget's record as it is, so these results are not the save's.
void saveNamed(int archiveId, const WidgetRecord::NamedResources& named) {
    SpriteMgr* sprites = kitSpriteMgr();
    ImageMgr* images = kitImageMgr();
    FontMgr* fonts = kitFontMgr();
    for (int id : named.sprites)
        if (Sprite* sprite = sprites ? sprites->get(id) : nullptr) sprite->save(archiveId, string());
    for (int id : named.images)
        if (Image* image = images ? images->get(id) : nullptr) image->save(archiveId, string());
    if (!fonts) return;
    for (const auto& [id, name] : named.fonts) {
        int fontId = id;
        if (fontId <= 0) {
            fontId = fonts->getBuiltin(name);
            if (fontId <= 0)
                if (const Font* loaded = fonts->get(name)) fontId = loaded->getID();
        }
        if (Font* font = fontId > 0 ? fonts->get(fontId) : nullptr) font->save(archiveId, string());
    }
}

}  // namespace

int Widget::save(int archiveId) {
    Archive* archive = openArchiveForBlock(archiveId, pImpl->name);
    if (!archive) return EC_NOT_OPEN;
    if (checkBlockNameLimit(pImpl->name, kNameLimit, false) != 0) return -511;
    if (pImpl->recordVersion != WidgetRecord::VERSION) return -2288;

    uint8_t record[WidgetRecord::FULL_SIZE] = {};
    WidgetRecord::NamedResources named;
    // A panel's frame always reads back hidden: the application shows a loaded panel.
    const bool isFrame = pImpl->panel == nullptr;
    WidgetRecord::write(*this, isFrame, record, named);

    const size_t size = WidgetRecord::sizeFor(pImpl->type);
    auto* data = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV));
    if (!data) return -1535;
    std::memcpy(data, record, size);
    Archive::Block block;
    setBlockNameType(block, pImpl->name, WidgetRecord::BLOCK_TYPE);
    block.data = data;
    block.size = size;
    const int added = archive->blockAdd(block);
    CMem::free(data);
    if (added < 0) return added;
    saveNamed(archiveId, named);
    return 0;
}

}  // namespace Kestrova
