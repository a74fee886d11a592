#pragma once
// Collision helpers for a fixed-step game loop: velocity steps, box and shape tests, sprite
// pixel tests, named collision sets of static colliders on a uniform grid, point sweeps
// against sets and scene objects, and box sweeps against tile layers. Nothing here runs a
// simulation of its own. The y axis points down (screen coordinates).
#include <Kestrova/Base.h>

#include <SDL3/SDL_rect.h>

#include <cstdint>

namespace Kestrova {

class SceneObject;
class SceneLayerTile;
class Sprite;
struct SceneShapeData;

// Precision of the overlap tests. Scene objects: 0 compares bounding boxes, any other value
// adds the sampled shape test. Sprites: 0 compares frame rectangles, PCM_SHAPE always gives
// false (sprites have no shape), any other value tests the frames' pixels.
enum ePhysicsCollisionMode : int {
    PCM_BOX = 0,
    PCM_SHAPE = 1,
    PCM_PIXEL = 2,
};

// The first surface a moving point meets: the collision set and collider it hit (both 0 when
// the sweep went against one scene object), where (start + t * motion), the surface's unit
// normal facing against the motion, and the fraction t of the motion travelled, 0 to 1.
struct KESTROVA_API PhysicsSweepHit {
    int setId = 0;
    int colliderId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float normalX = 0.0f;
    float normalY = 0.0f;
    float t = 0.0f;
};

// Places a scene object's shape in the world: rotation about the local point (0, pivotY).
struct KESTROVA_API ShapeTransform {
    float x, y;        // the object's position (top-left corner of its local box)
    float cosA, sinA;  // of the rotation; exactly 1 and 0 when not rotated
    float pivotY;      // the object's height for a tile object (shape kind 5), else 0
    bool rotated;      // the reduced angle has magnitude 0.0001 degrees or more
};

// Whether a tile cell blocks: called with the layer, the cell's column and row and its raw
// 32-bit value (flip bits included; 0 for cells outside the map), on the caller's thread.
using TileSolidCallback = bool (*)(const SceneLayerTile* layer, int column, int row, unsigned cellValue,
                                   void* userData);

// The kit's physics module, reached through Main::physics(). Tests report no errors: invalid
// input (non-finite numbers, invalid boxes, null objects) gives false and leaves every
// output untouched. Collision-set operations return an id or 0 on success and a negative
// code on failure; set ids and collider ids start at 1 and are never given out again.
// Queries only read: any number of threads may run them at once, as long as no thread
// creates, closes or changes a set, object or layer meanwhile. The module takes no locks.
class KESTROVA_API Physics : public Base {
public:
    // An axis-aligned box in screen orientation (y grows downwards, so minY is the top edge).
    // Valid when all four values are finite and min <= max on both axes; a box of zero width
    // or height is valid.
    struct AABB {
        float minX = 0.0f;
        float minY = 0.0f;
        float maxX = 0.0f;
        float maxY = 0.0f;
    };
    // The module's private records of one collision set and one collider.
    class CollisionSet;
    class Collider;

    // Writes the module's report (mode and number of open sets) to the default log at the
    // info level. The argument is not used. Always true.
    bool info(int key) override;

    // v += a * dt. False (v untouched) when dt < 0; otherwise true when v changed (a NaN
    // result counts as a change).
    static bool integrateVelocity(float& v, float a, float dt);
    // v *= max(0, 1 - damping * dt). False (v untouched) when damping or dt is negative;
    // otherwise true when v changed.
    static bool applyLinearDamping(float& v, float damping, float dt);
    // Limits v to [-maxSpeed, maxSpeed]. True when v was clamped; false when maxSpeed < 0.
    static bool clampVelocity(float& v, float maxSpeed);

    static bool isValidAABB(const AABB& box);
    // The box is valid and min <= coordinate < max on both axes (max edges excluded).
    static bool containsPoint(const AABB& box, float x, float y);
    // Both boxes valid and overlapping by more than an edge. On overlap `out` (may be null)
    // receives the intersection as (x, y, w, h).
    static bool overlapsAABB(const AABB& a, const AABB& b, SDL_FRect* out);
    // False when `include` is not empty and lacks the hash, or `exclude` holds it.
    static bool matchTypeHash(uint32_t hash, const vector<uint32_t>& include, const vector<uint32_t>& exclude);

