// Animated GIF and WebP pictures as scene layers: the first frame as a still tile or image
// layer, or a time range of frames as an animated tile layer.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "importers/animated_tile_atlas.h"
#include "importers/animation_header.h"
#include "importers/read_whole_file.h"
#include "importers/animation_frame_pick.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_import_checks.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_image_import.h"

using namespace Kestrova;
using EditorZov::destroySurfaces;

namespace {

// Upper bound on the frames sampled from one animation. Validation and import both apply it, so
// the grid check sees the same limit in both places.
constexpr int kMaxSampledFrames = 256;
// Numbers the resource names of still imports. It advances when the final image is created, so an
// import that fails earlier leaves its number to the next one.
int animatedImageCounter = 0;

// A missing delay table or a delay below 1 ms counts as 100 ms, so each delay handed on is
// positive and the time range can be planned from their sum.
int32_t frameDelay(const IMG_Animation& animation, int frame) {
    const int delay = animation.delays ? animation.delays[frame] : 0;
    return delay < 1 ? 100 : delay;
}

string divisibilityMessage(int width, int height, int tileWidth, int tileHeight) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Animated image resolution %dx%d is not divisible by tile size %dx%d. Enable padding to import edge "
                  "tiles.",
                  width, height, tileWidth, tileHeight);
    return text;
}

// Returns false so that a check can set its message and leave in one return statement.
bool refuse(string& error, const char* message) {
    error = message;
    return false;
}

}  // namespace

// Gets the numbers from the header parser instead of decoding the pictures, which keeps it cheap
// enough for validation. The outputs are zeroed first and stay 0 when it returns false.
bool readAnimationInfo(const string& path, int& width, int& height, int& frameCount, int& durationMs) {
    width = height = frameCount = durationMs = 0;
    uint8_t* data = nullptr;
    int size = 0;
    if (readWholeFile(path, data, size, INT32_MAX) != 0) return false;
    AnimationHeader header;
    const bool read = readAnimationHeader(data, size_t(size), header);
    CMem::free(data);
    if (!read) return false;
    width = header.width;
    height = header.height;
    frameCount = header.frameCount;
    durationMs = header.durationMs;
    return true;
}

