#pragma once
// Tiled draws an image layer's picture at the layer's offset, over a map that keeps all of its
// layers in view and its own size. The layer is made as large as the map, its picture placed at
// the offset: it is drawn as Tiled shows it, and only the picture's own pixels are kept and stored.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {
class Scene;
}  // namespace Kestrova

// Makes the image layer in slot `id` `mapWidth` x `mapHeight` large (a side of 0 keeps the
// layer's own), its picture at the offset, left of, above or past the map too: what lies beyond
// the layer's edges is not drawn. Along an axis the layer repeats on, the picture is laid end to
// end across the whole view through the offset. Whether the picture now stands at the offset.
bool placeImageLayerPicture(Kestrova::Scene& scene, int id, int64_t mapWidth, int64_t mapHeight, int64_t offsetX,
                            int64_t offsetY);
// Places each image layer of `scene` so, as the map file at `mapPath` it was read from asks.
// Returns the ids of the layers whose offsets are held (none when the file cannot be read). An
// offset farther than half what an int holds, along an axis the layer does not repeat on, is not
// held.
Kestrova::vector<int> placeTmxImageLayers(const Kestrova::string& mapPath, Kestrova::Scene& scene);
