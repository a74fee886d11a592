// Layers of a saved level: the attributes and properties every layer element carries, tile
// cells as CSV, image-layer images, and object groups.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_streamed_text.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/scene_reference.h"
#include "scene/tmx_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace Kestrova {

namespace {

constexpr int kErrLayer = -2045;
constexpr int kErrCells = -1023;
constexpr int kOrderIndex = 0;
const char* const kFinerOrders[] = {nullptr, nullptr, "feet", "z", "z_feet"};

void writeLayerAttributes(XML& xml, int id, const SceneLayer::PIMPL& l) {
    xml.setAttributeInt("id", id);
    xml.setAttributeString("name", l.name);
    xml.setAttributeFloat("opacity", float(l.alphaMod) / 255.0f);
    xml.setAttributeInt("visible", l.has(SLF_RENDER) ? 1 : 0);
    xml.setAttributeFloat("parallaxx", l.parallaxX);
    xml.setAttributeFloat("parallaxy", l.parallaxY);
    if (l.has(SLF_REPEAT_X)) xml.setAttributeInt("repeatx", 1);
    if (l.has(SLF_REPEAT_Y)) xml.setAttributeInt("repeaty", 1);
}

// Opens the layer's `properties` with the camera's values; the caller adds its own and closes it.
// Object layers always update once read, so only tile and image layers say whether they do.
void openLayerProperties(XML& xml, const SceneLayer::PIMPL& l, bool saysUpdate) {
    xml.nodeCreate("properties");
    writeTMXFloatProperty(xml, "zovscn_position_x", l.position.x);
    writeTMXFloatProperty(xml, "zovscn_position_y", l.position.y);
    writeTMXFloatProperty(xml, "zovscn_speed_x", l.camera.params.autoscrollSpeedX);
    writeTMXFloatProperty(xml, "zovscn_speed_y", l.camera.params.autoscrollSpeedY);
    if (l.camera.mode == SCM_AUTOSCROLL) writeTMXBoolProperty(xml, "zovscn_autoscroll", true);
    if (l.has(SLF_SMOOTH)) writeTMXBoolProperty(xml, "zovscn_smoothscroll", true);
    if (l.has(SLF_PAUSED)) writeTMXBoolProperty(xml, "zovscn_pause", true);
    // A native map's tile and image layers update only when told so: without this a saved
    // level would load with its cameras standing still.
    if (saysUpdate && l.has(SLF_UPDATE)) writeTMXBoolProperty(xml, "zovscn_update", true);
}

// Decimal digits of a cell value.
size_t digitCount(uint32_t value) {
    size_t digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

uint32_t widestCell(const uint32_t* row, int width) {
    uint32_t widest = 0;
    for (int c = 0; c < width; ++c) widest = std::max(widest, row[c]);
    return widest;
}

// Room for a row whose cells are at most `widest`: digits and a comma each, and a line feed.
size_t rowRoom(uint32_t widest, int width) { return size_t(width) * (digitCount(widest) + 1) + 1; }

// Rows of unsigned decimals, a comma after every cell but the last, a line feed between rows.
// A layer can hold tens of megabytes of text: it is printed straight into the saved document,
// each row into room for its widest possible form, so nothing is copied or grown on the way.
bool writeTMXLayerData(XML& xml, const SceneLayerTile::PIMPL& t) {
    xml.nodeCreate("data");
    xml.setAttributeString("encoding", "csv");
    bool ok = t.rows && t.width > 0 && t.height > 0;
    if (ok) {
        uint32_t widest = 0;
        for (int r = 0; r < t.height; ++r) widest = std::max(widest, widestCell(t.rows[r], t.width));
        ok = setStreamedText(xml, rowRoom(widest, t.width) * size_t(t.height), [&t](XMLTextOutput& out) {
            for (int r = 0; r < t.height; ++r) {
                const uint32_t* row = t.rows[r];
                // Measured again at each print: the cells may have changed since.
                char* at = out.room(rowRoom(widestCell(row, t.width), t.width));
                for (int c = 0; c < t.width; ++c) {
                    at = std::to_chars(at, at + 10, row[c]).ptr;
                    if (c + 1 < t.width || r + 1 < t.height) *at++ = ',';
                }
                if (r + 1 < t.height) *at++ = '\n';
                out.end(at);
            }
        });
    }
    xml.nodeParent();
    return ok;
}

bool writeTMXTileLayer(SceneSaveContext& c, int id, SceneLayerTile& layer) {
    XML& xml = *c.xml;
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    const SceneLayerTile::PIMPL& t = SceneAccess::tile(layer);
    xml.nodeCreate("layer");
    writeLayerAttributes(xml, id, l);
    xml.setAttributeInt("width", t.width);
    xml.setAttributeInt("height", t.height);
    openLayerProperties(xml, l, true);
    if (l.cellGridColor != 0) writeTMXIntProperty(xml, "zovscn_cellgridcolor", int(l.cellGridColor));
    xml.nodeParent();
    const bool ok = writeTMXLayerData(xml, t);
    xml.nodeParent();
    if (!ok) c.record(kErrCells);
    return ok;
}

string withPngExtension(const string& name) { return fileExtension(name) == "png" ? name : name + ".png"; }

// The name the picture of a layer read from a level goes by: the block's name, or the name the
// image manager gives a picture file; an image made in memory keeps its own. A layer's image
// may be a copy under a name of its own (the same picture shown twice), so the source decides.
string pictureName(const Image& image, const string& sourceName, eSceneStorageMode mode) {
    if (mode == SSM_MEMORY || sourceName.empty()) return image.getName();
    if (mode == SSM_ARCHIVE) return sourceName;
    string named;
    Main::instance().tool().fileGetName(sourceName, named);
    return named.empty() ? image.getName() : named;
}

// The `image` of an image layer; false when an image to be written out is missing or not stored.
bool writeTMXImageLayerImage(SceneSaveContext& c, int id, SceneLayerImage& layer, const SceneLayer::PIMPL& l) {
    XML& xml = *c.xml;
    string name, archive, directory;
    eSceneStorageMode mode = SSM_FILE;
    layer.getSource(name, archive, directory, mode);
    if (c.writesOut(mode, archive)) {
        Image* image = Main::instance().imageMgr().get(layer.getImageID());
        if (!image) {
            sceneLog(LL_ERROR, "[Scene] Error: could not export image layer '%s' (invalid image ID %d).\n",
                     l.name.c_str(), layer.getImageID());
            return false;
        }
        // The picture never replaces one the target holds for other maps: a stored block of the
        // name is used when it holds the same picture, or written over when it is the one
        // this layer was read from; otherwise the picture takes a free name.
        const bool fromTarget = c.archiveMode() && mode == SSM_ARCHIVE && c.isTargetArchive(archive);
        StoredName use = StoredName::FREE;
        string entry = uniqueConsolidatedName(
            c, withPngExtension(safePathComponent(pictureName(*image, name, mode), "image")), uint32_t(id),
            "ZOV_IMAGE",
            [&](const string& stored) {
                if (storedImageEquals(c, stored, image->getID())) return StoredName::SAME;
                return fromTarget && stored == name ? StoredName::OWN : StoredName::TAKEN;
            },
            &use);
        preferStoredPicture(c, image->getID(), entry, use);
        xml.nodeCreate("image");
        xml.setAttributeString("source", c.referenceTo(entry));
        xml.nodeParent();
        if (use == StoredName::SAME) return true;
        const int stored = storeWrittenImage(c, image->getID(), entry);
        c.record(stored);
        return stored >= 0;
    }
    // The layer's picture stays where it was read from, under the name it was read by: a name
    // given another extension would name a block or file that is not there.
    const string file = name.empty() ? l.name + ".png" : name;
    xml.nodeCreate("image");
    xml.setAttributeString("source", mode == SSM_ARCHIVE ? buildKdcUri(archive, file)
                                                         : joinPath(directoryFromMap(directory, c.directory), file));
    xml.nodeParent();
    return true;
}

// Where the picture stands on its layer, as Tiled's offsets: the picture is stored with no
// pixels of the map around it.
void writeImagePlace(XML& xml, const SceneLayerImage& layer) {
    int x = 0, y = 0, width = 0, height = 0;
    layer.getPlace(x, y, width, height);
    if (x != 0) xml.setAttributeInt("offsetx", x);
    if (y != 0) xml.setAttributeInt("offsety", y);
}

// How large the layer is, when it does not end at its picture's far edge: beyond it, or short
// of it where the picture reaches past the map.
void writeImageLayerSize(XML& xml, const SceneLayerImage& layer) {
    const Image* image = Main::instance().imageMgr().get(layer.getImageID());
    if (!image) return;
    int x = 0, y = 0, width = 0, height = 0;
    layer.getPlace(x, y, width, height);
    if (width > 0 && width != int64_t(x) + image->getWidth()) writeTMXIntProperty(xml, "zovscn_layer_width", width);
    if (height > 0 && height != int64_t(y) + image->getHeight())
        writeTMXIntProperty(xml, "zovscn_layer_height", height);
}

bool writeTMXImageLayer(SceneSaveContext& c, int id, SceneLayerImage& layer) {
    XML& xml = *c.xml;
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    xml.nodeCreate("imagelayer");
    writeLayerAttributes(xml, id, l);
    writeImagePlace(xml, layer);
    openLayerProperties(xml, l, true);
    writeImageLayerSize(xml, layer);
    xml.nodeParent();
    const bool ok = writeTMXImageLayerImage(c, id, layer, l);
    xml.nodeParent();
    return ok;
}

bool writeTMXObjectGroup(SceneSaveContext& c, int id, SceneLayerObject& layer) {
    XML& xml = *c.xml;
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    const SceneLayerObject::PIMPL& o = SceneAccess::objects(layer);
    xml.nodeCreate("objectgroup");
    writeLayerAttributes(xml, id, l);
    xml.setAttributeString("draworder", o.renderOrderMode == kOrderIndex ? "index" : "topdown");
    openLayerProperties(xml, l, false);
    writeTMXIntProperty(xml, "zovscn_spatialgridcellsize", o.grid.getCellSize());
    if (o.renderOrderMode >= 2 && o.renderOrderMode <= 4)
        writeTMXProperty(xml, "zovscn_draworder_mode", kFinerOrders[o.renderOrderMode], "");
    xml.nodeParent();
    const bool ok = writeTMXObjects(c, layer);
    xml.nodeParent();
    return ok;
}

}  // namespace

void writeTMXLayers(SceneSaveContext& c) {
    const Scene::PIMPL& s = scenePart(*c.scene);
    // In the order they are drawn, each under its id: the map read back draws them alike.
    for (const int i : s.slotsInDrawOrder()) {
        SceneLayer* layer = s.layers[size_t(i)];
        if (!layer) continue;
        const int id = i + 1;
        bool ok = false;
        switch (layer->getType()) {
            case SLT_TILE:
                ok = writeTMXTileLayer(c, id, *static_cast<SceneLayerTile*>(layer));
                if (ok) ++c.tileLayersWritten;
                break;
            case SLT_IMAGE:
                ok = writeTMXImageLayer(c, id, *static_cast<SceneLayerImage*>(layer));
                if (ok) ++c.imageLayersWritten;
                break;
            case SLT_OBJECT:
                ok = writeTMXObjectGroup(c, id, *static_cast<SceneLayerObject*>(layer));
                if (ok) ++c.objectGroupsWritten;
                break;
            default:
                break;
        }
        if (!ok) c.record(kErrLayer);
    }
}

}  // namespace Kestrova
