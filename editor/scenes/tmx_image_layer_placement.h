#pragma once
// Tiled draws an image layer's picture at the layer's offset, over a map that keeps all of its
// layers in view. The layer is made as large as the map, its picture placed at the offset: it
// is drawn as Tiled shows it, and only the picture's own pixels are kept and stored.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {
class Scene;
}  // namespace Kestrova

// Makes the image layer in slot `id` at least `mapWidth` x `mapHeight` large along each axis it
// does not repeat on, its picture at the offset when it can be held (see below), else at the
// layer's corner. Whether the picture now stands at the offset.
bool placeImageLayerPicture(Kestrova::Scene& scene, int id, int64_t mapWidth, int64_t mapHeight, int64_t offsetX,
                            int64_t offsetY);
// Places each image layer of `scene` so, as the map file at `mapPath` it was read from asks.
// Returns the ids of the layers whose offsets are held (none when the file cannot be read). An
// offset to the left of or above the map, or along an axis the layer repeats on, is not held:
// the picture then stays at the layer's corner.
Kestrova::vector<int> placeTmxImageLayers(const Kestrova::string& mapPath, Kestrova::Scene& scene);
