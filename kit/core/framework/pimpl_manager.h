#pragma once
// The private part every manager derives from: the registry of its objects by id, the
// counters behind the ids, and the operations all managers share.
#include <Kestrova/Errors.h>

#include "core/framework/pimpl.h"

#include <set>
#include <string_view>
#include <utility>

namespace Kestrova {

// Error codes of the framework, passed through by the managers.
inline constexpr int kErrBadArgument = EC_BAD_ARGUMENT;
inline constexpr int kErrNoRoomForSuffix = EC_BAD_ARGUMENT_2;
inline constexpr int kErrNoValidCandidate = EC_BAD_ARGUMENT_3;
inline constexpr int kErrNoFreeCandidate = EC_NAMES_EXHAUSTED;
inline constexpr int kErrIdsExhausted = EC_IDS_EXHAUSTED;
inline constexpr int kErrUnknownId = EC_UNKNOWN_ID;
// What a manager answers to create while the kind of object it hands out has not arrived.
inline constexpr int kErrNotAvailableYet = -1;

inline constexpr uint32_t kClassTagMask = 0xFF000000u;
inline constexpr uint32_t kLocalIdMask = 0x00FFFFFFu;
inline constexpr uint32_t kIdsPerManager = 0x1000000u;
// Names are kept under 64 bytes, terminator included.
inline constexpr unsigned kNameLimit = 64;

class PIMPL_M : public PIMPL_B {
public:
    using Registry = unordered_map<uint32_t, ObjectBase*>;
    using IdNameList = vector<std::pair<string, string>>;

    // What `get(0)` answers: the manager's first object (its class tag as id) or nothing.
    enum class ZeroId { NoObject, FirstObject };

    PIMPL_M(uint32_t tag, ZeroId zero);
    ~PIMPL_M() override;

    int nextObjectId(int tag = 0) const;
    int add(int id, ObjectBase* object, int errorIfDuplicate);
    Registry::iterator erase(Registry::iterator position);
    // Any object of that name (the lowest id when several share it, as shared copies do); 0
    // for none.
    int findIdByName(const string& name) const;
    ObjectBase* findByNameOrId(const string& text, int tag) const;
    void getIdNameList(IdNameList& out, int tag) const;
    int makeUniqueName(const string& wanted, string& out, const char* suffix, bool allowPrefix,
                       unsigned limit) const;
    int checkName(const string& name, bool allowPrefix, unsigned limit) const;

    // The shared manager operations.
    ObjectBase* get(int id) const;
    template <class Object>
    Object* getAs(int id) const {
        return static_cast<Object*>(get(id));
    }
    // -511 for a negative id; 0 removes every object; -1791 for an unknown id.
    int close(int id);
    int count() const { return static_cast<int>(registry.size()); }
    // -511 for a name the rules refuse, errorIfTaken when another object has it, -1791 for
    // an unknown id; the object's own name again changes nothing.
    int rename(int id, const string& name, int errorIfTaken);
    // The only way to change the name of an object once it is registered, so that lookups by
    // name stay in step; an object not registered here only takes the name.
    void setObjectName(ObjectBase& object, const string& name);

    // A manager's blocks in archives, by name and the manager's type tag. removeBlock answers
    // errorIfNoArchive when no archive has that id, else the archive's deletion result;
    // existsInFile opens the file read-only without a key for the look-up.
    int removeBlock(int archiveId, const string& name, const char* type, int errorIfNoArchive) const;
    bool existsInFile(const string& archivePath, const string& name, const string& type) const;
    bool existsInArchive(int archiveId, const string& name, const string& type) const;

    uint32_t classTag;
    Registry registry;
    uint32_t total = 0;
    uint32_t maximum = 0;
    uint32_t current = 0;
    uint32_t sharedOpened = 0;
    uint32_t sharedClosed = 0;

private:
    // Every registered object by name then id: lookups by name cost a search, not a scan of
    // every object, and names several objects share stay apart.
    struct NameEntry {
        string name;
        uint32_t id;
    };
    struct NameProbe {
        std::string_view name;
        uint32_t id;
    };
    struct NameOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const int order = std::string_view(a.name).compare(std::string_view(b.name));
            return order != 0 ? order < 0 : a.id < b.id;
        }
    };
    using NameIndex = std::set<NameEntry, NameOrder, stl_allocator<NameEntry>>;

    bool nameInUse(const string& name) const { return findIdByName(name) != 0; }
    NameIndex::const_iterator firstNamed(std::string_view name) const;

    NameIndex byName;
    ZeroId zeroId;
};

}  // namespace Kestrova
