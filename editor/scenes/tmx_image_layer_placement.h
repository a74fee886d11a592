#pragma once
// Tiled draws an image layer's picture at the layer's offset, over a map that keeps all of its
// layers in view. A stored map draws a picture from the map's corner and shows no more of any
// layer than its smallest layer that does not repeat: a small picture would hide the rest of the
// map. Set on a transparent canvas of the map's size, at its offset, it is drawn as Tiled shows
// it and hides nothing.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {
class Scene;
}  // namespace Kestrova

// Puts the picture of the image layer in slot `id` on a transparent canvas at least
// `mapWidth` x `mapHeight` large, at the offset when it can be held (see below). Whether the
// picture now stands at the offset; false also when no canvas could be made.
bool placeImageLayerPicture(Kestrova::Scene& scene, int id, int64_t mapWidth, int64_t mapHeight, int64_t offsetX,
                            int64_t offsetY);
// Puts the picture of each image layer of `scene` on such a canvas, as the map file at `mapPath`
// it was read from asks. Returns the ids of the layers whose offsets the canvases hold (none
// when the file cannot be read). An offset to the left of or above the map, or along an axis
// the layer repeats on, is not held: the picture then stays at the map's corner.
Kestrova::vector<int> placeTmxImageLayers(const Kestrova::string& mapPath, Kestrova::Scene& scene);