    // The world point lies in the object's shape (SceneObject::containsPoint); false for null.
    static bool containsObjectPoint(const SceneObject* object, float x, float y);
    // The two objects' world boxes overlap; `out` receives the intersection. False for null.
    static bool overlapsObjectAABB(const SceneObject* a, const SceneObject* b, SDL_FRect* out);
    // Box overlap (intersection to `out`), then, unless mode is PCM_BOX, the first pixel
    // centre of the intersection that both shapes contain.
    static bool overlapsObject(const SceneObject* a, const SceneObject* b, ePhysicsCollisionMode mode, SDL_FRect* out);
    // A trigger shape given in the owner's local coordinates against another object: its
    // world box against the other's (intersection to `out`), then, unless mode is PCM_BOX,
    // the first pixel centre inside both the trigger shape and the other object.
    static bool overlapsObjectTrigger(const SceneObject* owner, const SceneShapeData& trigger, const SceneObject* other,
                                      ePhysicsCollisionMode mode, SDL_FRect* out);

    // Sprite pixel tests. A sprite is placed with the top-left corner of its current frame
    // at the given position, one sheet pixel per world unit; rotation and flips it is drawn
    // with are not taken into account. A pixel is solid when its alpha is above 128 and it
    // is not of the sheet's colour key. A sprite without a sheet or a current animation
    // overlaps nothing; so does a null one. `intersection`, when given, is used as the region
    // to test without being checked against the frames (pixels of neighbouring frames on the
    // sheet may then take part). The sprites are only read; none may change meanwhile.
    static bool overlapsSprite(Sprite* a, float ax, float ay, Sprite* b, float bx, float by,
                               const SDL_FRect* intersection, ePhysicsCollisionMode mode);
    static bool overlapsSprite(Sprite* a, float ax, float ay, const SDL_FRect& rect, const SDL_FRect* intersection,
                               ePhysicsCollisionMode mode);
    // The point test rounds (px - ax, py - ay) to the nearest pixel of the frame.
    static bool overlapsSprite(Sprite* a, float ax, float ay, float px, float py, ePhysicsCollisionMode mode);

    // A new empty set named 1 to 63 characters, not beginning with '#' or '@' (else -511)
    // and unique among open sets (else -2047). Returns its id, -2559 when ids are exhausted,
    // -1535 when it cannot be allocated.
    int createCollisionSet(const string& name);
    // Removes every collider; collider ids go on counting from before. 0, or -1791 for a set
    // id that is not open.
    int clearCollisionSet(int set);
    // Destroys the set and its colliders; its id stays invalid. 0, -511 for an id <= 0,
    // -1791 for an id that is not open.
    int closeCollisionSet(int set);
    // The number of colliders, or -1791 for a set id that is not open.
    int getColliderCount(int set) const;

    // Colliders. Each returns the new collider's id, -1791 for a set id that is not open,
    // -2559 when collider ids are exhausted, -2558 when slots are, -1535 when the record
    // cannot be allocated. A failed add leaves the set as it was.
    // Rectangle (x, y)-(x + w, y + h): w and h above 0, every value finite, else -511.
    int addColliderRectangle(int set, float x, float y, float w, float h);
    // Circle: r above 0, the box finite, else -511.
    int addColliderCircle(int set, float cx, float cy, float r);
    // Ellipse of semi-axes rx, ry (above 0) turned by rotationDeg: -511 for bad arguments,
    // -510 when the rotation has no finite cosine or sine, -509 when its box is not finite.
    int addColliderEllipse(int set, float cx, float cy, float rx, float ry, float rotationDeg);
    // Segment between two different finite points (else -511); hit from both sides.
    int addColliderSegment(int set, float x1, float y1, float x2, float y2);
    // Closed polygon of 3 to 4096 points (else -511, also for null arrays): -510 for a
    // point that is not finite, -509 when the points span no area on an axis.
    int addColliderPolygon(int set, const float* xs, const float* ys, int count);
    // 0; -511 for collider id <= 0, -1790 for an id the set does not hold.
    int removeCollider(int set, int collider);
    // Moves a collider: 0; -511 for collider id <= 0 or a motion that is not finite, -1790
    // for an unknown collider, -510 when the moved box would not be finite (nothing moves).
    int translateCollider(int set, int collider, float dx, float dy);

