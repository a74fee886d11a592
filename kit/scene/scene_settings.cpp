/*
 * Plain accessors for a scene's settings: each reads or writes one field of the state `scenePart`
 * returns for the scene, and a setter does nothing further to apply the value.
 */
#include "scene/scene_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Accepts every value, so the result is true whatever is passed.
bool Scene::setBackgroundColor(unsigned int rgba) {
    scenePart(*this).backgroundColor = rgba;
    return true;
}
unsigned int Scene::getBackgroundColor() const { return scenePart(*this).backgroundColor; }
void Scene::setLightingEnabled(bool on) { scenePart(*this).lightingEnabled = on; }
bool Scene::isLightingEnabled() const { return scenePart(*this).lightingEnabled; }
void Scene::setLightingAmbient(unsigned int rgba) { scenePart(*this).ambientColor = rgba; }
unsigned int Scene::getLightingAmbient() const { return scenePart(*this).ambientColor; }

void Scene::setLightingAmbientIntensity(float intensity) {
    // A NaN would pass through std::clamp unchanged, so it is dropped here and the former
    // intensity stays. Infinities are dropped too, not clamped: 1.5 is stored as 1, but +inf
    // changes nothing.
    if (!std::isfinite(intensity)) return;
    scenePart(*this).ambientIntensity = std::clamp(intensity, 0.0f, 1.0f);
}

float Scene::getLightingAmbientIntensity() const { return scenePart(*this).ambientIntensity; }
void Scene::setEffectsEnabled(bool on) { scenePart(*this).effectsEnabled = on; }
bool Scene::isEffectsEnabled() const { return scenePart(*this).effectsEnabled; }
string Scene::getCreationDate() { return scenePart(*this).creationDate; }
string Scene::getModificationDate() { return scenePart(*this).modificationDate; }

// There is one slot, so a new callback replaces the former one.
void Scene::setOnTriggerEvent(const SceneTriggerCallback& callback) { scenePart(*this).onTriggerEvent = callback; }

void Scene::setOnParticleCollisionEvent(const SceneParticleCollisionCallback& callback) {
    scenePart(*this).onParticleCollisionEvent = callback;
}

// Replacing a factory does not delete the former one.
void Scene::setObjectFactory(ISceneObjectFactory* factory) { scenePart(*this).objectFactory = factory; }
ISceneObjectFactory* Scene::getObjectFactory() const { return scenePart(*this).objectFactory; }

}  // namespace Kestrova
