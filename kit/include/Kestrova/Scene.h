#pragma once
// Scenes (levels): numbered layer slots of tile, image and object layers, the tile sets that
// give global tile ids to tile graphics, a camera per layer, linked layers for parallax, and
// the update and render passes the application drives.
#include <Kestrova/Base.h>
#include <Kestrova/Position.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>

#include <functional>

namespace Kestrova {

class ISceneObjectFactory;

enum eSceneCameraMode : int {
    SCM_MANUAL = 0,
    SCM_AUTOSCROLL = 1,
    SCM_SNAP = 2,
    SCM_SMOOTH = 3,
    SCM_DEADZONE = 4,
    SCM_OFFSET = 5,
};

// A layer camera's settings, copied in and out whole.
struct KESTROVA_API SceneCameraParams {
    // Only w and h matter: a rectangle centred on the screen anchor.
    SDL_FRect deadzone{0.0f, 0.0f, 0.0f, 0.0f};
    // Pixels per second in SCM_AUTOSCROLL.
    float autoscrollSpeedX = 0.0f;
    float autoscrollSpeedY = 0.0f;
    // Smoothing rate per second; 0 follows at once.
    float damping = 0.0f;
    // Keep the position within the layer's extent or the bounds.
    bool clamp = true;
    // The followed point of the target, as fractions of its width and height.
    float targetAnchorX = 0.5f;
    float targetAnchorY = 0.5f;
    // Where the followed point is held, as fractions of the effective viewport.
    float screenAnchorX = 0.5f;
    float screenAnchorY = 0.5f;
};

enum eSceneDebugOverlay : int {
    SDO_BOUNDS = 0x1,
    SDO_SHAPES = 0x2,
    SDO_NAMES = 0x4,
    SDO_TRIGGERS = 0x8,
    SDO_GRID = 0x10,
    SDO_CAMERA = 0x20,
};

enum eSceneDebugObjectType : int {
    SDOT_STANDARD = 0x1,
    SDOT_LIGHT = 0x2,
    SDOT_OCCLUDER = 0x4,
    SDOT_PORTAL = 0x8,
    SDOT_PARTICLE = 0x10,
};

enum eSceneTileSetType : int {
    STST_TILESET = 0,
    STST_COLLECTION = 1,
};

// A Position anchor of setLayerPosition that leaves its axis as it is.
inline constexpr uint32_t kScenePositionKeep = 0x6F000000;

using SceneCameraOffsetCallback = std::function<bool(Scene&, int, SDL_FPoint&)>;
using SceneParticleCollisionCallback = std::function<void(const SceneParticleCollisionEvent&)>;

class KESTROVA_API Scene : public ObjectBase {
public:
    // Reports to the default log: 0 (or an id beyond the slots) the settings, every layer and
    // every tile set; a layer id that layer only. False, nothing written, for a negative id.
    bool info(int key) override;

    // Layer slots. Ids are 1-based; an id below 1, beyond the slots or naming an empty slot
    // fails as each operation says. Id -1 asks for the first free slot; ids beyond the slots
    // append empty slots (at most 16 at once).
    // Tile: a by b cells (below 1 become 1); object: grid cell size a (below 1 becomes 64);
    // image: a and b unused. The layer id, -1 when no slot could be had, -511 for SLT_NONE,
    // -510 for an unknown type, -1534 when a tile layer's cells cannot be had (more than
    // 2147483647 cells, or out of memory; the log says which layer), -1533 or -1532 when an
    // object or image layer cannot be allocated. Slots appended for a failed call stay empty.
    // A created layer has no features: nothing on it updates, draws or fires triggers until
    // setLayerFeatures switches them on, usually SLF_RENDER, which brings SLF_UPDATE (a map that
    // SceneMgr loads gets the features its file gives each layer).
    int createLayer(const string& name, eSceneLayerType type, int id, int a, int b);
    // Puts an application-made layer into a slot; the scene owns it on success. -511 for null.
    int addLayer(SceneLayer* layer, int id);
    // Destroys the layer (while update or render runs: when the outermost call returns).
    bool closeLayer(int id);
    // Closes every layer and tile set; slots, viewport, colours and callbacks remain.
    bool clear();
    SceneLayerTile* accessLayerTile(int id);
    SceneLayerObject* accessLayerObject(int id);
    SceneLayerImage* accessLayerImage(int id);
    eSceneLayerType getLayerType(int id);
    bool isObjectLayer(int id) const;
    // SLT_NONE counts every slot, empty ones included.
    int getLayerCount(eSceneLayerType type);
    bool getLayerName(int id, string& out);
    bool setLayerName(int id, const string& name);
    eSceneLayerFeature getLayerFeatures(int id);
    // Bits 0 clears every feature. Switching on rendering switches on updating first; tile
    // layers whose tile sets are not loaded refuse updating, rendering and smoothing.
    bool setLayerFeatures(int id, eSceneLayerFeature bits, bool on);
    // -1791 for an id beyond the slots, -1790 for an empty slot.
    int getLayerAlphaMod(int id);
    // Clamped to 0..255; 0 is not drawn.
    bool setLayerAlphaMod(int id, int alpha);
    int getLayerParallaxRatio(int id, float* x, float* y);
    bool setLayerParallaxRatio(int id, float x, float y);
    bool setLayerOnUpdateEnd(int id, const SceneLayerCallback& callback);
    bool setLayerOnRenderEnd(int id, const SceneLayerCallback& callback);
    SceneLayerCallback getLayerOnUpdateEnd(int id);
    SceneLayerCallback getLayerOnRenderEnd(int id);
    bool pause();
    bool resume();
    // Largest layer size in pixels.
    int getWidth() const;
    int getHeight() const;

