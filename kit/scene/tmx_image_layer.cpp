// Image layers of a level: the `imagelayer` element and its image from a file or an archive.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_shared_image.h"
#include "scene/tmx_reader.h"

#include <climits>
#include <cmath>

namespace Kestrova {

namespace {

// The image of one `image` element: its id, or a negative value after logging why.
int loadLayerImage(TMXLoadContext& context, const string& layerName, int layerId, ResolvedReference& where) {
    XML& xml = *context.xml;
    ImageMgr& images = Main::instance().imageMgr();
    // The presence of `trans` is kept apart from its value, so a key of 000000, whose number is 0,
    // still counts as a colour key.
    const bool keyed = xml.hasAttribute("trans");
    const uint32_t key = static_cast<uint32_t>(Main::instance().tool().strHexToInt(xml.getAttributeString("trans", "")));
    where = context.resolve(xml.getAttributeString("source", ""));
    const string layerMark = imageLayerImageMark(layerId);
    int imageId;
    if (where.mode == SSM_ARCHIVE) {
        // An archive reference without a picture name is refused here and never reaches the image
        // manager.
        imageId = where.name.empty() ? -1 : images.load(where.archive, where.name);
        // From here on the id is the one ownSharedImage returns. A failure there is reported by
        // the same message as a failed load.
        if (imageId >= 0) imageId = ownSharedImage(imageId, sharedImageCopyName(where.name, layerMark, *context.scene));
        if (imageId < 0)
            sceneLog(LL_ERROR, "Error: could not load image '%s' from KDC '%s' for layer '%s'.\n", where.name.c_str(),
                     where.archive.c_str(), layerName.c_str());
    } else {
        const string path = joinPath(where.directory, where.name);
        imageId = loadSharedImageFile(path, layerMark, *context.scene);
        if (imageId < 0)
            sceneLog(LL_ERROR, "Error: could not load image '%s' for layer '%s'%s.\n", path.c_str(), layerName.c_str(),
                     pictureRefusal(imageId, path).c_str());
    }
    if (imageId >= 0 && keyed) setImageColourKey(imageId, key);
    return imageId;
}

// A whole number of pixels within half what an int holds either way (so a picture beyond it
// still ends within an int), or false.
bool wholePixels(float value, int& out) {
    // NaN compares false with everything, so without the finite test it would pass the range test
    // and reach the rounding. As a float the limit is 1073741824, which still fits an int. Halves
    // round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(value) || std::fabs(value) > float(INT_MAX / 2)) return false;
    out = static_cast<int>(std::lround(value));
    return true;
}

// Where a native map's image stands on its layer: Tiled's offsets, which the kit writes itself.
void readImagePlace(XML& xml, SceneLayerImage& layer, const string& layerName) {
    int x = 0, y = 0, width = 0, height = 0;
    // Width and height are fetched only to be handed back unchanged, since setPlace takes all four
    // values at once.
    layer.getPlace(x, y, width, height);
    const bool usable = wholePixels(xml.getAttributeFloat("offsetx", 0.0f), x) &&
                        wholePixels(xml.getAttributeFloat("offsety", 0.0f), y);
    // The two offsets count as a pair: a usable `offsetx` beside an infinite `offsety` moves
    // nothing. An absent offset reads as 0 and is usable.
    if (usable)
        layer.setPlace(x, y, width, height);
    else
        sceneLog(LL_WARNING,
                 "[SceneMgr] Warning: offset of image layer '%s' is not a place on the map and was ignored.\n",
                 layerName.c_str());
}

// How large the layer is beside its picture; any other name is a property of every layer.
bool readImageLayerProperty(XML& xml, const string& name, SceneLayer& layer) {
    const bool across = name == "zovscn_layer_width";
    if (!across && name != "zovscn_layer_height") return readTMXLayerProperty(xml, name, layer);
    // The cast holds because readTMXImageLayer is what passes this handler on, and it does so with
    // an image layer.
    auto& image = static_cast<SceneLayerImage&>(layer);
    int x = 0, y = 0, width = 0, height = 0;
    image.getPlace(x, y, width, height);
    const int value = xml.getAttributeInt("value", -1);
    if (!xml.hasAttribute("value") || value < 0) {
        sceneLog(LL_WARNING, "[SceneMgr] Warning: property '%s' on layer '%s' is missing 'value' and was ignored.\n",
                 name.c_str(), SceneAccess::layer(layer).name.c_str());
        // True means that the name was recognised, not that its value was taken.
        return true;
    }
    // Only one side changes. The other side and the offset set by readImagePlace are written back
    // as they were, so the two size properties may come in either order.
    image.setPlace(x, y, across ? value : width, across ? height : value);
    return true;
}

}  // namespace

// Returns 0, or -1 with the new layer closed again, so a failed element leaves no half-made layer
// in the scene. Attributes are read before the children, which lets a property in the element
// override what the attributes set.
int readTMXImageLayer(TMXLoadContext& context, int& layerId) {
    static const TMXLayerMessages kMessages = {
        "Error: image layer missing mandatory attributes (id/name).\n", "Error: image layer ID %d must be greater than 0.\n",
        "Loading Image Layer '%s' (ID %d)...\n", "Error: failed to create image layer '%s' (ID %d).\n",
        "Error: failed to retrieve image layer for '%s' (ID %d).\n"};
    XML& xml = *context.xml;
    Scene& scene = *context.scene;
    string name;
    if (!readTMXLayerIdentity(xml, kMessages, layerId, name)) return -1;
    SceneLogIndent indent(2);
    auto* layer = static_cast<SceneLayerImage*>(createTMXLayer(scene, SLT_IMAGE, kMessages, layerId, name, 0, 0));
    if (!layer) return -1;
    readTMXLayerAttributes(xml, *layer);
    // Only a native map has its offsets read. Layers of other maps get SLF_UPDATE outright, while
    // a native one asks for it with the `zovscn_update` property.
    if (context.native)
        readImagePlace(xml, *layer, name);
    else
        SceneAccess::layer(*layer).features |= SLF_UPDATE;

    ImageMgr& images = Main::instance().imageMgr();
    // Starting below zero makes a layer without any usable `image` child end in the same refusal
    // as one whose picture failed to load.
    int imageId = -1;
    ResolvedReference source;
    if (xml.nodeChild()) {
        do {
            string child;
            xml.nodeGetName(child);
            if (child == "properties") {
                readTMXLayerProperties(xml, *layer, readImageLayerProperty);
            } else if (child == "image" && xml.hasAttribute("source")) {
                // The last image with a source decides; an earlier one is not kept.
                if (imageId > 0) images.close(imageId);
                // The new result replaces the old id even when it is negative: if the last picture
                // fails, the layer is refused although an earlier one had loaded.
                imageId = loadLayerImage(context, name, layerId, source);
            }
        } while (xml.nodeNext());
        // The cursor must be back on the `imagelayer` element, because readTMXLayers steps on to
        // the next sibling from there.
        xml.nodeParent();
    }
    if (imageId < 0) {
        scene.closeLayer(layerId);
        return -1;
    }
    if (!layer->setImage(imageId)) {
        // The layer did not take the picture, so its id is closed here before it is lost.
        if (imageId > 0) images.close(imageId);
        sceneLog(LL_ERROR, "Error: could not assign image ID '%d' to layer '%s'.\n", imageId, name.c_str());
        scene.closeLayer(layerId);
        return -1;
    }
    // `source` describes the last picture read, the one now shown. The archive path and the
    // directory exclude each other, and the one that does not fit the mode is stored empty.
    layer->setSource(source.name, source.mode == SSM_ARCHIVE ? source.archive : string(),
                     source.mode == SSM_FILE ? source.directory : string(), source.mode);
    sceneLog(LL_INFO, "Imagelayer '%s' with ID '%d' loaded.\n", name.c_str(), layerId);
    return 0;
}

}  // namespace Kestrova
