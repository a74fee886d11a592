/*
 * Owns a manager's objects and keeps two views of them in step: registry finds them by id, and
 * byName orders them by name, then id. An object enters through add, with an id that nextObjectId
 * builds from a class tag and total, and leaves through erase or the destructor. Lookups by name
 * search byName first and then resolve the id in registry. Nothing here takes a lock, so
 * concurrent calls need guarding from outside.
 */
#include "core/framework/pimpl_manager.h"

#include "core/framework/names.h"

#include <cstdio>

namespace Kestrova {

PIMPL_M::PIMPL_M(uint32_t tag, ZeroId zero) : classTag(tag), registry(8), zeroId(zero) {
    registry.max_load_factor(1.0f);
}

PIMPL_M::~PIMPL_M() {
    // Emptied first, so that an object being deleted is no longer found by a lookup made
    // while the others go.
    Registry doomed(0);
    doomed.swap(registry);
    byName.clear();
    for (auto& entry : doomed) delete entry.second;
    classTag = 0;
    total = maximum = current = sharedOpened = sharedClosed = 0;
}

int PIMPL_M::nextObjectId(int tag) const {
    // The local number fills the low 24 bits under the tag: with classTag 0x03000000 and total 5
    // the id is 0x03000005. erase does not lower total, so the id of a closed object is not given
    // out again.
    uint32_t kind = tag == 0 ? classTag : static_cast<uint32_t>(tag);
    if (total >= kIdsPerManager) return kErrIdsExhausted;
    return static_cast<int>((kind & kClassTagMask) | (total & kLocalIdMask));
}

// Takes ownership in every case: a refused object is deleted here, so the caller must not touch it
// after an error.
int PIMPL_M::add(int id, ObjectBase* object, int errorIfDuplicate) {
    if (id <= 0 || !object) {
        delete object;
        return kErrBadArgument;
    }
    if (!registry.emplace(static_cast<uint32_t>(id), object).second) {
        delete object;
        return errorIfDuplicate;
    }
    byName.insert(NameEntry{object->getName(), static_cast<uint32_t>(id)});
    ++current;
    ++total;
    if (current > maximum) maximum = current;
    return 0;
}

PIMPL_M::Registry::iterator PIMPL_M::erase(Registry::iterator position) {
    // Still found by name while it goes, as it is by id.
    const auto named = byName.find(NameProbe{position->second->getName(), position->first});
    // The name entry had to be looked up first, because the probe reads the name from the object
    // that goes here.
    delete position->second;
    if (named != byName.end()) byName.erase(named);
    --current;
    return registry.erase(position);
}

PIMPL_M::NameIndex::const_iterator PIMPL_M::firstNamed(std::string_view name) const {
    // Id 0 sorts before the ids add accepts, so this lands on the lowest id of that name, or on a
    // later name when none matches; callers must compare the name.
    return byName.lower_bound(NameProbe{name, 0});
}

int PIMPL_M::findIdByName(const string& name) const {
    const auto found = firstNamed(name);
    return found != byName.end() && found->name == name ? static_cast<int>(found->id) : 0;
}

void PIMPL_M::setObjectName(ObjectBase& object, const string& name) {
    PIMPL_O& part = objectPart(object);
    const auto registered = registry.find(part.id);
    // A matching id is not enough, as another object may be registered under it, so the pointer is
    // compared too.
    if (registered == registry.end() || registered->second != &object) {
        part.name = name;
        return;
    }
    // Entries are sorted by name, so the old one is taken out under the old name before the part
    // changes.
    const auto named = byName.find(NameProbe{part.name, part.id});
    if (named != byName.end()) byName.erase(named);
    part.name = name;
    byName.insert(NameEntry{part.name, part.id});
}

ObjectBase* PIMPL_M::findByNameOrId(const string& text, int tag) const {
    uint32_t kind = static_cast<uint32_t>(tag) & kClassTagMask;
    // Names win over numbers: an object called "12" is found here before the text is read as an
    // id.
    for (auto at = firstNamed(text); at != byName.end() && at->name == text; ++at) {
        if (kind != 0 && (at->id & kClassTagMask) != kind) continue;
        auto found = registry.find(at->id);
        if (found != registry.end()) return found->second;
    }
    int parsed = 0;
    if (!parseIntInRange(text, &parsed, 0, 2147483647)) return nullptr;
    uint32_t id = static_cast<uint32_t>(parsed);
    // A bare local number gets a tag: "5" becomes 0x03000005 for a classTag of 0x03000000, while
    // 16777216 or more is taken as a full id.
    if (id < kIdsPerManager) id |= kind != 0 ? kind : (classTag & kClassTagMask);
    auto found = registry.find(id);
    if (found == registry.end()) return nullptr;
    if (kind != 0 && (id & kClassTagMask) != kind) return nullptr;
    return found->second;
}

void PIMPL_M::getIdNameList(IdNameList& out, int tag) const {
    uint32_t kind = static_cast<uint32_t>(tag) & kClassTagMask;
    for (const auto& entry : registry) {
        if (kind != 0 && (entry.first & kClassTagMask) != kind) continue;
        char local[16];
        std::snprintf(local, sizeof local, "%u", entry.first & kLocalIdMask);
        out.emplace_back(string(local), entry.second->getName());
    }
}

int PIMPL_M::makeUniqueName(const string& wanted, string& out, const char* suffix, bool allowPrefix,
                            unsigned limit) const {
    out.clear();
    const string tail = (suffix && *suffix) ? suffix : "_c";
    if (limit == 0 || wanted.empty() || (!allowPrefix && isReservedNamePrefix(wanted[0])) ||
        wanted.size() > limit - 1)
        return kErrBadArgument;
    if (!nameInUse(wanted)) {
        out = wanted;
        return 0;
    }
    // With total 12, a taken "door" gives "door_c12", then "door_c13" if that is taken too.
    uint64_t number = total;
    for (uint32_t tries = 0; tries < kIdsPerManager - 1; ++tries, ++number) {
        char digits[24];
        int digitCount = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(number));
        size_t used = tail.size() + static_cast<size_t>(digitCount);
        // At least one character of the wanted name must survive. With limit 64 and the ending
        // "_c12", used is 4 and keep at most 59, which makes 63 characters.
        if (used >= limit - 1) return kErrNoRoomForSuffix;
        size_t keep = std::min<size_t>(wanted.size(), limit - 1 - used);
        string candidate = wanted.substr(0, keep) + tail + digits;
        if (candidate.empty() || (!allowPrefix && isReservedNamePrefix(candidate[0])) ||
            candidate.size() > limit - 1)
            return kErrNoValidCandidate;
        if (!nameInUse(candidate)) {
            out = candidate;
            return 0;
        }
    }
    return kErrNoFreeCandidate;
}

