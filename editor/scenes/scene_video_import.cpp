// Videos as animated tile layers: the checks the import dialog runs on a video source, the
// frames of the chosen time range decoded, padded and handed to the converter, and the size
// and duration the source probe shows.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetSimple.h>

#include <algorithm>
#include <cstdio>

#include "importers/animated_tile_atlas.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_import_checks.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_image_import.h"

using namespace Kestrova;
using EditorZov::destroySurfaces;

namespace {

// Upper limit on the frames taken from one video. The check and the import both apply it, so a
// request for 1000 frames is tested and sampled as 256.
constexpr int kMaxSampledFrames = 256;
int validateCounter = 0;
int importCounter = 0;
int metadataCounter = 0;

// Uses the counter's value and then raises it, so repeated calls with one prefix and counter yield
// new resource names: 0, then 1, and so on.
string numbered(const char* prefix, int& counter) { return prefix + string(std::to_string(counter++).c_str()); }

// A video opened for one call and closed with it.
class OpenVideo {
public:
    // A failed load leaves an id of zero or less, which the callers test before anything else. The
    // destructor and get() skip such an id.
    OpenVideo(const string& path, const string& name) : id(Main::instance().videoMgr().loadFromFile(path, name, ATT_MUSIC)) {}
    ~OpenVideo() {
        if (id > 0) Main::instance().videoMgr().close(id);
    }
    OpenVideo(const OpenVideo&) = delete;
    OpenVideo& operator=(const OpenVideo&) = delete;
    Video* get() const { return id > 0 ? Main::instance().videoMgr().get(id) : nullptr; }
    // Lets the caller drop the video before the scope ends. Setting the id to zero keeps the
    // destructor from closing it a second time.
    void close() {
        if (id > 0) Main::instance().videoMgr().close(id);
        id = 0;
    }
    int id;
};

string sizeMessage(const char* what, int width, int height, int tileWidth, int tileHeight) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %dx%d is not divisible by tile size %dx%d. Enable padding to import edge tiles.",
                  what, width, height, tileWidth, tileHeight);
    return text;
}

bool refuse(string& error, const string& message) {
    error = message;
    return false;
}

// Both tile sides must be above zero, or the remainder divides by zero; the callers check that
// first. A 130x64 frame with 32x32 tiles fails, since 130 % 32 is 2.
bool isWholeTiles(int width, int height, const SceneImportSettings& settings) {
    return width % settings.tileWidth == 0 && height % settings.tileHeight == 0;
}

}  // namespace

// Opens the video just long enough to read its size and length. The outputs are zeroed first, so a
// failed open leaves 0, 0, 0. Success depends on the size alone: an unknown duration comes back as
// 0 and is no failure.
bool readVideoMetadata(Main& kit, const string& path, int& width, int& height, int& durationMs) {
    width = height = durationMs = 0;
    const int id = kit.videoMgr().loadFromFile(path, numbered("__scene_import_video_meta_", metadataCounter), ATT_MUSIC);
    if (id < 1) return false;
    if (Video* video = kit.videoMgr().get(id)) {
        width = video->getWidth();
        height = video->getHeight();
        durationMs = std::max(video->getDuration(), 0);
    }
    kit.videoMgr().close(id);
    return width >= 1 && height > 0;
}