    // Positions. A move drags every other manual layer along in proportion to the parallax
    // ratios. 0 when nothing moved (or the layer is paused), 1 when it moved; -511 for
    // non-finite values, -1791/-1790 for bad ids, -2047 for an image layer without an image,
    // -2046 for a tile layer whose tile sets are not ready. An anchor of kScenePositionKeep
    // leaves that axis alone.
    int setLayerPosition(int id, const Position& x, const Position& y, bool* moved);
    int getLayerPosition(int id, float* x, float* y);

    // Cameras.
    bool setCameraMode(int id, eSceneCameraMode mode);
    eSceneCameraMode getCameraMode(int id);
    bool setCameraParams(int id, const SceneCameraParams& params);
    bool getCameraParams(int id, SceneCameraParams* out);
    bool setCameraTarget(int id, int targetLayerId, int objectId);
    bool setCameraTarget(int id, SceneObject* object);
    bool clearCameraTarget(int id);
    bool setCameraBounds(int id, const SDL_FRect* bounds);
    bool getCameraBounds(int id, SDL_FRect* out);
    bool setCameraOffsetCallback(int id, const SceneCameraOffsetCallback& callback);
    // Manual mode, then a move; teleport draws the layer at its new place at once.
    bool setCameraPosition(int id, float x, float y, bool teleport);
    // Amplitude 0 or less, or duration 0, stops a shake.
    bool setCameraShake(int id, float amplitude, unsigned int durationMs, float decay);
    bool clearCameraShake(int id);

    // The screen area the scene draws into. False for null or a negative width or height.
    // What is drawn, and what getViewport answers, is that area narrowed on each axis to the
    // level's extent, the largest size among its layers as they are at that moment (a layer
    // added, closed, placed, resized or given another picture or cell size counts at once): a
    // layer smaller than the others draws what it has and cuts nothing, and a layer that
    // repeats on an axis leaves that axis as set. The position is never moved.
    bool setViewport(SDL_Rect* rect);
    // The narrowed area above; false for null.
    bool getViewport(SDL_Rect* out);
    // Conversions through a layer's drawn position; layer 0 picks the first rendered layer
    // with a camera other than manual, else the first rendered layer.
    bool screenToWorld(int sx, int sy, float* wx, float* wy, int layerId);
    bool worldToScreen(float wx, float wy, float* sx, float* sy, int layerId);
    bool mouseToWorld(float* wx, float* wy, int layerId);
    bool screenToCell(int sx, int sy, int* cx, int* cy, int layerId);
    bool mouseToCell(int* cx, int* cy, int layerId);

    // Scene overlays: SDO_GRID and SDO_CAMERA only.
    bool setDebugOverlay(eSceneDebugOverlay bits, bool on);
    bool isDebugOverlayEnabled(eSceneDebugOverlay bits);
    bool setDebugObjectOverlay(eSceneDebugOverlay overlays, eSceneDebugObjectType kinds, bool on);
    bool isDebugObjectOverlayEnabled(eSceneDebugOverlay overlays, eSceneDebugObjectType kinds);
    // SDO_BOUNDS, SDO_TRIGGERS, SDO_GRID and SDO_CAMERA have colours (0xRRGGBBAA).
    bool setDebugOverlayColor(eSceneDebugOverlay overlay, unsigned int rgba);
    unsigned int getDebugOverlayColor(eSceneDebugOverlay overlay);

