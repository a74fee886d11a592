#pragma once
// KDC archives: containers of named, typed blocks.
#include <Kestrova/Base.h>

namespace Kestrova {

class ArchiveMgr;

class Archive : public ObjectBase {
public:
    ~Archive() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class ArchiveMgr;
    Archive(int id, const string& name);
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
