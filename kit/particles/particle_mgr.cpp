// ParticleMgr: ids and names of emitters, their owner groups, the free group's update, and
// the preset lookups.
#include <Kestrova/Log.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "particles/emitter_pimpl.h"
#include "particles/emitter_render.h"
#include "particles/particle_mgr_pimpl.h"
#include "particles/particle_record.h"

#include <SDL3/SDL_cpuinfo.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Keeps emitters in a registry by id and, beside it, in groups keyed by their owner, with null as
// the key of free emitters. Creating registers an emitter and then puts it in the free group,
// binding moves its id between groups, and closing takes it out of its group before the registry
// lets it go. Public update and render calls handle the free group by passing a null owner to the
// group functions. Registry, groups and each emitter's owner field must change together, or group
// walks and closes would miss emitters.
static constexpr int kErrUpdating = -2048;
// Used here only as a figure in info()'s report, beside the worker count really available.
static constexpr int kConfiguredWorkers = 2;
static constexpr int kErrEmitterPart = -1534;

static ParticleMgr::PIMPL& part(const ParticleMgr& manager) { return partOf<ParticleMgr::PIMPL>(manager); }

size_t OwnerHash::operator()(const SceneObject* owner) const {
    // Widened to 64 bits so that shifts of up to 56 bits stay defined even where pointers are 32
    // bits wide.
    uint64_t value = reinterpret_cast<uintptr_t>(owner);
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int i = 0; i < 8; ++i) {
        // With i = 1 the shift is 8, which picks bits 8 to 15. The XOR has to come before the
        // multiplication; the other order would be FNV-1.
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= 0x100000001b3ull;
    }
    return static_cast<size_t>(hash);
}

// Eight is a starting bucket count, not a limit; the map grows once it averages more than one
// group per bucket.
ParticleMgr::PIMPL::PIMPL() : PIMPL_M(0x16000000, ZeroId::NoObject), groups(8) { groups.max_load_factor(1.0f); }

// The pointer leads into the map, so it dies when unbindEmitter() removes the group's last id.
// Callers that close emitters copy the ids first.
vector<int>* ParticleMgr::PIMPL::findGroup(SceneObject* owner) {
    auto found = groups.find(owner);
    return found == groups.end() ? nullptr : &found->second;
}

void ParticleMgr::PIMPL::addToGroup(SceneObject* owner, int id) {
    vector<int>& ids = groups[owner];
    // Binary search keeps the ids sorted and unique: adding 5 to 3, 7 finds 7 and inserts before
    // it, while adding 7 again changes nothing.
    auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at == ids.end() || *at != id) ids.insert(at, id);
}

void ParticleMgr::PIMPL::unbindEmitter(SceneObject* owner, int id) {
    auto found = groups.find(owner);
    if (found == groups.end()) return;
    vector<int>& ids = found->second;
    auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at != ids.end() && *at == id) ids.erase(at);
    // Dropping the empty group lets a null from findGroup() mean that the owner has no emitters.
    // `ids` is invalid from here on.
    if (ids.empty()) groups.erase(found);
}

void ParticleMgr::PIMPL::bindEmitter(ParticleEmitter* emitter, SceneObject* owner) {
    if (!emitter) return;
    ParticleEmitter::PIMPL& e = emitterPart(*emitter);
    if (e.owner == owner) return;
    // The old owner is the key of the group to leave, so this must run before e.owner is
    // overwritten.
    unbindEmitter(e.owner, emitter->getID());
    e.owner = owner;
    addToGroup(owner, emitter->getID());
}

ParticleMgr::ParticleMgr() {
    PIMPL* p = new (std::nothrow) PIMPL();
    pImpl = p;
    if (!p) fatalError("Out of memory for ParticleMgr allocation.");
    const int cores = SDL_GetNumLogicalCPUCores();
    // One core gives no workers, two give one, and eight ask for four, which is a request to
    // createWorkers() rather than a promised pool size.
    p->createWorkers(cores < 2 ? 0 : cores / 2);
}

