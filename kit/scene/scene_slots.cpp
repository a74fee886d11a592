/*
 * Keeps a scene's layers in numbered slots: a layer's id is its index in the layers vector plus
 * one, and a null entry is a free slot. Creating or adding a layer reserves a slot through
 * allocateLayerSlot and fills it through placeLayer; closing one sets its slot back to null
 * without shrinking the vector, so the other ids stay put. While busy is above zero, closeLayer
 * and clear merely record the request, and runDeferredSceneWork carries it out once busy is zero
 * again. The other methods find a layer by id and read or change its state, and the scene's size
 * is computed from the layers on request.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_layer_tile_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Kestrova {

namespace {

// The most slots one request may append: with 3 slots, id 19 needs 16 more and is accepted, while
// id 20 needs 17 and is refused.
constexpr int kMaxSlotGap = 16;

// Pairs a feature bit with its name in the log. setLayerFeatures walks the table of these, so a
// requested bit without an entry is passed over.
struct FeatureName {
    uint32_t bit;
    const char* logName;
};

// The order in which requested bits are applied.
constexpr FeatureName kFeatureNames[] = {
    {SLF_REPEAT_X, "LoopX"}, {SLF_REPEAT_Y, "LoopY"},     {SLF_UPDATE, "Update"},
    {SLF_RENDER, "Render"},  {SLF_SMOOTH, "SmoothScroll"}, {SLF_PAUSED, "Pause"},
};

// Particle objects name their collision layers: a closing layer (every layer for null) is never
// used again.
void releaseParticleCollisionLayers(const vector<SceneLayer*>& layers, SceneLayer* closing) {
    // A layer being closed is still in the list at this point, so this has to run before that
    // layer is destroyed.
    for (SceneLayer* layer : layers)
        if (layer && layer->getType() == SLT_OBJECT)
            SceneAccess::objects(*static_cast<SceneLayerObject*>(layer)).releaseParticleCollisionLayer(closing);
}

}  // namespace

Scene::PIMPL::PIMPL(Scene* scene, int id, const string& name) : PIMPL_O(uint32_t(id), name), owner(scene) {
    Main::instance().tool().getDateStamp(creationDate);
    modificationDate = creationDate;
}

// Frees whatever is still held. After clearNow the slots are null and tileSets is empty, so
// nothing is freed a second time.
Scene::PIMPL::~PIMPL() {
    for (SceneLayer*& layer : layers) {
        waitObjectLayerIdle(layer);
        SceneAccess::destroy(layer);
        layer = nullptr;
    }
    for (SceneTileSet* set : tileSets) delete set;
}

Scene::Scene(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(this, id, name);
    if (!pImpl) fatalError("Out of memory for Scene allocation.");
}

// Calls clearNow and not clear(), which would merely set deferredClear while busy is above zero
// and leave the layers alive.
Scene::~Scene() { scenePart(*this).clearNow(); }

// Gives null both for an id outside 1 to size and for an empty slot; a caller that must tell the
// two apart, like getLayerAlphaMod, checks the range itself.
SceneLayer* Scene::PIMPL::layerAt(int id) const {
    if (id < 1 || id > static_cast<int>(layers.size())) return nullptr;
    return layers[size_t(id - 1)];
}

// Returns the zero-based index of a free slot, or -1 if the id is refused. Id -1 takes the first
// null slot or appends one; a positive id gets exactly that slot. With 3 slots, id 6 grows the
// vector to 6, leaves ids 4 and 5 empty and returns 5. The slot stays null until placeLayer fills
// it.
int Scene::PIMPL::allocateLayerSlot(int id) {
    const int count = static_cast<int>(layers.size());
    if (id == -1) {
        for (int i = 0; i < count; ++i)
            if (!layers[size_t(i)]) return i;
        layers.push_back(nullptr);
        return count;
    }
    if (id < 1) return -1;
    if (id <= count) {
        if (SceneLayer* taken = layers[size_t(id - 1)]) {
            sceneLog(LL_ERROR, "[Scene] Error: layer ID %d is already occupied by '%s'.\n", id,
                     SceneAccess::layer(*taken).name.c_str());
            return -1;
        }
        return id - 1;
    }
    // The id is above count here, so the difference is at least 1 and cannot overflow.
    const int needed = id - count;
    if (needed > kMaxSlotGap) {
        sceneLog(LL_WARNING,
                 "[Scene] Warning: layer ID %d exceeds maximum gap limit (%d layers needed, max %d). creation "
                 "aborted.\n",
                 id, needed, kMaxSlotGap);
        return -1;
    }
    layers.resize(size_t(id), nullptr);
    if (needed > 1) sceneLog(LL_WARNING, "[Scene] Warning: inserted %d empty layers to reach ID %d.\n", needed - 1, id);
    return id - 1;
}

// The index must come from allocateLayerSlot: a layer already in the slot would be overwritten
// without being destroyed.
void Scene::PIMPL::placeLayer(int index, SceneLayer* layer, const char* verb) {
    layers[size_t(index)] = layer;
    cascadeSet.erase(index);
    ++layerVersion;
    sceneLog(LL_INFO, "[Scene] Info: %s layer '%s' (type %d) at index %d.\n", verb, SceneAccess::layer(*layer).name.c_str(),
             int(layer->getType()), index + 1);
}

// Returns the new layer's id, counted from 1, or a negative code. The meaning of a and b depends
// on the type: a tile layer uses both, an object layer uses a alone, and an image layer uses
// neither.
int Scene::createLayer(const string& name, eSceneLayerType type, int id, int a, int b) {
    PIMPL& s = scenePart(*this);
    if (type == SLT_NONE) {
        sceneLog(LL_ERROR, "[Scene] Error: createLayer() invalid layer type.\n");
        return -511;
    }
    const int index = s.allocateLayerSlot(id);
    if (index < 0) return -1;
    SceneLayer* layer = nullptr;
    switch (type) {
        case SLT_TILE:
            // The numbers are passed on in reverse order, b before a, and each is raised to at
            // least 1.
            layer = SceneAccess::newTileLayer(name, std::max(b, 1), std::max(a, 1));
            if (!layer) return -1534;
            break;
        case SLT_OBJECT:
            layer = SceneAccess::newObjectLayer(name, a > 0 ? a : 64);
            if (!layer) return -1533;
            break;
        case SLT_IMAGE:
            layer = SceneAccess::newImageLayer(name);
            if (!layer) return -1532;
            break;
        default:
            sceneLog(LL_ERROR, "[Scene] Error: createLayer() unknown layer type %d.\n", int(type));
            return -510;
    }
    s.placeLayer(index, layer, "created");
    return index + 1;
}

// On success the scene owns the layer and destroys it when its slot is closed, so the same layer
// must not be put in two slots. On a negative result it was not stored and stays with the caller.
int Scene::addLayer(SceneLayer* layer, int id) {
    if (!layer) return -511;
    PIMPL& s = scenePart(*this);
    const int index = s.allocateLayerSlot(id);
    if (index < 0) return -1;
    s.placeLayer(index, layer, "added");
    return index + 1;
}

// The id must already be within range, as it is not checked here. An empty slot counts as closed,
// so closing the same id twice does no harm. clearNow passes false because it has already unbound
// the emitters from all layers.
bool Scene::PIMPL::closeLayerNow(int id, bool unbindFromEmitters) {
    SceneLayer*& slot = layers[size_t(id - 1)];
    if (!slot) return true;
    if (unbindFromEmitters) releaseParticleCollisionLayers(layers, slot);
    ++layerVersion;
    // The wait has to come before the destruction, so that the layer is not freed while it is
    // still in use.
    waitObjectLayerIdle(slot);
    SceneAccess::destroy(slot);
    slot = nullptr;
    cascadeSet.erase(id - 1);
    // A layer made later in this slot is not the one the map placed.
    drawOrder.erase(std::remove(drawOrder.begin(), drawOrder.end(), id - 1), drawOrder.end());
    return true;
}

// Slots named in drawOrder come first, without repeats or indices out of range, then the remaining
// ones by index. With 4 slots and a drawOrder of 2, 0, 2, 9 the result is 2, 0, 1, 3. Empty slots
// are included, so the caller must expect null layers.
vector<int> Scene::PIMPL::slotsInDrawOrder() const {
    vector<int> order;
    order.reserve(layers.size());
    vector<bool> listed(layers.size(), false);
    for (int index : drawOrder)
        if (index >= 0 && size_t(index) < layers.size() && !listed[size_t(index)]) {
            listed[size_t(index)] = true;
            order.push_back(index);
        }
    for (size_t index = 0; index < layers.size(); ++index)
        if (!listed[index]) order.push_back(int(index));
    return order;
}

// True can also mean that the close is merely queued: while busy is above zero the layer stays in
// its slot and can still be reached by its id.
bool Scene::closeLayer(int id) {
    PIMPL& s = scenePart(*this);
    if (id < 1 || id > static_cast<int>(s.layers.size())) return false;
    if (s.busy > 0) {
        s.deferredCloses.push_back(id);
        return true;
    }
    return s.closeLayerNow(id);
}

// Leaves the vector at its length with all slots null, so getLayerCount(SLT_NONE) does not change,
// and new layers made with id -1 fill the old slots from the first.
void Scene::PIMPL::clearNow() {
    for (SceneTileSet* set : tileSets) delete set;
    tileSets.clear();
    gidRuns.clear();
    // Every layer goes: they are unbound from the emitters at once, not each from every object
    // layer, which grew with the square of the layers.
    releaseParticleCollisionLayers(layers, nullptr);
    for (int id = 1; id <= static_cast<int>(layers.size()); ++id) closeLayerNow(id, false);
    warnedClamps.clear();
    creationDate.clear();
    modificationDate.clear();
}

bool Scene::clear() {
    PIMPL& s = scenePart(*this);
    if (s.busy > 0) {
        s.deferredClear = true;
        return true;
    }
    s.clearNow();
    return true;
}

void Scene::PIMPL::runDeferredSceneWork() {
    if (busy > 0) return;
    if (deferredClear) {
        deferredClear = false;
        // The clear covers the queued closes. Left in the list, they would hit whatever layers had
        // been placed in those slots by the next run.
        deferredCloses.clear();
        clearNow();
        return;
    }
    // Swapping the queue into a local list leaves the member empty, so a close queued while this
    // loop runs does not change the vector being walked.
    vector<int> closes;
    closes.swap(deferredCloses);
    for (int id : closes)
        if (id >= 1 && id <= static_cast<int>(layers.size())) closeLayerNow(id);
}

// The type is compared before the cast, so a layer of another kind gives null like a missing one;
// the two accessors below do the same.
SceneLayerTile* Scene::accessLayerTile(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer && layer->getType() == SLT_TILE ? static_cast<SceneLayerTile*>(layer) : nullptr;
}

SceneLayerObject* Scene::accessLayerObject(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer && layer->getType() == SLT_OBJECT ? static_cast<SceneLayerObject*>(layer) : nullptr;
}

SceneLayerImage* Scene::accessLayerImage(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer && layer->getType() == SLT_IMAGE ? static_cast<SceneLayerImage*>(layer) : nullptr;
}

eSceneLayerType Scene::getLayerType(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer ? layer->getType() : SLT_NONE;
}

bool Scene::isObjectLayer(int id) const {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer && layer->getType() == SLT_OBJECT;
}

// For SLT_NONE the result is the number of slots, empty ones included, and so the highest usable
// id. Slots holding tile, null, image give 3 for SLT_NONE but 1 for SLT_TILE.
int Scene::getLayerCount(eSceneLayerType type) {
    const PIMPL& s = scenePart(*this);
    if (type == SLT_NONE) return static_cast<int>(s.layers.size());
    return static_cast<int>(
        std::count_if(s.layers.begin(), s.layers.end(), [type](SceneLayer* l) { return l && l->getType() == type; }));
}

bool Scene::getLayerName(int id, string& out) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer) return false;
    out = SceneAccess::layer(*layer).name;
    return true;
}

// An empty name is refused. A rename raises layerVersion just as placing or closing a layer does.
bool Scene::setLayerName(int id, const string& name) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer || name.empty()) return false;
    SceneAccess::layer(*layer).name = name;
    ++scenePart(*this).layerVersion;
    return true;
}

eSceneLayerFeature Scene::getLayerFeatures(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return static_cast<eSceneLayerFeature>(layer ? SceneAccess::layer(*layer).features : 0u);
}

// Expects a single bit and returns whether the layer is now in the requested state. It does not
// reset the history when SLF_PAUSED changes; setLayerFeatures and setPausedEverywhere do that
// after calling it.
bool Scene::PIMPL::setLayerFeatureBit(int id, SceneLayer* layer, uint32_t bit, bool on) {
    const char* logName = "";
    for (const FeatureName& f : kFeatureNames)
        if (f.bit == bit) logName = f.logName;
    if (!layer) {
        sceneLog(LL_WARNING, "[Scene] Warning: attempt to set %s flag for layer ID '%d' failed (Layer slot is empty).\n",
                 logName, id);
        return false;
    }
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    if (l.has(bit) == on) return true;
    // A tile layer cannot update, render or scroll smoothly before its tile sets are ready.
    // Validation is tried on demand and its outcome read back from tileSetsReady. Turning a flag
    // off needs no such check.
    if (on && (bit == SLF_UPDATE || bit == SLF_RENDER || bit == SLF_SMOOTH) && layer->getType() == SLT_TILE &&
        !l.tileSetsReady) {
        validateTileLayer(id);
        if (!l.tileSetsReady) {
            sceneLog(LL_WARNING,
                     "[Scene] Warning: attempt to set %s flag for layer '%s' with ID '%d' failed (TileSets not "
                     "loaded).\n",
                     logName, l.name.c_str(), id);
            return false;
        }
    }
    if (on) {
        l.features |= bit;
    } else {
        l.features &= ~bit;
    }
    sceneLog(LL_INFO, on ? "[Scene] Info: set %s flag for layer '%s' with ID '%d'.\n"
                         : "[Scene] Info: unset %s flag for layer '%s' with ID '%d'.\n",
             logName, l.name.c_str(), id);
    return true;
}

// With bits equal to 0 every feature is cleared, whatever the value of on. Otherwise each named
// bit is set or cleared in table order, and the result is false if one of them failed, though the
// others still take effect.
bool Scene::setLayerFeatures(int id, eSceneLayerFeature bits, bool on) {
    PIMPL& s = scenePart(*this);
    SceneLayer* layer = s.layerAt(id);
    if (!layer) return false;
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    if (bits == 0) {
        if (l.features == 0) return true;
        sceneLog(LL_INFO, "[Scene] Info: layer '%s' with ID '%d' features cleared.\n", l.name.c_str(), id);
        const bool wasPaused = l.has(SLF_PAUSED);
        l.features = 0;
        if (wasPaused) l.resetHistory();
        return true;
    }
    bool result = true;
    // Rendering needs updating, so asking for SLF_RENDER alone turns SLF_UPDATE on as well. The
    // reverse does not hold: turning SLF_UPDATE off leaves SLF_RENDER as it is.
    if (on && (bits & SLF_RENDER) && !l.has(SLF_UPDATE)) result = s.setLayerFeatureBit(id, layer, SLF_UPDATE, true);
    const uint32_t before = l.features;
    // The call stands to the left of && so that it still runs after an earlier bit has failed.
    for (const FeatureName& f : kFeatureNames)
        if (bits & f.bit) result = s.setLayerFeatureBit(id, layer, f.bit, on) && result;
    // The exclusive or leaves the bits that really changed, so pausing a layer that is already
    // paused keeps its history.
    if ((before ^ l.features) & SLF_PAUSED) l.resetHistory();
    return result;
}

// Returns -1791 for an id out of range and -1790 for an empty slot; neither can be confused with
// the 0 to 255 that setLayerAlphaMod stores.
int Scene::getLayerAlphaMod(int id) {
    PIMPL& s = scenePart(*this);
    if (id < 1 || id > static_cast<int>(s.layers.size())) return -1791;
    SceneLayer* layer = s.layerAt(id);
    return layer ? SceneAccess::layer(*layer).alphaMod : -1790;
}

bool Scene::setLayerAlphaMod(int id, int alpha) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer) return false;
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    l.alphaMod = std::clamp(alpha, 0, 255);
    sceneLog(LL_INFO, "[Scene] Info: layer '%s' with ID '%d' changed alpha modulation to '%d'\n", l.name.c_str(), id,
             l.alphaMod);
    return true;
}

// Either pointer may be null if that ratio is not wanted. On -1 both outputs are left untouched.
int Scene::getLayerParallaxRatio(int id, float* x, float* y) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer) return -1;
    if (x) *x = SceneAccess::layer(*layer).parallaxX;
    if (y) *y = SceneAccess::layer(*layer).parallaxY;
    return 0;
}

bool Scene::setLayerParallaxRatio(int id, float x, float y) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer || !std::isfinite(x) || !std::isfinite(y)) return false;
    SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
    if (l.parallaxX == x && l.parallaxY == y) return true;
    sceneLog(LL_INFO, "[Scene] Info: layer '%s' with ID '%d' changed parallax ratio to (%.2f, %.2f).\n", l.name.c_str(),
             id, double(x), double(y));
    l.parallaxX = x;
    l.parallaxY = y;
    return true;
}

bool Scene::setLayerOnUpdateEnd(int id, const SceneLayerCallback& callback) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer) return false;
    layer->setOnUpdateCallback(callback);
    return true;
}

bool Scene::setLayerOnRenderEnd(int id, const SceneLayerCallback& callback) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    if (!layer) return false;
    layer->setOnRenderCallback(callback);
    return true;
}

SceneLayerCallback Scene::getLayerOnUpdateEnd(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer ? layer->getOnUpdateCallback() : SceneLayerCallback();
}

SceneLayerCallback Scene::getLayerOnRenderEnd(int id) {
    SceneLayer* layer = scenePart(*this).layerAt(id);
    return layer ? layer->getOnRenderCallback() : SceneLayerCallback();
}

namespace {

// Layers without features are skipped, so pausing does not give a switched-off layer its first
// flag. Nothing records who paused a layer, so resume() also wakes those that were paused one by
// one before pause().
bool setPausedEverywhere(Scene::PIMPL& s, bool paused) {
    bool result = true;
    for (int i = 0; i < static_cast<int>(s.layers.size()); ++i) {
        SceneLayer* layer = s.layers[size_t(i)];
        if (!layer) continue;
        SceneLayer::PIMPL& l = SceneAccess::layer(*layer);
        if (l.features == 0 || l.has(SLF_PAUSED) == paused) continue;
        const bool ok = s.setLayerFeatureBit(i + 1, layer, SLF_PAUSED, paused);
        if (ok) l.resetHistory();
        result = ok && result;
    }
    return result;
}

}  // namespace

bool Scene::pause() { return setPausedEverywhere(scenePart(*this), true); }
bool Scene::resume() { return setPausedEverywhere(scenePart(*this), false); }

// Width and height are maximised separately, so layers of 640x100 and 200x480 give 640x480. The
// tile size is that of the first layer, in slot order, of the most preferred kind that has a
// usable one.
void Scene::PIMPL::computeSceneSize(int& width, int& height, int& tileWidth, int& tileHeight) const {
    width = height = 0;
    // Candidates for the map's tile size, by preference: tile layers, object grids, images.
    SDL_Point fromKind[3] = {{0, 0}, {0, 0}, {0, 0}};
    // Keeps the first usable size of each kind; later layers of that kind do not replace it.
    auto offer = [&fromKind](int kind, int w, int h) {
        if (fromKind[kind].x <= 0 && w > 0 && h > 0) fromKind[kind] = {w, h};
    };
    for (SceneLayer* layer : layers) {
        if (!layer) continue;
        int w = 0, h = 0;
        switch (layer->getType()) {
            case SLT_TILE: {
                const auto* tile = static_cast<SceneLayerTile*>(layer);
                w = tile->getWidth() * tile->getCellWidth();
                h = tile->getHeight() * tile->getCellHeight();
                offer(0, tile->getCellWidth(), tile->getCellHeight());
                break;
            }
            case SLT_OBJECT: {
                w = static_cast<int>(layer->getTotalWidth());
                h = static_cast<int>(layer->getTotalHeight());
                const int cell = SceneAccess::objects(*static_cast<SceneLayerObject*>(layer)).grid.getCellSize();
                offer(1, cell, cell);
                break;
            }
            case SLT_IMAGE: {
                // The layer, not its picture: a picture may stand anywhere on a larger layer.
                const auto* picture = static_cast<SceneLayerImage*>(layer);
                Image* image = Main::instance().imageMgr().get(picture->getImageID());
                // An image layer whose picture is missing or has no surface adds nothing to the
                // size.
                if (image && image->getSurface()) {
                    // Converting a double beyond the range of int is undefined, so the value is
                    // capped first.
                    w = int(std::min<double>(picture->getTotalWidth(), INT_MAX));
                    h = int(std::min<double>(picture->getTotalHeight(), INT_MAX));
                    offer(2, w, h);
                }
                break;
            }
            default:
                break;
        }
        width = std::max(width, w);
        height = std::max(height, h);
    }
    tileWidth = tileHeight = 0;
    // Testing x is enough, because offer stores a size only when both of its sides are positive.
    for (const SDL_Point& candidate : fromKind) {
        if (candidate.x > 0) {
            tileWidth = candidate.x;
            tileHeight = candidate.y;
            break;
        }
    }
    if (tileWidth <= 0) {
        sceneLog(LL_WARNING, "[Scene] Warning: No valid tile width found, using default of 32.\n");
        tileWidth = 32;
    }
    if (tileHeight <= 0) {
        sceneLog(LL_WARNING, "[Scene] Warning: No valid tile height found, using default of 32.\n");
        tileHeight = 32;
    }
}

// Goes through all layers on each call, so a loop should read it once. If no layer offers a tile
// size, each call also logs both warnings.
int Scene::getWidth() const {
    int w, h, tw, th;
    scenePart(*this).computeSceneSize(w, h, tw, th);
    return w;
}

int Scene::getHeight() const {
    int w, h, tw, th;
    scenePart(*this).computeSceneSize(w, h, tw, th);
    return h;
}

}  // namespace Kestrova
