#include <Kestrova/Particle.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"

namespace Kestrova {

class ParticleMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x16000000, ZeroId::NoObject) {}
};

static ParticleMgr::PIMPL& part(const ParticleMgr& manager) { return partOf<ParticleMgr::PIMPL>(manager); }

ParticleMgr::ParticleMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for ParticleMgr allocation.");
}

// Emitters left open are closed without a warning.
ParticleMgr::~ParticleMgr() { part(*this).close(0); }

// Emitters arrive with their subsystem; until then there is nothing to create.
int ParticleMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

ParticleEmitter* ParticleMgr::get(int id) { return part(*this).getAs<ParticleEmitter>(id); }

int ParticleMgr::close(int id) { return part(*this).close(id); }

int ParticleMgr::setName(int id, const string& name) { return renameWithWarning(part(*this), id, name, -2047, nullptr); }

int ParticleMgr::getCount() const { return part(*this).count(); }

// Reports of this module are written at LL_DEBUG, one level below the other modules'.
bool ParticleMgr::info(int which) {
    Log* log = defaultLog();
    if (!log) return false;
    const PIMPL& p = part(*this);
    log->msg(LL_DEBUG, "ParticleMgr: total=%u now=%u max=%u\n", p.total, p.current, p.maximum);
    if (which < 0) return true;
    for (const auto& entry : p.registry)
        if (which == 0 || entry.first == static_cast<uint32_t>(which)) entry.second->info(0);
    return true;
}

}  // namespace Kestrova
