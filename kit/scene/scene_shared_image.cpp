// One picture shown by several open maps, or by a tile set and an image layer of one map.
#include "scene/scene_shared_image.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "core/framework/pimpl_manager.h"
#include "graphics/image/image_sharing.h"

#include <algorithm>

namespace Kestrova {

namespace {

constexpr unsigned kUnowned = 0x10000000u;
// ImageMgr::loadFromFile's code for a file it could not open.
constexpr int kErrFileNotOpened = -1270;

}  // namespace

string sharedImageCopyName(const string& name, const string& mark, const Scene& scene) {
    const string marked = mark + "S" + std::to_string(scene.getID()).c_str();
    const size_t longest = kNameLimit - 1;
    return name.substr(0, longest - std::min(longest, marked.size())) + marked;
}

string tileSetImageMark(int firstGid) { return "ZOVTSID" + string(std::to_string(firstGid).c_str()); }

string imageLayerImageMark(int layerId) { return "ZOVILID" + string(std::to_string(layerId).c_str()); }

int ownSharedImage(int imageId, const string& copyName) {
    ImageMgr& images = Main::instance().imageMgr();
    Image* image = images.get(imageId);
    if (!image || (image->getOwner() == kUnowned && !isChildImage(imageId))) return imageId;
    const unsigned owner = image->getOwner();
    const int copyId = images.duplicate(imageId, copyName);
    short r = -1, g = -1, b = -1;
    if (Image* copy = copyId > 0 ? images.get(copyId) : nullptr; copy && image->getColorKey(r, g, b) >= 0 && r >= 0)
        copy->setColorKey(r, g, b);
    images.closeEx(imageId, owner);
    return copyId;
}

int loadSharedImageFile(const string& path, const string& mark, const Scene& scene) {
    ImageMgr& images = Main::instance().imageMgr();
    const int imageId = images.loadFromFile(path, "");
    if (imageId != kErrImageNameInUse) return imageId;
    Tool& tool = Main::instance().tool();
    string named;
    tool.fileGetName(tool.pathNormalize(path), named);
    return images.loadFromFile(path, sharedImageCopyName(named, mark, scene));
}

string pictureRefusal(int code, const string& path) {
    if (code >= 0) return string();
    if (code == kErrFileNotOpened)
        return Main::instance().tool().fileExists(path) ? string() : ": the file does not exist";
    // The decoder's reason stays SDL's last error: the image manager logs it from there too.
    const char* reason = SDL_GetError();
    return reason && *reason ? ": " + string(reason) : string();
}

}  // namespace Kestrova