// Emitters left open are closed without a warning.
ParticleMgr::~ParticleMgr() { close(0); }

int ParticleMgr::create(const string& name, unsigned version) {
    PIMPL& p = part(*this);
    if (version != kParticleRecordVersion) return EC_BAD_VERSION;
    if (p.checkName(name, false, kNameLimit) != 0) return EC_BAD_ARGUMENT;
    if (p.findIdByName(name) != 0) return EC_REFUSED;
    const int id = p.nextObjectId();
    if (id < 0) return id;
    ParticleEmitter* emitter = new (std::nothrow) ParticleEmitter(id, name);
    if (!emitter) return EC_OUT_OF_MEMORY;
    // The nothrow new above covers only the outer object. Its private part is tested separately,
    // before emitterPart() turns it into a reference.
    if (!FrameworkAccess::part(*emitter)) {
        delete emitter;
        return kErrEmitterPart;
    }
    emitterPart(*emitter).recordVersion = kParticleRecordVersion;
    const int added = p.add(id, emitter, EC_REFUSED_2);
    if (added != 0) return added;
    // Grouped only once registered, so a failed add leaves no stray id in the free group.
    p.addToGroup(nullptr, id);
    return id;
}

ParticleEmitter* ParticleMgr::get(int id) { return part(*this).getAs<ParticleEmitter>(id); }

int ParticleMgr::close(int id) {
    PIMPL& p = part(*this);
    if (id < 0) return EC_BAD_ARGUMENT;
    if (id == 0) {
        // Id 0 closes everything, so all groups go at once instead of id by id.
        p.groups.clear();
        return p.close(0);
    }
    ParticleEmitter* emitter = get(id);
    if (!emitter) return EC_UNKNOWN_ID;
    // The owner is read from the emitter, so the group entry has to go before the emitter is
    // closed.
    p.unbindEmitter(emitterPart(*emitter).owner, id);
    return p.close(id);
}

int ParticleMgr::setName(int id, const string& name) {
    PIMPL& p = part(*this);
    if (!get(id)) return EC_UNKNOWN_ID;
    // Groups hold ids rather than names, so a rename leaves them untouched.
    return p.rename(id, name, EC_REFUSED);
}

int ParticleMgr::getCount() const { return part(*this).count(); }

bool ParticleMgr::exists(const string& archivePath, const string& name) const {
    return part(*this).existsInFile(archivePath, name, kParticleBlockType);
}

bool ParticleMgr::exists(int archiveId, const string& name) const {
    return part(*this).existsInArchive(archiveId, name, kParticleBlockType);
}

int ParticleMgr::closeOneShots() {
    PIMPL& p = part(*this);
    if (p.updating) return kErrUpdating;
    p.closeList.clear();
    const vector<int>* free = p.findGroup(nullptr);
    if (!free) return 0;
    // Collected first and closed in a second pass, since close() edits the vector walked here.
    // One-shots bound to a scene object are in other groups and stay open.
    for (int id : *free) {
        ParticleEmitter* emitter = get(id);
        if (emitter && emitterPart(*emitter).oneShot) p.closeList.push_back(id);
    }
    int result = 0;
    for (int id : p.closeList) {
        const int closed = close(id);
        if (closed < 0 && result == 0) result = closed;
    }
    p.closeList.clear();
    return result;
}

// Advances free emitters only, and passes no list to receive collision events.
bool ParticleMgr::update(float dt) { return part(*this).updateGroup(*this, nullptr, dt, nullptr); }