int PIMPL_M::checkName(const string& name, bool allowPrefix, unsigned limit) const {
    return checkNameLimit(name, limit, allowPrefix) == 0 ? 0 : kErrBadArgument;
}

ObjectBase* PIMPL_M::get(int id) const {
    uint32_t key = static_cast<uint32_t>(id);
    // An object added first under the default tag has local number 0, so its id is the bare class
    // tag.
    if (id == 0 && zeroId == ZeroId::FirstObject) key = classTag;
    auto found = registry.find(key);
    return found == registry.end() ? nullptr : found->second;
}

int PIMPL_M::close(int id) {
    if (id < 0) return kErrBadArgument;
    if (id == 0) {
        // erase returns the following position, so the walk can go on after the current element is
        // gone.
        for (auto at = registry.begin(); at != registry.end();) at = erase(at);
        return 0;
    }
    auto found = registry.find(static_cast<uint32_t>(id));
    if (found == registry.end()) return kErrUnknownId;
    erase(found);
    return 0;
}

int PIMPL_M::rename(int id, const string& name, int errorIfTaken) {
    if (checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    // The name is looked up before the id, so a taken name yields errorIfTaken even for an unknown
    // id.
    int holder = findIdByName(name);
    if (holder != 0) return holder == id ? 0 : errorIfTaken;
    auto found = registry.find(static_cast<uint32_t>(id));
    if (found == registry.end()) return kErrUnknownId;
    setObjectName(*found->second, name);
    return 0;
}

}  // namespace Kestrova
