// The particle work of a scene's objects: gathered while the layers update, stepped in one call
// on the particle manager's workers, and its collisions reported on the application's thread.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>

#include "particles/object_emitters.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_object_pimpl.h"
#include "scene/scene_pimpl.h"

#include <algorithm>

namespace Kestrova {

namespace {

// The hits of this update as the application's callback sees them: per emitter and hit object.
void processParticleHits(Scene::PIMPL& s, SceneObject& source, float step) {
    SceneObject::PIMPL& o = SceneAccess::object(source);
    if (o.particleEvents.empty()) return;
    const vector<SceneParticleCollisionEvent> hits = o.particleEvents;
    o.particleEvents.clear();
    vector<SceneLayerObject*> hitLayers;
    for (const SceneParticleCollisionEvent& hit : hits)
        if (hit.layer && std::find(hitLayers.begin(), hitLayers.end(), hit.layer) == hitLayers.end())
            hitLayers.push_back(hit.layer);
    for (SceneLayerObject* layer : hitLayers)
        SceneAccess::objects(*layer).collectParticleCollisionEvents(&source, hits, o.particleEvents);
    for (SceneParticleCollisionEvent& event : o.particleEvents) {
        event.deltaTime = step;
        if (s.onParticleCollisionEvent) s.onParticleCollisionEvent(event);
    }
}

ParticleGroupUpdate groupOf(const Scene::PIMPL::ParticleJob& job) {
    return {job.object, job.step, job.wantsEvents ? &SceneAccess::object(*job.object).particleEvents : nullptr};
}

}  // namespace

void Scene::PIMPL::openParticleBatch() {
    particleJobs.clear();
    particleBatchOpen = true;
}

void Scene::PIMPL::runParticleBatch() {
    particleBatchOpen = false;
    if (particleJobs.empty()) return;
    // A callback below may update this scene again, which refills the batch.
    const vector<ParticleJob> jobs = std::move(particleJobs);
    particleJobs.clear();
    vector<ParticleGroupUpdate> groups;
    groups.reserve(jobs.size());
    for (const ParticleJob& job : jobs) groups.push_back(groupOf(job));
    updateObjectEmitterGroups(Main::instance().particleMgr(), groups.data(), static_cast<int>(groups.size()));
    for (const ParticleJob& job : jobs)
        if (job.wantsEvents) processParticleHits(*this, *job.object, job.step);
}

void Scene::PIMPL::stepObjectParticles(SceneObject& object, float step) {
    const bool wantsEvents = bool(onParticleCollisionEvent);
    if (particleBatchOpen) {
        particleJobs.push_back({&object, step, wantsEvents});
        return;
    }
    const ParticleGroupUpdate group = groupOf({&object, step, wantsEvents});
    updateObjectEmitterGroups(Main::instance().particleMgr(), &group, 1);
    if (wantsEvents) processParticleHits(*this, object, step);
}

}  // namespace Kestrova
