// The message-box icons, loaded from the library's data on first request and loaded again
// when the application closed the image meanwhile.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>

#include "core/main/kit_modules.h"
#include "gui/manager/builtin_icons.h"
#include "gui/manager/gui_mgr_pimpl.h"

namespace Kestrova {

int GUIMgr::PIMPL::loadIcon(int slot) {
    ImageMgr* images = kitImageMgr();
    if (!images) return -1791;
    int32_t& cached = icons[slot];
    if (cached != -1 && images->get(cached)) return cached;
    cached = -1;
    const BuiltinIcons::Entry& entry = BuiltinIcons::ENTRIES[slot];
    const int loaded = images->loadFromBuffer(entry.png, static_cast<int>(entry.size), entry.name);
    // A failed load is tried again on the next request.
    if (loaded > 0) cached = loaded;
    return loaded;
}

int GUIMgr::getIconInfo() { return partOf<PIMPL>(*this).loadIcon(0); }

int GUIMgr::getIconWarning() { return partOf<PIMPL>(*this).loadIcon(1); }

int GUIMgr::getIconQuestion() { return partOf<PIMPL>(*this).loadIcon(2); }

int GUIMgr::getIconError() { return partOf<PIMPL>(*this).loadIcon(3); }

}  // namespace Kestrova
