#pragma once
// Roots of the kit's class tree: modules, managers and the objects they hand out.
//
// Ids: every object a manager hands out has an id whose top byte is its manager's class tag
// (screens 0x04000000, archives 0x02000000, logs 0x03000000, XML documents 0x08000000, images
// 0x10000000, cursors 0x12000000, tiles 0x13000000, sprites 0x14000000, fonts 0x18000000) and
// whose low 24 bits count the objects made so far. Calls take the whole id; for the managers
// that own a first object of their own (the "default" screen, the default log) id 0 stands
// for it. Objects belong to their manager: never delete them, close them by id.
#include <Kestrova/Errors.h>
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
    // Writes a report of the object (a manager: of itself and its objects) to the default log
    // at the info level. The key is unused by most classes. False when the report failed.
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
    // The name given at creation (1 to 63 characters, unique within its manager).
    virtual const string& getName() const;
    // The whole id, class tag included.
    virtual int getID() const;
};

class KESTROVA_API ManagerBase : public Base {
public:
    ~ManagerBase() override;
    bool info(int key) override = 0;
    // Closes the object with that id; 0 closes every object the application made. 0 on
    // success, EC_BAD_ARGUMENT for a negative id, EC_UNKNOWN_ID for an id nobody has.
    virtual int close(int id) = 0;
    // Objects open in this manager.
    virtual int getCount() const = 0;
    // 0; EC_BAD_ARGUMENT for a name the naming rules refuse, EC_REFUSED when another object of
    // the manager has the name (a warning is logged), EC_UNKNOWN_ID for an unknown id.
    virtual int setName(int id, const string& name) = 0;
    // A new object and its id (above 0), or a negative code: EC_BAD_ARGUMENT for a refused
    // name, EC_REFUSED for a name in use (a warning is logged), EC_IDS_EXHAUSTED,
    // EC_OUT_OF_MEMORY, unless the manager's header lists codes of its own. `version` is the
    // record version of the objects a manager stores in archives (10), else unused.
    virtual int create(const string& name, unsigned version) = 0;
};

}  // namespace Kestrova
