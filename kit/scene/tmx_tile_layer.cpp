// Tile layers of a level: the `layer` element and its cell data in CSV, base64 or base64 with
// zlib.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_reader.h"

#include <bit>

namespace Kestrova {

namespace {

// Equal to 4096 x 4096 cells, or 64 MiB at four bytes each, so a layer's byte count also fits the
// int passed to decompressZlib.
constexpr int64_t kMaxCells = 16777216;
// The largest 32-bit signed value, which keeps a layer's width and height in pixels within an int.
constexpr int64_t kMaxPixelExtent = 2147483647;

int decodeBase64Cells(SceneLayerTile::PIMPL& cells, XML& xml, const string& text, size_t wanted) {
    Tool& tool = Main::instance().tool();
    string decoded;
    if (!tool.decodeBase64(text, decoded, true)) return -1276;
    const string compression = xml.getAttributeString("compression", "");
    if (compression.empty()) {
        // The size has to match exactly, because fillCellsFromWords gets a bare pointer with no
        // length and takes the amount to read from the layer's dimensions.
        if (decoded.size() != wanted) {
            sceneLog(LL_ERROR, "[Scene TileLayer] Error: base64 data size mismatch (expected %zu, got %zu).\n", wanted,
                     decoded.size());
            return -1275;
        }
        fillCellsFromWords(cells.rows, cells.width, cells.height, reinterpret_cast<const unsigned char*>(decoded.data()));
        return 0;
    }
    if (compression != "zlib") return -2297;
    // The size is cast to int for the call below, and 2^31 or more would not fit.
    if (decoded.size() >= (size_t(1) << 31)) return -1275;
    // Inflated straight into the cells: a layer whose data fails is dropped by the caller,
    // so cells half written by a bad stream are never used.
    auto* bytes = reinterpret_cast<unsigned char*>(cells.block);
    int produced = 0;
    // Data that inflates to fewer bytes than the cells need is refused like short raw data:
    // cells the stream did not write are never taken for tiles.
    if (!tool.decompressZlib(decoded.data(), static_cast<int>(decoded.size()), bytes, static_cast<int>(wanted), produced) ||
        size_t(produced) != wanted) {
        sceneLog(LL_ERROR, "[Scene TileLayer] Error: zlib decompression failed.\n");
        return -1275;
    }
    // The inflated bytes are little-endian words that went into the cells unchanged, so a
    // big-endian machine has to swap each one in place.
    if constexpr (std::endian::native == std::endian::big) {
        for (size_t i = 0; i < wanted / 4; ++i) cells.block[i] = __builtin_bswap32(cells.block[i]);
    }
    return 0;
}

}  // namespace

// The layer must already have its dimensions and rows, and xml must stand on the data element.
// Returns 0, or a negative code that depends on what failed.
int decodeTMXLayerData(SceneLayerTile& layer, XML& xml) {
    const string encoding = xml.getAttributeString("encoding", "");
    if (encoding.empty()) return -1279;
    string text;
    if (!xml.getText(text) || text.empty()) return -1278;
    SceneLayerTile::PIMPL& cells = SceneAccess::tile(layer);
    // The product is widened to 64 bits first, as 100000 x 100000 cells would overflow an int.
    // Rejecting zero and negative sizes here also keeps the size_t casts below from wrapping.
    if (cells.width <= 0 || cells.height <= 0 || int64_t(cells.width) * cells.height * 4 > kMaxCells * 4 || !cells.rows) {
        sceneLog(LL_ERROR, "[Scene TileLayer] Error: invalid or oversized layer dimensions (%dx%d).\n", cells.width,
                 cells.height);
        return -1277;
    }
    // Bytes for the whole layer at four per cell: 100 x 50 cells need 20000.
    const size_t wanted = size_t(cells.width) * size_t(cells.height) * 4u;
    if (encoding == "csv") return fillCellsFromCsv(cells.rows, cells.width, cells.height, text) ? 0 : -1277;
    if (encoding == "base64") return decodeBase64Cells(cells, xml, text, wanted);
    return -2297;
}

// Returns 0 when the layer stays in the scene, even if its tile references turn out bad, and -1
// when it was not created or was closed again.
int readTMXTileLayer(TMXLoadContext& context, int& layerId) {
    static const TMXLayerMessages kMessages = {
        "Error: layer missing mandatory attributes (id/name).\n", "Error: layer ID %d must be greater than 0.\n",
        "Loading Tile Layer '%s' (ID %d)...\n", "Error: failed to create layer '%s' (ID %d).\n",
        "Error: failed to retrieve tile layer for '%s' (ID %d).\n"};
    XML& xml = *context.xml;
    Scene& scene = *context.scene;
    string name;
    if (!readTMXLayerIdentity(xml, kMessages, layerId, name)) return -1;
    SceneLogIndent indent(2);
    const int width = xml.getAttributeInt("width", context.mapWidth);
    const int height = xml.getAttributeInt("height", context.mapHeight);
    // The cell limit alone is not enough: one row of 1000000 cells passes it, yet with tiles 4096
    // wide it would span 4096000000 pixels, more than an int holds.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxCells ||
        int64_t(width) * context.tileWidth > kMaxPixelExtent || int64_t(height) * context.tileHeight > kMaxPixelExtent) {
        sceneLog(LL_ERROR, "Error: invalid or oversized tile layer dimensions (%dx%d).\n", width, height);
        return -1;
    }
    auto* layer = static_cast<SceneLayerTile*>(createTMXLayer(scene, SLT_TILE, kMessages, layerId, name, width, height));
    if (!layer) return -1;
    layer->setCellWidth(context.tileWidth);
    layer->setCellHeight(context.tileHeight);
    readTMXLayerAttributes(xml, *layer);
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    // A native map states updating through a layer property, so the flag is set here only for
    // other maps.
    if (!context.native) l.features |= SLF_UPDATE;

    if (!xml.nodeChild()) {
        scene.closeLayer(layerId);
        return -1;
    }
    do {
        string child;
        xml.nodeGetName(child);
        if (child == "properties") {
            readTMXLayerProperties(xml, *layer, readTMXLayerProperty);
        } else if (child == "data") {
            if (decodeTMXLayerData(*layer, xml) != 0) {
                sceneLog(LL_ERROR, "Error: failed to parse <data> for layer '%s'.\n", name.c_str());
                // Moves back up to the layer element before leaving, so the caller finds the
                // cursor where it was, as on the normal way out.
                xml.nodeParent();
                scene.closeLayer(layerId);
                return -1;
            }
        } else {
            sceneLog(LL_INFO, "%s found (ignored).\n", child.c_str());
        }
    } while (xml.nodeNext());
    xml.nodeParent();

    // Checked once the cells are filled in. A layer that fails is kept but neither updated nor
    // drawn, and the flags are cleared after the properties were read, so no property can turn
    // them on again.
    if (scenePart(scene).validateTileLayer(layerId) != 0) {
        sceneLog(LL_WARNING, "Warning: layer '%s' has invalid tile references, rendering disabled.\n", name.c_str());
        l.features &= ~uint32_t(SLF_UPDATE | SLF_RENDER);
        context.recordStrictError(EC_MAP_REFUSED);
        return 0;
    }
    sceneLog(LL_INFO, "pContent for layer '%s' with ID '%d' loaded.\n", name.c_str(), layerId);
    layer->info(-1, LL_INFO);
    return 0;
}

}  // namespace Kestrova
