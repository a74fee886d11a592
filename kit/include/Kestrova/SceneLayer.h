#pragma once
// Layers of a scene: the shared base with its per-frame context, and the tile, image and
// object layer kinds. Scenes own their layers; callers hold pointers obtained from the scene.
#include <Kestrova/Log.h>
#include <Kestrova/Memory.h>

#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <functional>

namespace Kestrova {

class Scene;
class SceneObject;
struct SceneTriggerEvent;

enum eSceneLayerType : int {
    SLT_NONE = 0,
    SLT_TILE = 1,
    SLT_OBJECT = 2,
    SLT_IMAGE = 3,
};

enum eSceneLayerFeature : uint32_t {
    SLF_REPEAT_X = 0x1,
    SLF_REPEAT_Y = 0x2,
    SLF_UPDATE = 0x8,
    SLF_RENDER = 0x20,
    SLF_SMOOTH = 0x40,
    SLF_PAUSED = 0x100,
};

// Where a tile layer says what it drew, and an object layer which object it is drawing;
// zero when the scene hands the context to the layer.
struct KESTROVA_API SceneLayerResults {
    int firstColumn = 0;
    int firstRow = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int columnCount = 0;
    int rowCount = 0;
    int objectCount = 0;
    SceneObject* currentObject = nullptr;
    float objectX = 0.0f;
    float objectY = 0.0f;
    float objectWidth = 0.0f;
    float objectHeight = 0.0f;
    float objectRotation = 0.0f;
    float objectScreenX = 0.0f;
    float objectScreenY = 0.0f;
    bool objectTransformValid = false;
};

// What the scene hands to one layer update or render and then to the layer's end callback.
// cameraX/Y are the layer's position (in a render: the drawn position plus any shake);
// targetId is the screen id the render was asked for (0 in updates).
struct KESTROVA_API SceneLayerContext {
    int layerId = 0;
    int layerType = SLT_NONE;
    SDL_Rect viewport{0, 0, 0, 0};
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    float interpolation = 1.0f;
    float deltaTime = 0.0f;
    int targetId = 0;
    int alphaMod = 255;
    int pixelSnap = 0;
    float originX = 0.0f;
    float originY = 0.0f;
    int reserved = 0;
    SceneLayerResults layerResults;
};

using SceneLayerCallback = std::function<void(const SceneLayerContext&)>;

// The abstract layer. Its state (name, features, alpha, parallax, camera, position history)
// is kept and changed by the scene that holds it.
class KESTROVA_API SceneLayer : public CMemAllocator {
public:
    // The layer's extent in world pixels; the base answers the size stored for object layers.
    virtual float getTotalWidth() const;
    virtual float getTotalHeight() const;
    virtual eSceneLayerType getType() = 0;

    // Called after the layer's own update or render with the same context.
    void setOnUpdateCallback(const SceneLayerCallback& callback);
    void setOnRenderCallback(const SceneLayerCallback& callback);
    SceneLayerCallback getOnUpdateCallback() const;
    SceneLayerCallback getOnRenderCallback() const;

    SceneLayer(const SceneLayer&) = delete;
    SceneLayer& operator=(const SceneLayer&) = delete;

    class PIMPL;

protected:
    explicit SceneLayer(const string& name);
    virtual ~SceneLayer();
    // 0 or a negative error; called by Scene::update and Scene::render only.
    virtual int update(Scene* scene, SceneLayerContext& context) = 0;
    virtual int render(Scene* scene, SceneLayerContext& context) = 0;

private:
    friend struct SceneAccess;
    PIMPL* layerPart = nullptr;
};

// A grid of cells, each a global tile id (bits 0-27, 0 = empty) with flip bits
// (31 horizontal, 30 vertical, 29 diagonal), drawn from the scene's tile sets.
class KESTROVA_API SceneLayerTile : public SceneLayer {
public:
    struct VisibleRange {
        int firstColumn = 0;
        int endColumn = 0;
        int firstRow = 0;
        int endRow = 0;
        int startX = 0;
        int endX = 0;
        int startY = 0;
        int endY = 0;
        int cellWidth = 0;
        int cellHeight = 0;
    };

    float getTotalWidth() const override;
    float getTotalHeight() const override;
    eSceneLayerType getType() override;

    // False when cells exist already, a count is below 1, the map would hold more than
    // 2147483647 cells, or its memory cannot be had; else every cell holds fill.
    bool allocateCells(int rows, int columns, unsigned fill);
    // False without cells; the cell size is kept.
    bool freeCells();
    // Copies cells and cell size into target (given cells of this size when it has none);
    // false for a null target, no cells here, or a target of another size.
    bool clone(SceneLayerTile* target);
    // -1 for row or column means every row or column; false outside the map or without cells.
    bool setCellValue(int row, int column, unsigned value);
    // False below 1.
    bool setCellWidth(int pixels);
    bool setCellHeight(int pixels);
    int getCellWidth() const;
    int getCellHeight() const;
    // Map size in cells.
    int getWidth() const;
    int getHeight() const;
    // Row pointers: getCells()[row][column] for 0 <= row < getHeight(), 0 <= column <
    // getWidth(); null while the layer has no cells. The layer keeps ownership.
    uint32_t** getCells() const;
    // Cells exist, the map is not empty and both cell sizes are set.
    bool isValid() const;
    // The cells a viewport of that size shows from that camera position, before clipping.
    VisibleRange calculateVisibleRange(const SDL_Rect& viewport, float cameraX, float cameraY) const;
    // Draws tile index (from 0, flip bits above bit 28) of a Tile with its bottom-left corner
    // at the bottom-left corner of the cell at (x, y); -1791 when the Tile does not exist.
    int cellRender(int column, int row, float x, float y, int alpha, int tileId, unsigned tileIndex, int target);
    // Logs the map and cell size; ready above 0 adds "yes", 0 "no", below 0 nothing. -2046 without cells.
    int info(signed char ready, eLogLevel level);

