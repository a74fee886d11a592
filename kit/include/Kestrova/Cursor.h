#pragma once
// Mouse cursors built from images.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Cursor : public ObjectBase {
public:
    ~Cursor() override;

    class PIMPL;
};

class CursorMgr : public ManagerBase {
public:
    CursorMgr();
    ~CursorMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Cursor* get(int id);
    // Once per logic tick, from the update loop.
    int update();

    class PIMPL;
};

}  // namespace Kestrova