int ParticleMgr::PIMPL::renderGroup(SceneObject* owner, int target, float x, float y, float localX, float localY,
                                     uint64_t deadlineNs) {
    const vector<int>* ids = findGroup(owner);
    if (!ids) return 0;
    int result = 0;
    for (int id : *ids) {
        ObjectBase* object = get(id);
        if (!object) continue;
        ParticleEmitter::PIMPL& e = emitterPart(*static_cast<ParticleEmitter*>(object));
        // With x = 100 and localX = 20, a local-space emitter is shifted by 120 and any other by
        // 100.
        e.renderOffsetX = e.localSpace ? x + localX : x;
        e.renderOffsetY = e.localSpace ? y + localY : y;
        e.drawDeadlineNs = deadlineNs;
        const int drawn = e.visible ? renderEmitter(e, target) : 0;
        // Offset and deadline belong to this one draw; left set, they would shift or cut short a
        // later draw of the same emitter.
        e.renderOffsetX = e.renderOffsetY = 0.0f;
        e.drawDeadlineNs = 0;
        e.deadlineRenderer = nullptr;
        // An error does not stop the walk, so the remaining emitters are still drawn.
        if (drawn < 0 && result == 0) result = drawn;
    }
    return result;
}

int ParticleMgr::render(int target) { return part(*this).renderGroup(nullptr, target, 0.0f, 0.0f, 0.0f, 0.0f); }

int ParticleMgr::render(int target, float timeLimit) {
    // Written as a negated comparison so that NaN, like zero and negative limits, means drawing
    // without a deadline.
    if (!(timeLimit > 0.0f)) return render(target);
    // The cap of one hour also tames infinity, keeping the conversion to an integer in range. A
    // limit of 0.5 becomes 500,000,000 ns.
    const double limitNs = std::min(static_cast<double>(timeLimit), 3600.0) * 1e9;
    // The limit turns into an absolute time once, so all emitters of the group share one budget.
    return part(*this).renderGroup(nullptr, target, 0.0f, 0.0f, 0.0f, 0.0f,
                                   SDL_GetTicksNS() + static_cast<uint64_t>(limitNs));
}

int ParticleMgr::getPresetCount() const { return particlePresetCount(); }

const ParticlePresetDesc* ParticleMgr::getPresetDesc(int index) const { return particlePresetAt(index); }

const ParticlePresetDesc* ParticleMgr::getPresetDesc(eParticleEffectPreset preset) const {
    return findParticlePresetDesc(preset);
}

// Reports of this module are written at LL_DEBUG, one level below the other modules'.
bool ParticleMgr::info(int which) {
    Log* log = defaultLog();
    if (!log) return false;
    const PIMPL& p = part(*this);
    uint32_t live = 0, spawned = 0, killed = 0, draws = 0, collisions = 0;
    // Sums over the whole registry, so emitters owned by scene objects count as well as free ones.
    for (const auto& entry : p.registry) {
        const ParticleEmitter::PIMPL& e = emitterPart(*static_cast<ParticleEmitter*>(entry.second));
        live += static_cast<uint32_t>(e.particles.size());
        spawned += e.spawnedCount;
        killed += e.killedCount;
        draws += e.drawnCount;
        collisions += e.collisionQueryCount;
    }
    log->msg(LL_DEBUG, "ParticleMgr: total=%u now=%u max=%u\n", p.total, p.current, p.maximum);
    log->msg(LL_DEBUG, "  frame: live=%u spawned=%u killed=%u draws=%u collisions=%u\n", live, spawned, killed, draws,
             collisions);
    log->msg(LL_DEBUG, "  workers: configured=%d available=%d used=%d lanes=%d jobs=%u\n", kConfiguredWorkers,
             p.workerCount, static_cast<int>(p.lastWorkerLanes), static_cast<int>(p.lastLanes), p.lastJobs);
    // A negative value stops after the summary, 0 details every emitter, and a positive value only
    // that id. An unknown id adds no lines and still returns true.
    if (which < 0) return true;
    for (const auto& entry : p.registry)
        if (which == 0 || entry.first == static_cast<uint32_t>(which)) entry.second->info(0);
    return true;
}

}  // namespace Kestrova
