#pragma once
// Particle emitters and the manager that updates and draws them.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class ParticleEmitter : public ObjectBase {
public:
    ~ParticleEmitter() override;

    class PIMPL;
};

class ParticleMgr : public ManagerBase {
public:
    ParticleMgr();
    ~ParticleMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    ParticleEmitter* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