    class PIMPL;

protected:
    // Rows and columns above 0 allocate that map, empty; a map too large to allocate leaves the
    // layer without cells (getCells() null).
    SceneLayerTile(const string& name, int rows, int columns);
    ~SceneLayerTile() override;
    int update(Scene* scene, SceneLayerContext& context) override;
    int render(Scene* scene, SceneLayerContext& context) override;

private:
    friend struct SceneAccess;
    PIMPL* tilePart = nullptr;
};

enum eSceneStorageMode : uint32_t {
    SSM_FILE = 0,
    SSM_ARCHIVE = 1,
    SSM_MEMORY = 2,
};

// One image, scrolled by the layer camera and optionally repeated on either axis, standing
// anywhere on a layer that may be larger than the image.
class KESTROVA_API SceneLayerImage : public SceneLayer {
public:
    float getTotalWidth() const override;
    float getTotalHeight() const override;
    eSceneLayerType getType() override;

    // Takes over an unowned image with pixels (closing the previous one); the current image
    // again only refreshes its size. False, and nothing changes, otherwise.
    bool setImage(int imageId);
    int getImageID() const;
    // Where the image came from, for saving; loads nothing.
    void setSource(const string& name, const string& archive, const string& directory, eSceneStorageMode mode);
    void getSource(string& name, string& archive, string& directory, eSceneStorageMode& mode) const;
    // Where the image stands on the layer (its top-left corner, left of or above the layer
    // too) and how large the layer is: a small picture on a large map needs no pixels beyond its
    // own. A layer given a width or height is that large, and what of the image lies beyond its
    // edges is not drawn; 0 makes it reach to the image's far edge. Kept when the image is
    // replaced. False, and nothing changes, for a negative width or height.
    bool setPlace(int x, int y, int width, int height);
    void getPlace(int& x, int& y, int& width, int& height) const;

    class PIMPL;

protected:
    explicit SceneLayerImage(const string& name);
    ~SceneLayerImage() override;
    int update(Scene* scene, SceneLayerContext& context) override;
    int render(Scene* scene, SceneLayerContext& context) override;

private:
    friend struct SceneAccess;
    PIMPL* imagePart = nullptr;
};

// The order an object layer draws its objects in; later ones are drawn on top. Every order
// ends in the order of addition; any other value draws in that order alone.
enum eSceneObjectRenderOrder : int {
    SOR_INDEX = 0,    // order of addition
    SOR_TOPDOWN = 1,  // y, then floor(x)
    SOR_FEET = 2,     // y + height, then floor(x)
    SOR_Z = 3,        // the zovscn_z (else z) property
    SOR_Z_FEET = 4,   // z, then y + height, then floor(x)
};

// The objects of one layer slot. Objects handed to addObject belong to the layer. Additions
// and removals take effect at the layer's next commit (its update, its render, or a find or
// query outside an update); finds and queries may come from any thread.
// What a find, getObjects, getObjectByID or queryRegion answers a thread stays allocated,
// however many Scene::update runs close and sweep those objects meanwhile, until that same
// thread asks this layer again, calls releaseAnswers or ends. Beyond that rule: the layer's
// closing deletes every object at once; the thread that runs Scene::update lets go of its own
// answers there; an answer that is empty holds nothing, and one keeps allocated only the
// closed objects it names. A thread other than the application's may read what an answer
// holds (names, types, ids, properties, geometry) as long as the application's thread does
// not change those same objects meanwhile.
class KESTROVA_API SceneLayerObject : public SceneLayer {
public:
    using ObjectList = vector<SceneObject*>;

    eSceneLayerType getType() override;

    // The object's id (assigned now when it was 0) or -1 when refused; the layer owns it then.
    int addObject(SceneObject* object);
    // Marks the object for removal; true when one had that id.
    bool closeObject(int id);
    SceneObject* getObjectByID(int id);
    int getObjectCount();
    // Committed objects not marked for removal, in commit order.
    void getObjects(ObjectList& out);
    // Exact, case-sensitive matches among the committed objects, in commit order; nothing
    // for an empty argument.
    void findAllByName(const string& name, ObjectList& out);
    void findAllByType(const string& type, ObjectList& out);
    SceneObject* findFirstByName(const string& name);
    SceneObject* findFirstByType(const string& type);
    // The objects whose boxes overlap the region (touching does not count), by ascending id.
    void queryRegion(float x, float y, float w, float h, ObjectList& out);
    // Says the calling thread is done with what this layer last answered it: the objects of
    // that answer that were closed are deleted at the next Scene::update, so the thread must
    // not use that answer after this call. Any thread; a thread holding no answer changes
    // nothing.
    void releaseAnswers();
    // Rebuilds the spatial grid; below 1 means 64.
    bool setSpatialGridCellSize(int cellSize);
    eSceneObjectRenderOrder getRenderOrderMode() const;
    void setRenderOrderMode(eSceneObjectRenderOrder mode);
    // Called for every trigger event of the layer's objects, after the object's own callback.
    void setOnTriggerEvent(const std::function<void(const SceneTriggerEvent&)>& callback);
    // The size answered by getTotalWidth/Height; false for negative or non-finite values.
    bool setSize(float width, float height);

    class PIMPL;

private:
    friend struct SceneAccess;
    friend class Scene;
    SceneLayerObject(const string& name, int cellSize);
    ~SceneLayerObject() override;
    int update(Scene* scene, SceneLayerContext& context) override;
    int render(Scene* scene, SceneLayerContext& context) override;

    PIMPL* objectPart = nullptr;
};

}  // namespace Kestrova
