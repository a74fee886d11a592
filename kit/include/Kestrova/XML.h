#pragma once
// XML documents as managed objects.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class XML : public ObjectBase {
public:
    ~XML() override;

    class PIMPL;
};

class XMLMgr : public ManagerBase {
public:
    XMLMgr();
    ~XMLMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    XML* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
