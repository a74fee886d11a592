#pragma once
// Tile sets cut from images.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Tile : public ObjectBase {
public:
    ~Tile() override;

    class PIMPL;
};

class TileMgr : public ManagerBase {
public:
    TileMgr();
    ~TileMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Tile* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
