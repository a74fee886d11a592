// Walking an archive's index for the stored items that use one of its blocks.
#include "archive/stored_item_users.h"

#include <algorithm>
#include <cstring>

#include "archive/archives_beside.h"
#include "archive/entry_load.h"

namespace Kestrova {

// The entry is kept by reference, so the caller's block must outlive the record.
StoredRecord::StoredRecord(Archive& archive, unsigned index, const Archive::Block& entry)
    : owner(archive), index(index), entry(entry) {
    // loadEntryAt refuses a block whose data is not null.
    loaded.data = nullptr;
}

StoredRecord::~StoredRecord() {
    // Only state 1 holds data to free; after a failed load there is none.
    if (loadState == 1) owner.blockFree(loaded);
}

bool StoredRecord::isType(const char* type) const { return std::strncmp(entry.type, type, sizeof entry.type) == 0; }

string StoredRecord::name() const { return string(entry.name, strnlen(entry.name, sizeof entry.name)); }

const Archive::Block* StoredRecord::data() {
    // A failure is remembered as -1, so later readers do not repeat the read.
    if (loadState == 0) loadState = loadEntryAt(owner, index, loaded) == 0 ? 1 : -1;
    return loadState == 1 ? &loaded : nullptr;
}

XMLTree* StoredRecord::document() {
    if (parseState == 0) {
        const Archive::Block* block = data();
        parseState = block && block->data && block->size > 0 &&
                             tree.parse(reinterpret_cast<const char*>(block->data), block->size) == 0 && tree.nodeFirst()
                         ? 1
                         : -1;
    }
    if (parseState != 1) return nullptr;
    // All readers share one tree, and an earlier one may have moved its cursor, so each call puts
    // it back on the root.
    tree.nodeFirst();
    return &tree;
}

bool StoredItemQuestion::isAbout(const char* type) const { return std::strcmp(usedType, type) == 0; }

// With no archive given, nothing matches by address; the paths are compared only once type and
// name agree.
bool StoredItemQuestion::namesIn(const char* type, const string& archivePath, const string& name) const {
    return !usedArchive.empty() && namesBlock(type, name) && isSameArchiveFile(archivePath, usedArchive);
}

void StoredItemQuestion::reading(const string& archivePath) {
    // An empty path makes whichever archive is read count as the block's own, so names() can
    // accept plain names there.
    readingItsArchive = usedArchive.empty() || isSameArchiveFile(archivePath, usedArchive);
}

void StoredItemQuestion::add(const char* kind, const string& name) {
    // An item whose records name the block twice is listed once; the archive fields stay empty
    // here.
    for (const User& user : users)
        if (user.kind == kind && user.name == name) return;
    users.push_back(User{kind, name});
}

bool isListed(const vector<StoredItemQuestion::User>& users, const StoredItemQuestion::User& user) {
    // Equality includes the archive, so two maps of one name from different archives are different
    // users.
    return std::find(users.begin(), users.end(), user) != users.end();
}

Listeners<StoredRecord&, StoredItemQuestion&>& storedItemReaders() {
    // Built on the first call, so a module can add its reader whatever the order of static
    // initialisation.
    static Listeners<StoredRecord&, StoredItemQuestion&> readers;
    return readers;
}

vector<StoredItemQuestion::User> storedItemsUsing(Archive& archive, const string& usedName, const char* usedType,
                                                  const string& usedArchive) {
    StoredItemQuestion question(usedName, usedType, usedArchive);
    if (usedName.empty()) return question.found();
    // Must precede the first notify, since the readers' plain-name matches depend on it.
    question.reading(archive.getName());
    const unsigned count = archive.getIndexCount();
    for (unsigned i = 0; i < count; ++i) {
        Archive::Block entry;
        entry.data = nullptr;
        if (archive.blockAt(i, entry) != 0 || entry.deleted) continue;
        // Lives for one pass of the loop, so a loaded block is freed before the next entry is
        // looked at.
        StoredRecord record(archive, i, entry);
        storedItemReaders().notify(record, question);
    }
    return question.found();
}

}  // namespace Kestrova
