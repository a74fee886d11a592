#pragma once
// Roots of the kit's class tree: modules, managers and the objects they hand out.
#include <Kestrova/Memory.h>

namespace Kestrova {

class PIMPL_B;

enum eGeneralStatus : int {
    GS_NONE = 0,
    GS_ENABLED = 1,
    GS_PAUSED = 2,
    GS_HIDDEN = 5,
    GS_SHOWN = 9,
    GS_ONESHOT_END = 16,
};

class KESTROVA_API Base : public CMemAllocator {
public:
    virtual ~Base();
    virtual bool info(int key) = 0;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

protected:
    Base() = default;
    PIMPL_B* pImpl = nullptr;

private:
    friend struct FrameworkAccess;
};

// Its private part is the framework's object part, which holds the id and the name.
class KESTROVA_API ObjectBase : public Base {
public:
    ~ObjectBase() override;
    bool info(int key) override = 0;
    virtual const string& getName() const;
    virtual int getID() const;
};

class KESTROVA_API ManagerBase : public Base {
public:
    ~ManagerBase() override;
    bool info(int key) override = 0;
    virtual int close(int id) = 0;
    virtual int getCount() const = 0;
    virtual int setName(int id, const string& name) = 0;
    virtual int create(const string& name, unsigned version) = 0;
};

}  // namespace Kestrova