    // 0xRRGGBBAA; 0 switches the background fill off.
    bool setBackgroundColor(unsigned int rgba);
    unsigned int getBackgroundColor() const;
    // The lighting and effects switches start off; a map the kit saved sets them from its
    // zovscn_lighting_enabled and zovscn_effects_enabled (EditorZov's "Enable lighting" and
    // "Enable effects"), a plain Tiled map leaves them off. While lighting is off, render lays
    // neither the ambient light nor the "ZovLight" objects' lights over the frame. While effects
    // are off, the emitters of "ZovParticle" objects are neither stepped by update nor drawn by
    // render: they still say they play, with their particles held as they are.
    void setLightingEnabled(bool on);
    bool isLightingEnabled() const;
    void setLightingAmbient(unsigned int rgba);
    unsigned int getLightingAmbient() const;
    // Non-finite values are ignored, others clamped to 0..1.
    void setLightingAmbientIntensity(float intensity);
    float getLightingAmbientIntensity() const;
    void setEffectsEnabled(bool on);
    bool isEffectsEnabled() const;
    string getCreationDate();
    string getModificationDate();
    void setOnTriggerEvent(const SceneTriggerCallback& callback);
    void setOnParticleCollisionEvent(const SceneParticleCollisionCallback& callback);
    // Not owned.
    void setObjectFactory(ISceneObjectFactory* factory);
    ISceneObjectFactory* getObjectFactory() const;

    // Once per logic tick: cameras, layers, particles (while effects are on), followers,
    // history, tile animations.
    // Layer id 0 or below updates every layer. 0, the first layer error, or -1791 for an id
    // beyond the slots.
    int update(int layerId);
    // Once per drawn frame: background, layers (particles while effects are on), lighting (while
    // on), overlays. Screen id 0 is the first screen. 0, the first layer error, -2045 for a
    // failed lighting pass, -1791 for a layer id beyond the slots, -511 for an id that is not a
    // screen's, -1790 for no such screen.
    int render(int layerId, int screenId);

    // Tile sets. Global ids are disjoint from 1 upwards; firstGid -1 lets the scene choose.
    // From an image id (a one-tile collection taking the image over) or a Tile id (an image
    // tile set taking the Tile over): the first global id or a negative error.
    int createTileSet(int resourceId, int firstGid);
    // A Tile or image block of a KDC archive (the Tile when both are stored under the name; a
    // name ending ".tsx" is read as a TSX document). A picture an image of that name already
    // open shows is copied for the set, which owns its copy.
    int createTileSet(const string& archivePath, const string& resourceName, int firstGid);
    // A PNG or BMP file; tile width or height -1 makes a one-tile collection.
    int createTileSetFromFile(const string& path, int firstGid, int tileWidth, int tileHeight);
    bool closeTileSet(int gid);
    // Frames as global ids of the same tile set, durations in ms (each at least 1).
    int setTileAnimation(unsigned gid, const vector<unsigned>& frames, const vector<int>& durations);
    int clearTileAnimation(unsigned gid);
    // -1 for id 0, -2 when no tile set holds the id, -3 when it has no Tile for it.
    int getTileResourceID(int gid);
    // -1 for id 0 or an id that no tile set holds.
    int getTileSetType(int gid);
    bool getTileSetSource(int gid, eSceneStorageMode& mode, string& directory, string& name);
    bool setTileSetSource(int gid, eSceneStorageMode mode, const string& directory, const string& name);

