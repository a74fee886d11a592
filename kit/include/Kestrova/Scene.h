#pragma once
// Scenes of tile, image and object layers.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Scene : public ObjectBase {
public:
    ~Scene() override;

    class PIMPL;
};

class SceneMgr : public ManagerBase {
public:
    SceneMgr();
    ~SceneMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Scene* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
