/*
 * Lets an import into an existing scene go on only when the item has a name, the KDC has a path
 * and its id is found in the archive manager; a null scene passes.
 */
#include "scenes/ctrl_scenes.h"
#include "shell/global_status.h"

#include <Kestrova/Kestrova.h>

using namespace Kestrova;

bool CtrlScenes::checkArchiveReady(Scene* scene, string& error) {
    if (!scene) return true;
    if (itemName().empty()) {
        error = "Scene name is required to save imported resources to the KDC.";
        return false;
    }
    if (globalStatus->filePath.empty()) {
        error = "KDC filename is not available.";
        return false;
    }
    if (!Main::instance().archiveMgr().get(globalStatus->archiveId)) {
        error = "KDC archive is not available.";
        return false;
    }
    return true;
}
