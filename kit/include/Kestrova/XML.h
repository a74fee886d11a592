#pragma once
// XML documents as managed objects.
#include <Kestrova/Base.h>

namespace Kestrova {

class XMLMgr;

class XML : public ObjectBase {
public:
    ~XML() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class XMLMgr;
    XML(int id, const string& name);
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