    // Writes the scene as a Tiled map (TMX) with the tile sets (TSX), object templates (TX) and
    // PNG images it needs. The map goes to filePath's directory as its file name up to the
    // first dot plus ".tmx" ("maps/level.old.tmx" saves as "maps/level.tmx"); with an archive
    // path everything goes into that KDC archive (created when missing) as ZOV_XML and
    // ZOV_IMAGE blocks instead. Tile sets and images made in memory or straight from PNG or BMP
    // files are written beside the map, and so is every one the saved map could not reach where
    // it is: one read from a file when the map goes into an archive (a map stored in an archive
    // reads plain names from that archive alone), and one read from an archive that does not
    // stand beside the archive or the file the map goes to (the map names an archive by its
    // file name); forceConsolidation writes every tile set and image-layer image. Each layer's
    // features and position, and each object's properties, load back as they are; the map's and
    // its layers' own custom properties (other than the kit's zovscn_ ones) are read for what
    // the kit sets from them and not kept, so a saved map holds none. Of a layer's camera the map
    // keeps only the mode SCM_AUTOSCROLL and the autoscroll speeds: the map format has no place
    // for the rest, so another mode comes back as SCM_MANUAL, and clamp, damping, deadzone,
    // anchors, bounds, target, offset callback and shake come back as a new layer has them
    // (set them again after SceneMgr::load). An empty levelName takes the scene's name. Written
    // as files, template references that are absolute or climb out of the map's directory are
    // kept in the map but their documents are not written; into an archive, such a template
    // goes in under its file name, as a tile set read from a file does. A template document
    // that exists already is left as it is (others may share it),
    // and each object made from a template keeps all it has in the map. When that document
    // would give any object made from it something the object lacks (or cannot be read), the
    // map's own template, holding only what all those objects share, is written beside it under
    // a free name ("ghost.tx" gives "ghost_2.tx") and the objects refer to that. In archive mode
    // a copy of a tile set or picture read from another archive takes a name the target archive
    // does not hold yet, so it never replaces a block stored there, and a picture the target
    // already stores byte for byte, under whatever name, is named and not stored again (hidden
    // blocks, another item's own, aside); written as files, a tile set
    // read from an archive and its picture take the name it is stored under there. A save into
    // an archive is first made into a scratch archive beside it (a hidden file, removed again,
    // holding what the level writes and the blocks of the archive that the level names, nothing
    // else, so the trial costs what the level costs) and loaded back from there as SceneMgr::load would: when the level would not load, nothing at
    // all is written into the archive, the log says why, and the trial's first error or the
    // load's code (EC_MAP_REFUSED and the like) is returned. A tile set or picture the map was
    // read with from that archive is written over there, and every other map stored there that
    // reads it is loaded in the trial with the new one too: when one would no longer load,
    // nothing is written either and EC_STORED_MAP_WOULD_BREAK is returned, the log naming the
    // map and why; when no scratch archive can be made, nothing is written and EC_SAVE_NOT_TRIED
    // is returned. A save to files writes its tile
    // sets, templates and pictures in place, then loads the map back from its directory as
    // SceneMgr::loadFromFile would before the map is stored, in one step over the old map:
    // when the level would not load, or the map cannot be stored, the map file is left as it
    // was, every other file the save wrote is put back as it was (or removed, when it was
    // new), the log says why, and the save's first error or the load's code is returned
    // (EC_MAP_REFUSED and the like). Either trial is a load:
    // SceneMgr::getLoadError then says why the level would not load. A map the kit writes is read
    // strictly (it carries zovscn_version), so a level that loaded only because a plain
    // Tiled map is read leniently (a tile set missing, cells no tile set holds, a particle
    // object whose effect could not be made) is refused until what it names is there.
    // Returns 0; -511 for an empty path, a scene without layers, or a name, property or text XML cannot hold (a
    // control character but tab and line breaks: nothing is stored; the log and trySave's reason name it); -2047 when
    // the map document cannot be made; or the first other error met, after
    // which the pass goes on, so the map is stored whenever it loads. Application thread; the scene must not change.
    int save(const string& filePath, const string& levelName, const string& archivePath,
             bool forceConsolidation);
    // As save, but the map text is handed back instead of stored: out and size are set to
    // null and 0 first; on success out holds the text (no terminating zero), which the caller
    // releases with CMem::free. On failure out stays null. Without an archive path no tile set,
    // template or image is stored either; filePath must not be empty. The text is not loaded
    // back: a caller that stores it loads it back first (SceneMgr::loadFromBuffer).
    int saveToBuffer(unsigned char*& out, int& size, const string& filePath, const string& levelName,
                     const string& archivePath, bool forceConsolidation);
    // As saveToBuffer with the same arguments, giving the same text, but nothing at all is
    // stored: the tile sets, templates and images only get the names the map refers to them
    // by. For showing a map as it would be saved without touching the archive.
    int serializeToBuffer(unsigned char*& out, int& size, const string& filePath, const string& levelName,
                          const string& archivePath, bool forceConsolidation);
    // The trial that save makes before it writes into an archive, alone: with the same
    // arguments, the level is written into a scratch archive beside archivePath, with the
    // blocks of that archive it names, and loaded back from there as SceneMgr::load would load
    // it, with the other maps stored there that read a tile set or picture it writes over; nothing
    // of archivePath is written or replaced. For storing the text of saveToBuffer only when it
    // will load. 0 when it loads; EC_SAVE_NOT_TRIED when no scratch archive could be made to try
    // it in; otherwise the code save would give, and reason
    // says why in a sentence for the user (the loader's words, SceneMgr::getLoadError, when it
    // refused the level; empty when the kit had none). -511 without an archive path. Runs on
    // the application's thread; the scene must not change meanwhile.
    int trySave(const string& filePath, const string& levelName, const string& archivePath, bool forceConsolidation,
                string& reason);

