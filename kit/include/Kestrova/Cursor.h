#pragma once
// Mouse cursors built from images.
#include <Kestrova/Base.h>

namespace Kestrova {

class CursorMgr;

class Cursor : public ObjectBase {
public:
    ~Cursor() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class CursorMgr;
    Cursor(int id, const string& name);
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

    class PIMPL;
};

}  // namespace Kestrova
