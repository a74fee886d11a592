// An importer's Scene stored in the open archive as a map block, with every tile set, template
// and picture it needs written beside it.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>

#include "scenes/ctrl_scenes.h"
#include "shell/global_status.h"

using namespace Kestrova;

namespace {

constexpr int ERROR_LIFETIME = 2000;

}  // namespace

// Serialises the scene to text first and adds that text as a block afterwards. Returns 0 when
// stored, else -1; an error is shown for each failure except a null scene or an empty name. The
// scene is not closed here, so that stays with the caller.
int CtrlScenes::saveSceneToArchive(Scene* scene, const string& name, const string& noun) {
    if (!scene || name.empty()) return -1;
    Main& kit = Main::instance();
    Archive* archive = globalStatus->archiveId > 0 ? kit.archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (!archive) {
        showSaveError(noun, "Could not get the KDC archive.", ERROR_LIFETIME);
        return -1;
    }
    uint8_t* text = nullptr;
    int length = 0;
    if (scene->saveToBuffer(text, length, name, name, globalStatus->filePath, true) != 0 || !text) {
        CMem::free(text);
        showSaveError(noun, "Scene could not be serialized.", ERROR_LIFETIME);
        return -1;
    }
    prepareSceneBlock(name);
    block.data = text;
    block.size = uint64_t(length);
    const int added = archive->blockAdd(block);
    // `block` outlives this call and only borrowed the text, so its pointer is cleared before the
    // text is freed.
    block.data = nullptr;
    CMem::free(text);
    if (added != 0) {
        showSaveError(noun, saveErrorText(added, "Scene could not be saved to the KDC."), ERROR_LIFETIME);
        return -1;
    }
    globalStatus->listsChanged = true;
    return 0;
}
