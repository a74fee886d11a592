#pragma once
// Point-in-shape tests in a shape's local coordinates, on its kind (eSceneShapeType) and
// points alone.
#include <Kestrova/SceneObject.h>

#include <SDL3/SDL_rect.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova {

// The local box (minX, minY, maxX, maxY) stands for the rectangle, the tile object, the
// ellipse's bounds and the point's place; polygons and polylines use their points.
bool localShapeContains(uint32_t kind, const SDL_FPoint* points, size_t count, float minX, float minY, float maxX,
                        float maxY, float px, float py);

}  // namespace Kestrova
