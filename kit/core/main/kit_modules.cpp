/*
 * Generates one accessor per module, each looking the kit up anew at every call. While the modules
 * are being constructed the answer is null, since Main::instance() sets its pointer only
 * afterwards. During teardown a module is found until its own delete has finished.
 */
#include "core/main/kit_modules.h"

#include "core/main/main_pimpl.h"

namespace Kestrova {

#define KIT_MODULE(Type, accessor, field)       \
    Type* accessor() {                          \
        Main::PIMPL* kit = mainPartOrNull();    \
        return kit ? kit->field : nullptr;      \
    }

KIT_MODULE(ArchiveMgr, kitArchiveMgr, archiveMgr)
KIT_MODULE(AudioTrackMgr, kitAudioTrackMgr, audioTrackMgr)
KIT_MODULE(ConfigMgr, kitConfigMgr, configMgr)
KIT_MODULE(CursorMgr, kitCursorMgr, cursorMgr)
KIT_MODULE(FontMgr, kitFontMgr, fontMgr)
KIT_MODULE(GFX, kitGFX, gfx)
KIT_MODULE(GUIMgr, kitGUIMgr, guiMgr)
KIT_MODULE(ImageMgr, kitImageMgr, imageMgr)
KIT_MODULE(SpriteMgr, kitSpriteMgr, spriteMgr)
KIT_MODULE(TileMgr, kitTileMgr, tileMgr)
KIT_MODULE(Timer, kitTimer, timer)
KIT_MODULE(Tool, kitTool, tool)
KIT_MODULE(VideoMgr, kitVideoMgr, videoMgr)

#undef KIT_MODULE

}  // namespace Kestrova