    // Moves a point from (x, y) by (dx, dy) through the set's colliders. True with `hit`
    // filled at the first surface reached (t in [0, 1]; a motion ending exactly on a surface
    // hits); false with `hit` untouched when nothing is reached, the set is not open, the
    // numbers are not finite or the motion is zero. A start inside or on the border of a
    // closed collider never hits that collider. Safe on many threads at once, as long as no
    // thread adds, moves or removes colliders, or creates or closes a set, while they run (a
    // scene moves an object layer's colliders with its objects); each thread keeps a little
    // working memory of its own until it ends.
    bool sweepPointOnCollisionSet(int set, float x, float y, float dx, float dy, PhysicsSweepHit* hit) const;
    // The same against one scene object's shape; setId and colliderId are 0. A start inside
    // the object never hits it.
    static bool sweepPointOnObject(const SceneObject* object, float x, float y, float dx, float dy,
                                   PhysicsSweepHit* hit);

    // Moves `box` (x, y, w, h) by (dx, dy) through a tile layer's solid cells, first along x
    // then along y, each axis stopping before the first blocking column or row; cells the
    // box already overlaps do not block. `out` receives the moved box. hitX / hitY tell that
    // an axis was blocked, grounded that the downward move was (each may be null). Without a
    // callback a cell is solid when it holds a value, and the map is closed on the left,
    // right and bottom and open at the top. False, with nothing written, for invalid input
    // or a pass crossing more than 4096 cells.
    static bool sweepAABBOnLayerTile(const SDL_FRect& box, float dx, float dy, const SceneLayerTile* layer,
                                     SDL_FRect* out, bool* hitX, bool* hitY, bool* grounded,
                                     TileSolidCallback solid, void* userData);
    // A solid cell overlaps the strip of height max(0.001, probe) right below the box.
    static bool isGroundedOnLayerTile(const SDL_FRect& box, const SceneLayerTile* layer, float probe,
                                      TileSolidCallback solid, void* userData);

    // Reserved for a later resolution step: leaves the box as it is and returns false.
    bool resolve(SDL_FRect& box, const SDL_FRect& other);

    class PIMPL;

private:
    // The kit's one physics module is Main::physics().
    friend class Main;
    Physics();
    ~Physics() override;
};

// Shape helpers shared with the scene module. Shape kinds: 0 rectangle, 1 ellipse, 2 point,
// 3 polygon, 4 polyline, 5 tile object.

// The transform of an object at (x, y) of that height, shape kind and rotation in degrees.
KESTROVA_API ShapeTransform makeShapeTransform(float x, float y, float height, uint32_t shapeKind,
                                               float rotationDeg);
// A world point in the object's local coordinates.
KESTROVA_API SDL_FPoint worldToShapeLocal(const ShapeTransform& transform, float wx, float wy);
// A local point in world coordinates.
KESTROVA_API SDL_FPoint shapeLocalToWorld(const ShapeTransform& transform, float lx, float ly);
// Point-in-shape in local coordinates against the given local box: rectangles and tile
// objects exclude their max edges, an ellipse is inscribed in the box, a point is within
// 0.001 of the box's min corner, a polyline within 2 units of a segment.
KESTROVA_API bool shapeContainsLocalPoint(const SceneShapeData& shape, float minX, float minY, float maxX, float maxY,
                                          float px, float py);
// Even-odd rule over the closed outline of `count` points; false with fewer than 3.
KESTROVA_API bool pointInPolygon(const SDL_FPoint* points, size_t count, float px, float py);
// The world box of a shape given in the owner's local coordinates (its box, or the box of
// its points when that is inverted), slightly widened so that rounding never shrinks it;
// (0, 0, 0, 0) for a null owner.
KESTROVA_API Physics::AABB computeObjectShapeAABB(const SceneObject* owner, const SceneShapeData& shape);
// The trigger test of Physics::overlapsObjectTrigger with the trigger's world box computed
// beforehand, so that one box serves many objects.
KESTROVA_API bool overlapsTriggerShapeObject(const SceneObject* owner, const SceneShapeData& trigger,
                                             const Physics::AABB& triggerWorldBox, const SceneObject* other,
                                             ePhysicsCollisionMode mode, SDL_FRect* out);

}  // namespace Kestrova
