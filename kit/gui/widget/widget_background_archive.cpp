// Backgrounds loaded from archives: the resource is loaded, handed to the widget, and closed
// again when the widget refuses it; a path opens its archive for the call only.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Widget.h>

#include "core/main/kit_modules.h"

namespace Kestrova {

namespace {

// Runs `use` with the archive at `path` open read-only; the archive's error when it fails.
template <class Use>
int withArchive(const string& path, Use use) {
    ArchiveMgr* archives = kitArchiveMgr();
    if (!archives) return -1791;
    const int archiveId = archives->load(path, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int result = use(archiveId);
    archives->close(archiveId);
    return result;
}

}  // namespace

int Widget::setBackgroundImage(int archiveId, const string& name, int state) {
    if (name.empty()) return -511;
    ImageMgr* images = kitImageMgr();
    if (!images) return -1791;
    const int imageId = images->load(archiveId, name);
    if (imageId < 0) return imageId;
    const int result = setBackgroundImage(imageId, state);
    if (result != 0) images->close(imageId);
    return result;
}

int Widget::setBackgroundImage(const string& archivePath, const string& name, int state) {
    if (archivePath.empty()) return -511;
    if (name.empty()) return -510;
    if (state == -1) return -509;
    return withArchive(archivePath, [&](int archiveId) { return setBackgroundImage(archiveId, name, state); });
}

int Widget::setBackgroundSprite(int archiveId, const string& name, int state, int animation) {
    if (name.empty()) return -511;
    SpriteMgr* sprites = kitSpriteMgr();
    if (!sprites) return -1791;
    const int spriteId = sprites->load(archiveId, name);
    if (spriteId < 0) return spriteId;
    const int result = setBackgroundSprite(spriteId, state, animation);
    if (result != 0) sprites->close(spriteId);
    return result;
}

int Widget::setBackgroundSprite(const string& archivePath, const string& name, int state, int animation) {
    if (archivePath.empty()) return -511;
    if (name.empty()) return -510;
    return withArchive(archivePath,
                       [&](int archiveId) { return setBackgroundSprite(archiveId, name, state, animation); });
}

}  // namespace Kestrova
