/*
 * Flattens one layer of a scene, or all of them, into a single picture and can store it as a PNG.
 * The file export makes a temporary image, has the image export fill it, saves it and closes it
 * again. The image export goes over the layers twice: first to find the size that holds them, then
 * in draw order to paint them onto one ARGB surface. Colours on that surface stay multiplied by
 * their alpha while layers pile up, and are turned back to straight alpha once at the end. The
 * target image must exist and have no surface yet.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>

#include "core/tool/folders_made.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"
#include "scene/straight_alpha.h"

#include <SDL3/SDL_surface.h>

#include <algorithm>

namespace Kestrova {

namespace {

// Returned when the folder could not be made or the PNG could not be saved; other failures pass on
// the code of the step that failed.
constexpr int kErrFileNotWritten = -767;

// Decides which tile layers count towards the picture's size. The drawing pass asks for the same
// two conditions, so a tile layer that will not be drawn does not enlarge the picture.
bool exportsTileLayer(const SceneLayer& layer) {
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    return l.has(SLF_RENDER) && l.tileSetsReady;
}

}  // namespace

// A layerId of 0 takes all slots, and a positive one is the slot's index plus one. With five
// slots, 0 gives the range 0 to 5 and 3 gives 2 to 3, end excluded.
int Scene::exportLayerToImage(int layerId, int imageId) {
    PIMPL& s = scenePart(*this);
    const int slots = static_cast<int>(s.layers.size());
    if (layerId < 0 || layerId > slots) return -1791;
    ImageMgr& images = Main::instance().imageMgr();
    Image* target = images.get(imageId);
    if (!target) return -1791;
    // An image that already has pixels is refused, so an export does not replace a picture in use.
    if (target->getSurface()) return -2047;
    const uint64_t started = Main::instance().timer().getTicksNow();
    const int first = layerId == 0 ? 0 : layerId - 1;
    const int end = layerId == 0 ? slots : layerId;
    if (first >= end) return -2046;

    int width = 0, height = 0;
    for (int i = first; i < end; ++i) {
        SceneLayer* layer = s.layers[size_t(i)];
        if (!layer) continue;
        if (layer->getType() == SLT_IMAGE) {
            Image* image = images.get(static_cast<SceneLayerImage*>(layer)->getImageID());
            if (image && image->getSurface()) {
                width = std::max(width, static_cast<int>(layer->getTotalWidth()));
                height = std::max(height, static_cast<int>(layer->getTotalHeight()));
            }
        } else if (layer->getType() == SLT_TILE && exportsTileLayer(*layer)) {
            width = std::max(width, static_cast<int>(layer->getTotalWidth()));
            height = std::max(height, static_cast<int>(layer->getTotalHeight()));
        }
    }
    // Nothing with a size was found. Leaving here keeps the target without a surface, so the same
    // image can be used for another try.
    if (width <= 0 || height <= 0) return -2046;
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return -1533;
    // The image takes the surface over only when this succeeds; on failure it still belongs to
    // this method and must be destroyed here.
    if (target->assignSurface(surface, 1) < 0) {
        SDL_DestroySurface(surface);
        return -1533;
    }
    if (s.backgroundColor != 0) {
        // The colour is packed as 0xRRGGBBAA. It is multiplied by its alpha, rounded, because the
        // final step divides the whole surface by alpha: a channel of 200 at alpha 128 becomes
        // (25600 + 127) / 255 = 100.
        const uint32_t c = s.backgroundColor;
        const uint32_t a = c & 0xFF;
        const auto premultiplied = [a](uint32_t channel) { return uint8_t((channel * a + 127) / 255); };
        SDL_FillSurfaceRect(surface, nullptr,
                            SDL_MapSurfaceRGBA(surface, premultiplied(c >> 24), premultiplied((c >> 16) & 0xFF),
                                               premultiplied((c >> 8) & 0xFF), uint8_t(a)));
    }

    int exported = 0;
    for (const int i : s.slotsInDrawOrder()) {
        // The draw order covers the whole scene, so slots outside the chosen range are passed over
        // here.
        if (i < first || i >= end) continue;
        SceneLayer* layer = s.layers[size_t(i)];
        if (!layer) continue;
        const SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
        if (!l.has(SLF_RENDER) || l.alphaMod <= 0) continue;
        if (layer->getType() == SLT_IMAGE) {
            const auto* picture = static_cast<SceneLayerImage*>(layer);
            Image* image = images.get(picture->getImageID());
            if (!image || !image->getSurface()) continue;
            int x = 0, y = 0, layerWidth = 0, layerHeight = 0;
            picture->getPlace(x, y, layerWidth, layerHeight);
            // What of the picture lies beyond the layer's edges is not drawn, except along an axis
            // it repeats on: there it fills the whole picture exported, as it fills the view.
            const bool repeatX = l.has(SLF_REPEAT_X), repeatY = l.has(SLF_REPEAT_Y);
            const SDL_Rect area{0, 0, repeatX ? width : static_cast<int>(layer->getTotalWidth()),
                                repeatY ? height : static_cast<int>(layer->getTotalHeight())};
            const int imageWidth = image->getWidth(), imageHeight = image->getHeight();
            if (imageWidth <= 0 || imageHeight <= 0) continue;
            SDL_SetSurfaceClipRect(surface, &area);
            // A repeating axis starts at the last copy at or before the edge, wherever the
            // picture stands.
            const int firstX = repeatX ? int(((int64_t(x) % imageWidth) + imageWidth) % imageWidth) - imageWidth : x;
            // The double modulo keeps negative positions in range, giving a start from
            // -imageHeight to -1. With a height of 32, y = 70 starts at -26 and y = -40 at -8;
            // copies then follow every 32 pixels.
            const int firstY = repeatY ? int(((int64_t(y) % imageHeight) + imageHeight) % imageHeight) - imageHeight : y;
            // An axis that does not repeat ends one past its start, so its loop runs exactly once.
            const int endX = repeatX ? area.w : firstX + 1, endY = repeatY ? area.h : firstY + 1;
            SDL_Surface* pixels = image->getSurface();
            // The blend mode and alpha belong to the image's own surface, which other users of the
            // image share. They are saved here and put back after the blits.
            SDL_BlendMode savedBlend = SDL_BLENDMODE_BLEND;
            Uint8 savedAlpha = 255;
            SDL_GetSurfaceBlendMode(pixels, &savedBlend);
            SDL_GetSurfaceAlphaMod(pixels, &savedAlpha);
            SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_BLEND);
            // Capped first, as a value of 256 cast to eight bits would turn into 0 and hide the
            // picture.
            SDL_SetSurfaceAlphaMod(pixels, uint8_t(std::min(l.alphaMod, 255)));
            for (int atY = firstY; atY < endY; atY += imageHeight)
                for (int atX = firstX; atX < endX; atX += imageWidth) {
                    SDL_Rect at{atX, atY, imageWidth, imageHeight};
                    SDL_BlitSurface(pixels, nullptr, surface, &at);
                }
            SDL_SetSurfaceBlendMode(pixels, savedBlend);
            SDL_SetSurfaceAlphaMod(pixels, savedAlpha);
            // The clip was this layer's area; left in place, it would cut off the layers drawn
            // after it.
            SDL_SetSurfaceClipRect(surface, nullptr);
            ++exported;
        } else if (layer->getType() == SLT_TILE && l.tileSetsReady) {
            auto* tile = static_cast<SceneLayerTile*>(layer);
            const SceneLayerTile::PIMPL& t = SceneAccess::tile(*tile);
            // A layer without a cell table skips the loop altogether.
            for (int r = 0; t.rows && r < t.height; ++r) {
                for (int c = 0; c < t.width; ++c) {
                    const uint32_t value = t.rows[r][c];
                    int tileId = 0;
                    uint32_t tileIndex = 0;
                    // Zero marks an empty cell, and a value that resolves to no tile is skipped in
                    // the same way.
                    if (value == 0 || s.resolveCellTile(value, tileId, tileIndex) != 0) continue;
                    // The target passed is the image being filled, where a frame would pass a
                    // screen; positions are counted from the layer's own corner, without a camera.
                    tile->cellRender(c, r, float(c * t.cellWidth), float(r * t.cellHeight), l.alphaMod, tileId,
                                     tileIndex, imageId);
                }
            }
            ++exported;
        }
    }
    // Blending onto a transparent surface leaves colours multiplied by alpha, while the finished
    // picture holds straight ones. This must come after the last layer.
    unpremultiplyAlpha(surface);
    if (exported > 0) target->markDirty();
    sceneLog(LL_INFO, "[Scene] Info: %d layers successfully exported (%dms).\n", exported,
             static_cast<int>(Main::instance().timer().getTicksNow() - started));
    return 0;
}

int Scene::exportLayerToFile(int layerId, const string& path) {
    string extension;
    Main::instance().tool().fileGetExtension(path, extension);
    // A path with another extension keeps it and gains a second one: level.jpg is written as
    // level.jpg.png.
    const string file = extension == "png" ? path : path + ".png";
    ImageMgr& images = Main::instance().imageMgr();
    const int imageId = images.create("Scene-ExportedLayer-Image");
    if (imageId < 0) return imageId;
    int result = exportLayerToImage(layerId, imageId);
    // A picture that never reached the disk is no export, and leaves no folder made for it.
    if (result == 0) {
        FoldersMade folders;
        // The folders come first, and the save is tried only once they exist.
        if (!folders.makeFor(file) || !images.get(imageId)->saveToPNG(file)) {
            folders.removeEmpty();
            result = kErrFileNotWritten;
        }
    }
    // The temporary image is closed whether the export worked or not.
    images.close(imageId);
    return result;
}

}  // namespace Kestrova
