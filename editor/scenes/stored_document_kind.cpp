// The user's word for a stored XML block.
#include "scenes/stored_document_kind.h"

#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

const char* storedDocumentKind(const string& name) {
    const string extension = CtrlScenes::getLowerExtension(name);
    if (extension == "tmx") return "map";
    if (extension == "tsx") return "tile set";
    if (extension == "tx") return "template";
    return "document";
}
