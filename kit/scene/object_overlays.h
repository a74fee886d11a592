#pragma once
// Debug overlays of objects, drawn over a scene after its layers and lighting: bounding boxes,
// shapes, names and trigger boxes, each for the kinds of objects the scene asks for.
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>

namespace Kestrova {

// The overlays of the objects one object layer drew in this frame, with that layer's context.
void drawObjectDebugOverlays(Scene& scene, SceneLayerObject& layer, SceneLayerContext& context);
// The object's shape outline; colour 0 takes the object's shape colour. False when nothing
// could be drawn (no owning layer, an empty ellipse, a polygon of fewer than two points).
bool drawObjectShapeOverlay(const SceneObject& object, const SceneLayerContext& context, uint32_t colour);
// The spawn shape of an emitter centred on the world point, with a cross at its centre;
// false when the emitter has no spawn shape.
bool drawEmitterShapeOverlay(const ParticleEmitter& emitter, float x, float y, const SceneLayerContext& context,
                             uint32_t colour);
// The object's name 2 pixels right of and below the screen point; false for an empty name or
// when the built-in label font is missing.
bool drawObjectNameLabel(const SceneObject& object, const SceneLayerContext& context, float x, float y);

}  // namespace Kestrova
