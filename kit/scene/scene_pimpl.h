#pragma once
// A scene's state: its layer slots, tile sets, viewport, colours, overlays and the work
// deferred while it is busy.
#include <Kestrova/GFX.h>
#include <Kestrova/Scene.h>

#include "core/framework/pimpl.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_tile_set.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace Kestrova {

class Scene::PIMPL : public PIMPL_O {
public:
    PIMPL(Scene* scene, int id, const string& name);
    ~PIMPL() override;

    // Slots.
    SceneLayer* layerAt(int id) const;
    int allocateLayerSlot(int id);
    void placeLayer(int index, SceneLayer* layer, const char* verb);
    bool closeLayerNow(int id, bool unbindFromEmitters = true);
    void clearNow();
    // The slot indexes (from 0) in the order their layers are drawn: first those a map listed,
    // in the map's order, then every other slot by its id.
    vector<int> slotsInDrawOrder() const;
    void runDeferredSceneWork();
    bool setLayerFeatureBit(int id, SceneLayer* layer, uint32_t bit, bool on);
    void computeSceneSize(int& width, int& height, int& tileWidth, int& tileHeight) const;

    // Viewport and cameras.
    // The viewport narrowed to the level's extent over every layer as they are now. Derived at
    // each use rather than kept: a layer's extent changes by many routes (its place, size,
    // picture, cells or cell size; a layer added, closed or loaded), some of them the layer's
    // own calls the scene never hears of, and an area kept from before clips what is drawn.
    SDL_Rect visibleArea() const;
    struct Limits {
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
        bool clampX = false, clampY = false;
    };
    Limits computeCameraLimits(const SceneLayer& layer) const;
    void autoscroll(int index, float dt);
    void follow(int index, float dt);
    SDL_FPoint shakeOffset(SceneLayer::PIMPL& layer, uint64_t now) const;
    int resolveLayerIndex(int layerId) const;

    // Positions.
    bool layerExtent(SceneLayer& layer, float& width, float& height, int& error) const;
    int setLayerPositionImpl(int id, const Position& x, const Position& y, bool resetMode, const char* origin);
    int setLayerAxis(SceneLayer& layer, bool xAxis, float value, bool& changed);
    void cascadeLinkedLayers(int driverIndex, bool xAxis, bool teleport);
    static void advanceHistory(SceneLayer::PIMPL& layer);

    // Tile sets.
    int findTileSetIndex(uint32_t gid) const;
    int reserveGidRange(int first, int count);
    int resolveCellTile(uint32_t value, int& tileId, uint32_t& tileIndex) const;
    int buildTileAnimation(int index, const vector<unsigned>& frames, const vector<int>& durations,
                           SceneTileAnimation& out) const;
    int validateTileLayer(int id);
    int addTileSetRecord(SceneTileSet* record, const string& name);
    // The gid index follows every change of `tileSets`: a set appended, a gid a collection
    // gained, or (rarely) a set removed, which renumbers those after it.
    void indexTileSet(int index);
    void indexCollectionGid(uint32_t gid, int index);
    void reindexTileSets();
    void advanceTileAnimations();

    // Frame: the lights of the drawn object layers, and those layers with the context they
    // were drawn with, for their occluders.
    struct LitObjectLayer {
        SceneLayerObject* layer;
        SceneLayerContext context;
    };
    int runLightingPass(int screenId, const SDL_Rect& area, const vector<GFXLight>& lights,
                        const vector<LitObjectLayer>& litLayers);

    // Particle work of the objects: while the batch is open (the layers' part of an update),
    // each object's step is queued; running the batch steps them all in one call that the
    // particle manager spreads over its workers, then hands each object's collisions to the
    // callback on this thread, in the order queued.
    struct ParticleJob {
        SceneObject* object;
        float step;
        bool wantsEvents;
    };
    void openParticleBatch();
    void runParticleBatch();
    // Queues the object's step, or steps it at once when no batch is open.
    void stepObjectParticles(SceneObject& object, float step);

    Scene* owner;
    int version = 0;
    SDL_Rect viewport{0, 0, 320, 200};
    uint32_t backgroundColor = 0;
    uint32_t ambientColor = 0xFFFFFFFF;
    float ambientIntensity = 1.0f;
    bool lightingEnabled = false;
    bool effectsEnabled = false;
    vector<SceneLayer*> layers;
    // The slot indexes of the layers a map listed, in the order it lists them, where that is not
    // their ids' order: Tiled draws a map's layers in its file's order, and keeps each layer's id
    // when the user moves it. Empty: slot order.
    vector<int> drawOrder;
    // Rises whenever a layer is placed, renamed or closed: particle objects that name their
    // collision layers look for them again, without each change visiting every object layer.
    uint64_t layerVersion = 1;
    vector<SceneTileSet*> tileSets;
    // Gids held by the tile sets, by the first gid of each run: a sheet is one run, each tile
    // of a collection its own. Runs never overlap, as every gid is reserved before it is held.
    struct GidRun {
        uint64_t end;
        int index;
    };
    std::map<uint32_t, GidRun> gidRuns;
    vector<int> deferredCloses;
    int busy = 0;
    bool deferredClear = false;
    std::set<uint64_t> warnedClamps;
    std::set<int> cascadeSet;
    string creationDate;
    string modificationDate;
    int pixelSnapMode = 0;
    int debugOverlays = 0;
    int objectOverlayKinds[4] = {0, 0, 0, 0};
    // Whether any object overlay is on for any kind of object.
    bool anyObjectOverlay() const {
        return std::any_of(std::begin(objectOverlayKinds), std::end(objectOverlayKinds), [](int k) { return k != 0; });
    }
    // Bounds, grid, triggers, camera.
    uint32_t overlayColors[4] = {0x00FF00FF, 0xFF400060, 0x00FFFFFF, 0x00FFFF80};
    ISceneObjectFactory* objectFactory = nullptr;
    // The archive a level was read from; objects look their resources up there.
    string kdcPath;
    SceneTriggerCallback onTriggerEvent;
    SceneParticleCollisionCallback onParticleCollisionEvent;
    vector<ParticleJob> particleJobs;
    bool particleBatchOpen = false;
};

inline Scene::PIMPL& scenePart(const Scene& scene) { return partOf<Scene::PIMPL>(scene); }

}  // namespace Kestrova
