/*
 * Draws one picture as a scene layer, once or repeated along either axis. setImage() claims the
 * picture from the image manager, and setPlace() positions it and may give the layer a size of its
 * own. On each render, shownSpan() finds the part of the picture to show on each axis, planAxis()
 * turns that and the camera into a starting point and a number of parts, and a row and column loop
 * draws them. The layer keeps its picture until another replaces it or the layer is destroyed.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kestrova {

namespace {

constexpr unsigned kUnowned = 0x10000000u;
constexpr unsigned kSceneOwner = 0x60000000u;
constexpr int kMaxParts = 8192;

// One axis of the image's placement: where the first part starts, from which source offset,
// and how many parts cover the viewport.
struct AxisPlan {
    float start = 0.0f;
    float source = 0.0f;
    int count = 1;
    bool visible = true;
};

// Needs a size above zero, which render() checks first. With repeat on, the plan starts at the
// view's edge and the camera only shifts the source offset; without it there is one part, which
// moves or goes out of sight.
AxisPlan planAxis(bool repeat, float camera, float size, float viewStart, float viewSize) {
    AxisPlan plan;
    // One part more than fits, because the first is usually cut: a view of 250 over a picture of
    // 100 gets 3 + 1 = 4 parts.
    if (repeat) plan.count = size >= viewSize ? 2 : static_cast<int>(std::ceil(viewSize / size)) + 1;
    const float m = std::fmod(camera, size);
    if (camera >= 0.0f) {
        if (plan.count == 1 && camera >= size) {
            plan.visible = false;
            return plan;
        }
        plan.start = viewStart;
        plan.source = m;
    } else if (plan.count == 1) {
        // A negative camera puts the picture's start inside the view: camera -40 with the view at
        // 10 starts it at 50.
        plan.start = viewStart - camera;
        plan.source = 0.0f;
    } else {
        plan.start = viewStart;
        // fmod keeps the camera's sign, so the size is added to get back into the picture: camera
        // -130 over a size of 100 gives -30, then offset 70.
        plan.source = m + size;
    }
    if (plan.count > 1) {
        float end = plan.start + (size - plan.source) + static_cast<float>(plan.count - 1) * size;
        // In exact arithmetic the parts after the first already span the view, so this only makes
        // up for float rounding.
        while (plan.count < kMaxParts && end < viewStart + viewSize) {
            ++plan.count;
            end += size;
        }
    }
    return plan;
}

// A layer given a size is that large, whatever of its picture stands beyond it; else it reaches
// to the picture's far edge. The sum can pass what an int holds.
float extentOf(int image, int place, int layer) {
    // A picture 300 wide placed at -100 reaches 200; placed at -400 it would end before the
    // layer's corner, so the result is 0.
    return static_cast<float>(layer > 0 ? int64_t(layer) : std::max<int64_t>(0, int64_t(place) + image));
}

// The part of the picture that one axis of the layer shows: along an axis it repeats on, all of
// it from where it stands; otherwise what lies between the layer's edges.
struct ShownSpan {
    float first = 0.0f;  // the picture's first pixel shown
    float size = 0.0f;   // how many are shown
    float place = 0.0f;  // where the first of them stands on the layer
};

ShownSpan shownSpan(bool repeat, int image, int place, float extent) {
    if (repeat) return ShownSpan{0.0f, float(image), float(place)};
    // A picture of 200 placed at -50 on an extent of 120 shows pixels 50 to 170, standing at 0;
    // placed at 30 it shows 0 to 90, standing at 30. If nothing overlaps, the size is held at 0
    // and render() draws nothing.
    const float first = std::max(0.0f, -float(place));
    const float end = std::min(float(image), extent - float(place));
    return ShownSpan{first, std::max(0.0f, end - first), float(place) + first};
}

}  // namespace

class SceneLayerImage::PIMPL : public PIMPL_B {
public:
    int imageId = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    string sourceName;
    string sourceArchive;
    string sourceDirectory;
    eSceneStorageMode storageMode = SSM_FILE;
    int placeX = 0;
    int placeY = 0;
    // Zero means no size was given, and the layer then reaches to the picture's far edge.
    int layerWidth = 0;
    int layerHeight = 0;
};

SceneLayerImage* SceneAccess::newImageLayer(const string& name) { return new (std::nothrow) SceneLayerImage(name); }

SceneLayerImage::SceneLayerImage(const string& name) : SceneLayer(name) {
    imagePart = new (std::nothrow) PIMPL();
    if (!imagePart) fatalError("Out of memory for SceneLayerImage allocation.");
}

SceneLayerImage::~SceneLayerImage() {
    // The manager is reached through Main, so the close is skipped when Main is not up. It passes
    // the same owner value that setImage() registered.
    if (imagePart->imageId != 0 && Main::isInit()) Main::instance().imageMgr().closeEx(imagePart->imageId, kSceneOwner);
    delete imagePart;
}

float SceneLayerImage::getTotalWidth() const {
    const PIMPL& p = *imagePart;
    return p.imageId ? extentOf(p.imageWidth, p.placeX, p.layerWidth) : 0.0f;
}

float SceneLayerImage::getTotalHeight() const {
    const PIMPL& p = *imagePart;
    return p.imageId ? extentOf(p.imageHeight, p.placeY, p.layerHeight) : 0.0f;
}

eSceneLayerType SceneLayerImage::getType() { return SLT_IMAGE; }

bool SceneLayerImage::setImage(int imageId) {
    ImageMgr& images = Main::instance().imageMgr();
    Image* image = images.get(imageId);
    if (!image || !image->getSurface()) return false;
    PIMPL& p = *imagePart;
    // Setting the same image again only refreshes the cached size; ownership and source stay as
    // they are.
    if (imageId == p.imageId) {
        p.imageWidth = image->getWidth();
        p.imageHeight = image->getHeight();
        return true;
    }
    // The new image is claimed before the old one is closed, so a refusal leaves the layer as it
    // was. An image that already has an owner is refused.
    if (image->getOwner() != kUnowned || image->setOwner(static_cast<int>(kSceneOwner)) < 0) return false;
    if (p.imageId != 0) images.closeEx(p.imageId, kSceneOwner);
    p.imageId = imageId;
    p.imageWidth = image->getWidth();
    p.imageHeight = image->getHeight();
    // The source is reset here, so setSource() has to come after setImage() or its values are
    // lost.
    p.sourceName.clear();
    p.sourceArchive.clear();
    p.sourceDirectory.clear();
    p.storageMode = SSM_MEMORY;
    return true;
}

int SceneLayerImage::getImageID() const { return imagePart->imageId; }

void SceneLayerImage::setSource(const string& name, const string& archive, const string& directory,
                                eSceneStorageMode mode) {
    imagePart->sourceName = name;
    imagePart->sourceArchive = archive;
    imagePart->sourceDirectory = directory;
    imagePart->storageMode = mode;
}

void SceneLayerImage::getSource(string& name, string& archive, string& directory, eSceneStorageMode& mode) const {
    name = imagePart->sourceName;
    archive = imagePart->sourceArchive;
    directory = imagePart->sourceDirectory;
    mode = imagePart->storageMode;
}

bool SceneLayerImage::setPlace(int x, int y, int width, int height) {
    if (width < 0 || height < 0) return false;
    PIMPL& p = *imagePart;
    p.placeX = x;
    p.placeY = y;
    p.layerWidth = width;
    p.layerHeight = height;
    return true;
}

void SceneLayerImage::getPlace(int& x, int& y, int& width, int& height) const {
    const PIMPL& p = *imagePart;
    x = p.placeX;
    y = p.placeY;
    width = p.layerWidth;
    height = p.layerHeight;
}

int SceneLayerImage::update(Scene*, SceneLayerContext&) { return 0; }

// Returns -1 without a usable image, 0 when nothing is in sight, and otherwise the first draw
// error or 0.
int SceneLayerImage::render(Scene*, SceneLayerContext& context) {
    Image* image = imagePart->imageId ? Main::instance().imageMgr().get(imagePart->imageId) : nullptr;
    if (!image || !image->getSurface()) return -1;
    const int width = image->getWidth(), height = image->getHeight();
    if (width <= 0 || height <= 0) return -1;
    const SceneLayer::PIMPL& base = SceneAccess::layer(*this);
    const PIMPL& p = *imagePart;
    const ShownSpan across = shownSpan(base.has(SLF_REPEAT_X), width, p.placeX, getTotalWidth());
    const ShownSpan down = shownSpan(base.has(SLF_REPEAT_Y), height, p.placeY, getTotalHeight());
    if (across.size <= 0.0f || down.size <= 0.0f) return 0;
    const float w = across.size, h = down.size;
    const SDL_Rect& v = context.viewport;
    if (context.alphaMod != image->getAlphaMod()) image->setAlphaMod(context.alphaMod);
    // Seen from the part shown, the camera stands its place nearer to the layer's corner.
    const float cameraX = context.cameraX - across.place;
    const float cameraY = context.cameraY - down.place;
    const AxisPlan columns = planAxis(base.has(SLF_REPEAT_X), cameraX, w, float(v.x), float(v.w));
    if (!columns.visible) return 0;
    const AxisPlan rows = planAxis(base.has(SLF_REPEAT_Y), cameraY, h, float(v.y), float(v.h));
    if (!rows.visible) return 0;
    const bool snap = context.pixelSnap == 1;
    auto place = [snap](float value) { return snap ? std::floor(value) : value; };
    int result = 0;
    float y = place(rows.start);
    for (int row = 0; row < rows.count; ++row) {
        const float sourceY = row == 0 ? rows.source : 0.0f;
        const float partHeight = h - sourceY;
        float x = place(columns.start);
        for (int column = 0; column < columns.count; ++column) {
            const float sourceX = column == 0 ? columns.source : 0.0f;
            const float partWidth = w - sourceX;
            SDL_FRect source{across.first + sourceX, down.first + sourceY, partWidth, partHeight};
            SDL_FRect destination{x, y, partWidth, partHeight};
            const int drawn = image->render(context.targetId, &source, &destination);
            // The first error is kept, and the remaining parts are still drawn.
            if (drawn < 0 && result == 0) result = drawn;
            // When snapping, each position is floored: 69.5 becomes 69, and a next part 100 wide
            // puts the one after it at 169.
            x = place(x + partWidth);
        }
        y = place(y + partHeight);
    }
    return result;
}

}  // namespace Kestrova