// Runs the checks on settings, layer and archive before it opens the video, and stops at the first
// refusal, whose reason is left in the error text. The tile size test has to precede isWholeTiles,
// which divides by it.
bool CtrlScenes::validateVideoImport(Scene* scene, const SceneImportSettings& settings, string& error) {
    error.clear();
    if (settings.sourcePath.empty()) return refuse(error, "Source video file cannot be empty.");
    if (!Main::instance().tool().fileExists(settings.sourcePath)) return refuse(error, "Source video file does not exist.");
    if (settings.tileWidth < 1 || settings.tileHeight < 1)
        return refuse(error, "Video import requires a tile width and tile height greater than zero.");
    if (settings.maxFrames <= 0) return refuse(error, "Number of frames must be greater than zero.");
    if (settings.videoDurationMs < 1) return refuse(error, "Video duration must be greater than zero.");
    if (!checkMatchPercent(settings.matchPercent, error)) return false;
    if (settings.matchMode != 0 && settings.matchMode != 1) return refuse(error, "Video match mode is invalid.");
    if (!checkTargetLayer(scene, settings.targetLayer, error) || !checkArchiveReady(scene, error)) return false;

    OpenVideo opened(settings.sourcePath, numbered("__scene_video_validate_", validateCounter));
    if (opened.id <= 0) return refuse(error, "Video file could not be opened.");
    Video* video = opened.get();
    if (!video) return refuse(error, "Video resource could not be accessed.");
    VideoInfo info;
    if (!video->getInfo(&info) || info.width < 1 || info.height < 1) return refuse(error, "Video stream was not detected.");
    if (!settings.padToTile && !isWholeTiles(info.width, info.height, settings))
        return refuse(error, sizeMessage("Video resolution", info.width, info.height, settings.tileWidth, settings.tileHeight));
    const int start = std::max(settings.videoStartMs, 0);
    const int duration = video->getDuration();
    // A reported duration of zero or less is taken as unknown and skips this test. A start exactly
    // at the end is allowed: 10000 ms in a 10000 ms video passes, 10001 does not.
    if (duration > 0 && duration < start) return refuse(error, "Start time is beyond the video duration.");
    // One real frame is decoded because its size is what gets cut, and that may differ from the
    // size the stream reports. It also proves that the chosen start can be decoded.
    SDL_Surface* frame = nullptr;
    if (video->decodeFrameAt(start, &frame) != 0 || !frame) {
        // The decoder may hand back a surface along with an error, so it is released here too.
        if (frame) SDL_DestroySurface(frame);
        return refuse(error, "First video frame could not be decoded.");
    }
    const int frameWidth = frame->w, frameHeight = frame->h;
    SDL_DestroySurface(frame);
    if (!settings.padToTile && !isWholeTiles(frameWidth, frameHeight, settings))
        return refuse(error, sizeMessage("Decoded frame size", frameWidth, frameHeight, settings.tileWidth,
                                         settings.tileHeight));
    // The grid is checked for as many frames as the import could sample at most, not for the raw
    // number in the settings.
    const int n = std::min(settings.maxFrames, kMaxSampledFrames);
    return checkFrameGrid(frameWidth, frameHeight, settings.tileWidth, settings.tileHeight, n, n, settings.padToTile,
                          error);
}

