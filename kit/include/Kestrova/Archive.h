#pragma once
// KDC archives: containers of named, typed blocks.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Archive : public ObjectBase {
public:
    ~Archive() override;

    class PIMPL;
};

class ArchiveMgr : public ManagerBase {
public:
    ArchiveMgr();
    ~ArchiveMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Archive* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