// On 0 the caller owns the surfaces, and delays[i] belongs to frames[i]. On an error both lists
// come back empty. Surfaces already in `frames` are destroyed at the start, so the list must not
// hold any that are still in use elsewhere.
int decodeAnimationFrames(const string& path, vector<SDL_Surface*>& frames, vector<int32_t>& delays, int& width,
                          int& height) {
    destroySurfaces(frames);
    delays.clear();
    width = height = 0;
    IMG_Animation* animation = IMG_LoadAnimation(path.c_str());
    if (!animation) return -767;
    if (animation->count < 1 || !animation->frames) {
        IMG_FreeAnimation(animation);
        return -1279;
    }
    width = animation->w;
    height = animation->h;
    int result = 0;
    for (int i = 0; i < animation->count && result == 0; ++i) {
        // Each frame is converted into a surface of its own, because IMG_FreeAnimation below frees
        // the animation's surfaces. ARGB8888 is the format buildAnimatedTileLayer insists on.
        SDL_Surface* frame =
            animation->frames[i] ? SDL_ConvertSurface(animation->frames[i], SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (!frame) {
            result = -1535;
            break;
        }
        frames.push_back(frame);
        delays.push_back(frameDelay(*animation, i));
    }
    IMG_FreeAnimation(animation);
    // A failure halfway drops the frames converted so far, so no caller sees a shortened
    // animation.
    if (result != 0) {
        destroySurfaces(frames);
        delays.clear();
    }
    return result;
}

// Checks run from cheap to costly and stop at the first failure, whose message goes to `error`.
// The still import and the frame import share the file and archive checks, then part ways on
// sourceKind.
bool CtrlScenes::validateAnimatedImageImport(Scene* scene, const SceneImportSettings& settings, string& error) {
    error.clear();
    if (!checkTargetLayer(scene, settings.targetLayer, error)) return false;
    if (settings.sourcePath.empty()) return refuse(error, "Source animated image file cannot be empty.");
    if (!Main::instance().tool().fileExists(settings.sourcePath))
        return refuse(error, "Source animated image file does not exist.");
    int width = 0, height = 0, frameCount = 0, durationMs = 0;
    // An earlier probe is reused when it was made for this very path and found positive sizes and
    // a frame count; otherwise the header is read again.
    if (settings.animationProbed && settings.animationProbePath == settings.sourcePath && settings.animationWidth > 0 &&
        settings.animationHeight > 0 && settings.animationFrameCount > 0) {
        width = settings.animationWidth;
        height = settings.animationHeight;
        frameCount = settings.animationFrameCount;
        durationMs = settings.animationDurationMs;
    } else if (!readAnimationInfo(settings.sourcePath, width, height, frameCount, durationMs)) {
        return refuse(error, "Animated image file could not be opened.");
    }
    if (!checkArchiveReady(scene, error)) return false;
    // The tile sizes are not checked yet here, so max keeps a 0 from becoming a division by zero.
    // The result is used further down, after sizes below 1 have been refused.
    const bool divisible = width % std::max(settings.tileWidth, 1) == 0 && height % std::max(settings.tileHeight, 1) == 0;
    if (settings.sourceKind == SceneImportSettings::SOURCE_IMAGE) {
        // An image layer is not cut into tiles, so tile size, match and padding do not matter to
        // it.
        if (settings.imageLayer) return true;
        if (settings.tileWidth <= 0 || settings.tileHeight <= 0)
            return refuse(error, "Animated image tile import requires a tile width and tile height greater than zero.");
        if (!checkMatchPercent(settings.matchPercent, error)) return false;
        if (!settings.padToTile && !divisible) {
            error = divisibilityMessage(width, height, settings.tileWidth, settings.tileHeight);
            return false;
        }
        return true;
    }
    if (settings.sourceKind != SceneImportSettings::SOURCE_FRAMES)
        return refuse(error, "Animated image source type is invalid.");
    if (frameCount <= 1) return refuse(error, "Image animation requires more than one frame.");
    if (settings.tileWidth < 1 || settings.tileHeight < 1)
        return refuse(error, "Animated image import requires a tile width and tile height greater than zero.");
    if (settings.maxFrames <= 0) return refuse(error, "Number of frames must be greater than zero.");
    if (settings.videoDurationMs <= 0) return refuse(error, "Animated image duration must be greater than zero.");
    if (!checkMatchPercent(settings.matchPercent, error)) return false;
    if (settings.matchMode != 0 && settings.matchMode != 1) return refuse(error, "Animated image match mode is invalid.");
    if (!settings.padToTile && !divisible) {
        error = divisibilityMessage(width, height, settings.tileWidth, settings.tileHeight);
        return false;
    }
    // The last valid start is one millisecond before the end: an animation of 1200 ms accepts 0 to
    // 1199.
    if (settings.videoStartMs < 0 || settings.videoStartMs >= durationMs)
        return refuse(error, "Start time is beyond the animated image duration.");
    return checkFrameGrid(width, height, settings.tileWidth, settings.tileHeight, frameCount,
                          std::min(settings.maxFrames, kMaxSampledFrames), settings.padToTile, error);
}

// Goes from file image to a converted copy, pads the copy if asked, wraps it in a second image and
// lets the scene cut the layer out of that. Negative codes tell the failing steps apart.
int CtrlScenes::importAnimatedImageFrame(Scene* scene, const SceneImportSettings& settings, const string& layerName) {
    if (!scene) return -511;
    string ignored;
    if (!checkMatchPercent(settings.matchPercent, ignored)) return -510;
    // The first frame alone, read as the kit reads a still picture (on its canvas, within the
    // kit's limits): the other frames would cost their memory for nothing.
    ImageMgr& images = Main::instance().imageMgr();
    const int fileId = images.loadFromFile(settings.sourcePath,
                                           ("__scene_animated_frame_" + std::to_string(animatedImageCounter)).c_str());
    if (fileId <= 0) return fileId < 0 ? fileId : -767;
    Image* file = images.get(fileId);
    // The conversion makes a separate surface, so the file image can be closed at once, whether or
    // not the conversion worked.
    SDL_Surface* surface =
        file && file->getSurface() ? SDL_ConvertSurface(file->getSurface(), SDL_PIXELFORMAT_ARGB8888) : nullptr;
    images.close(fileId);
    if (!surface) return -1535;
    if (settings.padToTile && settings.tileWidth > 0 && settings.tileHeight > 0) {
        // The old surface counts as given up once padSurfaceToTiles is called: its pointer is
        // replaced by the result, and a null result leaves nothing to destroy here.
        surface = padSurfaceToTiles(surface, settings.tileWidth, settings.tileHeight, settings.padTransparent,
                                    settings.padColor);
        if (!surface) return -1534;
    }
    const int imageId = images.create(("__scene_animated_image_" + std::to_string(animatedImageCounter++)).c_str(), 10);
    Image* image = imageId > 0 ? images.get(imageId) : nullptr;
    // Until assignSurface succeeds the surface is still this method's to destroy; afterwards it
    // goes with the image.
    if (!image || image->assignSurface(surface, 1) != 0) {
        SDL_DestroySurface(surface);
        if (imageId > 0) images.close(imageId);
        return -1533;
    }
    // The image serves this one call and is closed afterwards whatever the result, which is passed
    // on unchanged.
    const int result = scene->importLayerFromImage(settings.targetLayer, imageId, layerName, settings.tileWidth,
                                                   settings.tileHeight, settings.matchPercent, settings.colorKey);
    images.close(imageId);
    return result;
}

// Decodes the whole animation, picks up to 256 frames out of the wanted time range, pads them and
// hands them to buildAnimatedTileLayer, which does the tile work. A quit request seen at a
// progress step ends the import with -1948 after the surfaces are destroyed.
int CtrlScenes::importAnimatedImageLayer(Scene* scene, const SceneImportSettings& settings, WidgetProgress* progress,
                                         string* report) {
    if (report) report->clear();
    if (!scene) return -511;
    int width = 0, height = 0, frameCount = 0, durationMs = 0;
    if (!readAnimationInfo(settings.sourcePath, width, height, frameCount, durationMs)) return -1278;
    // A maxFrames of 0 becomes 1 and one of 1000 becomes 256.
    const int n = std::clamp(settings.maxFrames, 1, kMaxSampledFrames);
    string ignored;
    // The limits are tested again before the costly decoding, so the import does not rely on
    // validateAnimatedImageImport having been called.
    if (!checkMatchPercent(settings.matchPercent, ignored) ||
        !checkFrameGrid(width, height, settings.tileWidth, settings.tileHeight, frameCount, n, settings.padToTile,
                        ignored))
        return -510;
    vector<SDL_Surface*> decoded;
    vector<int32_t> delays;
    const int result = decodeAnimationFrames(settings.sourcePath, decoded, delays, width, height);
    if (result != 0) return result;
    if (decoded.empty()) return -1279;

    const EditorZov::AnimationRange range = EditorZov::planAnimationRange(delays, settings.videoStartMs,
                                                                        settings.videoDurationMs);
    if (progress) {
        // One step for each sampled frame, then three more that buildAnimatedTileLayer sets
        // itself: with 10 frames the loop below reaches 10 and the builder sets 11, 12 and 13.
        progress->setRange(0, n + 3);
        progress->setValue(0);
        if (!pumpImportStep(Main::instance())) {
            destroySurfaces(decoded);
            return -1948;
        }
    }
    vector<SDL_Surface*> frames;
    vector<int32_t> durations;
    // When the whole animation is wanted with as many samples as it has frames, the decoded
    // surfaces are taken over as they are, sparing a second copy of each. The swap leaves
    // `decoded` empty, so no surface has two owners.
    if (range.start == 0 && range.length == range.total && n == int(decoded.size())) {
        frames.swap(decoded);
        durations = delays;
    } else {
        vector<int32_t> picks;
        EditorZov::pickAnimationFrames(delays, range, n, picks, durations);
        for (int32_t pick : picks) {
            // Copying keeps two equal picks from sharing one pointer, which padding and
            // destroySurfaces would then release twice.
            SDL_Surface* copy = SDL_ConvertSurface(decoded[size_t(pick)], SDL_PIXELFORMAT_ARGB8888);
            if (!copy) {
                destroySurfaces(frames);
                destroySurfaces(decoded);
                return -1532;
            }
            frames.push_back(copy);
        }
        destroySurfaces(decoded);
    }
    bool padded = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (settings.padToTile) {
            SDL_Surface* before = frames[i];
            // The size is read before padding, since the old surface must not be touched
            // afterwards.
            const int w = before->w, h = before->h;
            frames[i] = padSurfaceToTiles(before, settings.tileWidth, settings.tileHeight, settings.padTransparent,
                                          settings.padColor);
            if (!frames[i]) {
                // The null entry is taken out first, so the list holds just live surfaces when it
                // is destroyed.
                frames.erase(frames.begin() + std::ptrdiff_t(i));
                destroySurfaces(frames);
                return -1531;
            }
            // Set only when the size really changed, so pictures that already fit the tiles are
            // not reported as padded.
            if (frames[i]->w != w || frames[i]->h != h) padded = true;
        }
        if (progress) {
            progress->setValue(progress->getValue() + 1);
            if (!pumpImportStep(Main::instance())) {
                destroySurfaces(frames);
                return -1948;
            }
        }
    }
    SceneImportSettings sampled = settings;
    // The builder divides this total evenly if the list of durations does not match the frames, so
    // it must be the length actually sampled, not the one asked for.
    sampled.videoDurationMs = int32_t(range.length);
    const char* kind = Main::instance().tool().fileCheckExtension(settings.sourcePath, "webp") ? "WebP" : "GIF";
    // The frames belong to the builder from here on, on failure too. Width and height are still
    // the unpadded source size, which the report compares with the padded one.
    return buildAnimatedTileLayer(scene, sampled, frames, width, height, padded, kind, &durations, progress, report);
}