// Samples frames evenly over the time range, brings them to one pixel format and size, and passes
// them to buildAnimatedTileLayer. Unlike the validation, it pulls a bad start, duration or frame
// count into range instead of refusing it. Failures come back as codes, without a message.
int CtrlScenes::importVideoLayer(Scene* scene, const SceneImportSettings& settings, WidgetProgress* progress,
                                 string* report) {
    if (report) report->clear();
    if (!scene) return -511;
    if (settings.sourcePath.empty()) return -510;
    if (settings.tileWidth < 1 || settings.tileHeight < 1) return -509;
    OpenVideo opened(settings.sourcePath, numbered("__scene_video_import_", importCounter));
    if (opened.id <= 0) return opened.id;
    Video* video = opened.get();
    if (!video) return -1791;

    const int64_t requested = std::max(settings.videoDurationMs, 1);
    const int n = std::clamp(settings.maxFrames, 1, kMaxSampledFrames);
    int64_t start = std::max(settings.videoStartMs, 0);
    VideoInfo info;
    video->getInfo(&info);
    string ignored;
    if (!checkMatchPercent(settings.matchPercent, ignored) ||
        !checkFrameGrid(info.width, info.height, settings.tileWidth, settings.tileHeight, n, n, settings.padToTile,
                        ignored))
        return -507;
    const int64_t length = video->getDuration();
    int64_t range = requested;
    if (length > 0) {
        // Keeps the range inside a video of known length. With 10000 ms, a start of 9500 and 2000
        // requested, the range shrinks to 500. A start of 12000 moves to 10000 and the range
        // becomes 1, never zero.
        start = std::min(start, length);
        range = start + requested <= length ? requested : std::max<int64_t>(length - start, 1);
    }
    if (progress) {
        // The frames use up the first n steps. The three left over remain for the work after
        // sampling, as the same progress widget is passed on to the builder.
        progress->setRange(0, n + 3);
        progress->setValue(0);
        if (!pumpImportStep(Main::instance())) return -1948;
    }

    vector<SDL_Surface*> frames;
    int result = 0;
    bool padded = false;
    int sourceWidth = 0, sourceHeight = 0;
    for (int j = 0; j < n && result == 0; ++j) {
        // Each sample sits at the beginning of its slice, so the end of the range is not hit.
        // Start 2000, range 1000 and 4 frames give 2000, 2250, 2500 and 2750. The product is taken
        // in 64 bits.
        int64_t t = n == 1 ? start : start + int64_t(j) * range / n;
        if (length > 0) t = std::min(t, length);
        SDL_Surface* frame = nullptr;
        const int decoded = video->decodeFrameAt(int(t), &frame);
        // Success without a surface means there are no more pictures. The frames gathered so far
        // are kept and still make a layer.
        if (decoded == 0 && !frame) break;
        if (decoded != 0) {
            if (frame) SDL_DestroySurface(frame);
            result = decoded;
            break;
        }
        if (frame->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurface(frame, SDL_PIXELFORMAT_ARGB8888);
            // The original goes whether or not the conversion worked, so the error branch below
            // has nothing left to free.
            SDL_DestroySurface(frame);
            if (!converted) {
                result = -1535;
                break;
            }
            frame = converted;
        }
        // The first frame sets the size before any padding, and later ones are compared with it in
        // the same unpadded state. A video that changes resolution midway is refused with -508.
        if (frames.empty()) {
            sourceWidth = frame->w;
            sourceHeight = frame->h;
        } else if (frame->w != sourceWidth || frame->h != sourceHeight) {
            SDL_DestroySurface(frame);
            result = -508;
            break;
        }
        if (settings.padToTile) {
            // The helper takes over the frame it is given: the pointer is overwritten with the
            // result, and on failure there is nothing to destroy here.
            frame = padSurfaceToTiles(frame, settings.tileWidth, settings.tileHeight, settings.padTransparent,
                                      settings.padColor);
            if (!frame) {
                result = -1531;
                break;
            }
            // Set only when padding really enlarged a frame. A 128x64 video with 32x32 tiles
            // leaves it false even with the option on.
            if (frame->w != sourceWidth || frame->h != sourceHeight) padded = true;
        }
        frames.push_back(frame);
        if (progress) {
            progress->setValue(int(frames.size()));
            // A cancelled step ends the loop through its condition. The frame is already in the
            // list by then, so the cleanup below frees it with the others.
            if (!pumpImportStep(Main::instance())) result = -1948;
        }
    }
    // Decoding is over, so the video is released before the layer is built; the frames are
    // separate surfaces and stay usable.
    opened.close();
    if (result != 0) {
        destroySurfaces(frames);
        return result;
    }
    if (frames.empty()) return -255;
    // The builder gets a copy whose duration is the range actually sampled, so a request cut from
    // 2000 to 500 ms does not play four times too slowly.
    SceneImportSettings sampled = settings;
    sampled.videoDurationMs = int32_t(range);
    return buildAnimatedTileLayer(scene, sampled, frames, sourceWidth, sourceHeight, padded, "Video", nullptr, progress,
                                  report);
}