    // Turns a picture into a layer in slot layerId (-1: the first free slot). With a tile size
    // (both above 0) the picture is cut into tiles, tiles agreeing on at least `accuracy`
    // percent of their pixels (clamped to 1..100) are merged, the distinct ones are packed
    // into a new image and tile set, and a tile layer refers to them; fully transparent tiles
    // (pictures with an alpha channel) and tiles made only of colorKey (0xRRGGBB, -1 for none)
    // become empty cells. Without a tile size the picture becomes an image layer. The picture
    // stays the caller's and is not changed. An empty name gives "ImportedLayer_" + the scene's
    // name. 0, or -2047 occupied slot, -1791 no slot, -1790 no picture, -511 a size that is not
    // a multiple of the tile size, -2045 every tile empty, other negative codes when memory or
    // resources cannot be made. The matching runs on all processor cores.
    int importLayerFromImage(int layerId, int imageId, const string& name, int tileWidth, int tileHeight,
                             float accuracy, int colorKey);
    // As importLayerFromImage with a picture loaded from a file (its loading error, else the
    // import's result); the loaded picture is closed again.
    int importLayerFromFile(int layerId, const string& path, const string& name, int tileWidth, int tileHeight,
                            float accuracy, int colorKey);

    // Draws the image and tile layers (layer id 0: all) into an image without pixels.
    int exportLayerToImage(int layerId, int imageId);
    // The same into a PNG file (".png" appended when missing); 0 or an error, also when the
    // file cannot be written.
    int exportLayerToFile(int layerId, const string& path);

    class PIMPL;

private:
    friend class SceneMgr;
    friend struct SceneAccess;
    Scene(int id, const string& name);
    ~Scene() override;
};

class KESTROVA_API SceneMgr : public ManagerBase {
public:
    SceneMgr();
    ~SceneMgr() override;
    bool info(int key) override;
    // 0 closes every scene; -2047 while the scene (any scene for 0) is updating or rendering.
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    // A scene with `count` empty layer slots; its id or a negative error.
    int create(const string& name, unsigned count = 0) override;
    Scene* get(int id);

    // Levels made in the Tiled map editor (orthogonal TMX maps). Each returns the new scene's
    // id or a negative error; a level read from an archive, or one carrying the property
    // zovscn_version, is refused whole when anything in it cannot be loaded. The new scene
    // takes the name of the level's file (or block) up to its first dot ("level.tmx" makes
    // "level"; a native map's zovscn_name when no open scene bears it): while a scene of that
    // name is open, say the one a saved level came from, the load is refused with -2047
    // (EC_REFUSED) and getLoadError says so; close or rename that scene first. The factory,
    // when given, makes the objects of the level's object layers; it is not owned. By archive
    // id, -1782 (EC_NOT_OPEN) when no archive of that id is open.
    // The ZOV_XML block of an archive file, or of an open archive.
    int load(const string& archivePath, const string& blockName, ISceneObjectFactory* factory);
    int load(int archiveId, const string& blockName, ISceneObjectFactory* factory);
    // A level in memory; with an archive path its references are looked up in that archive.
    int loadFromBuffer(const void* data, int size, const string& levelName, const string& archivePath,
                       ISceneObjectFactory* factory);
    int loadFromFile(const string& path, ISceneObjectFactory* factory);
    // Why the last of the four loads above refused its level, as a sentence for the user: the
    // first error its reader met ("Layer missing mandatory attributes (id/name).", "Could not
    // load image 'maps/sky.png' for layer 'Sky'."), the warning a strict load refuses for
    // ("Unsupported render order found (only right-down is supported)."), or the refusal itself
    // when nothing said more. After a load that succeeded, the first such problem it went on
    // without (a lenient load leaves out what it could not read), or empty. Each load replaces
    // it; loads run on the application's thread.
    const string& getLoadError() const;

    class PIMPL;
};

}  // namespace Kestrova
