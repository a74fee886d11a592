#pragma once
// Which stored items of an archive use a given block of it, or of another archive they reach by
// an address: a widget its pictures and fonts, a map its tile sets, pictures and particle
// effects, a setup layout its icon, cursor, font and sprites. The archive only walks its index;
// the module that stores a kind of item answers for its own records by adding a reader to
// storedItemReaders() when it is made (and removing it when it goes). A new kind of item that
// names blocks adds its reader in its own module, and nothing else changes.
// Code that drops a block on its own account (a particle effect letting go of its picture, a
// tab's delete) asks here first.
#include <Kestrova/Archive.h>

#include "archive/xml/xml_tree.h"
#include "core/framework/listeners.h"

namespace Kestrova {

// One active block of the archive's index as the readers see it: its entry, its data read on
// the first ask, and its text parsed as an XML document on the first ask, each once for all
// readers.
class StoredRecord {
public:
    StoredRecord(Archive& archive, unsigned index, const Archive::Block& entry);
    ~StoredRecord();
    StoredRecord(const StoredRecord&) = delete;
    StoredRecord& operator=(const StoredRecord&) = delete;

    Archive& archive() const { return owner; }
    bool isType(const char* type) const;
    string name() const;
    // The loaded block, null when it cannot be read.
    const Archive::Block* data();
    // The block's text as a document with the cursor on its root, null when it does not parse.
    XMLTree* document();

private:
    Archive& owner;
    const unsigned index;
    const Archive::Block& entry;
    Archive::Block loaded{};
    int loadState = 0;  // 0 not tried, 1 loaded, -1 unreadable
    XMLTree tree;
    int parseState = 0;
};

// The block asked about and, as the readers find them, the stored items that use it. The block
// may be asked about in the archive that stores it or in another one (an archive beside it),
// whose items reach it only by an archive address.
class StoredItemQuestion {
public:
    struct User {
        // What the user calls it: "panel", "map", "tile set", "template", "setup layout".
        string kind;
        string name;
        // The path of the archive that stores it, where a caller gathers users from several
        // archives and it is not the archive of the block asked about; empty otherwise.
        string archive = string();
        // That archive as the user finds it from the archive asked about (archivePathFrom), where
        // the caller gave it; else its file name is.
        string archiveName = string();

        // The same item: of the same kind, name and archive.
        bool operator==(const User& other) const {
            return kind == other.kind && name == other.name && archive == other.archive;
        }
    };

    // `usedArchive`, the path of the archive that stores the block; empty for whichever archive
    // is read.
    StoredItemQuestion(const string& usedName, const char* usedType, const string& usedArchive = string())
        : usedName(usedName), usedType(usedType), usedArchive(usedArchive) {}

    // Whether the block asked about is of type `type`.
    bool isAbout(const char* type) const;
    // Whether a plain name of the archive being read, of type `type`, is the block asked about.
    bool names(const char* type, const string& name) const { return readingItsArchive && namesBlock(type, name); }
    // Whether the block `name` of type `type` of the archive at `archivePath` is the one asked
    // about: a reference by address to an archive other than the one being read.
    bool namesIn(const char* type, const string& archivePath, const string& name) const;
    const string& name() const { return usedName; }
    // Tells the question which archive's items the readers are shown from now on (its path).
    void reading(const string& archivePath);
    // Adds a user, once however many of its records name the block.
    void add(const char* kind, const string& name);
    const vector<User>& found() const { return users; }

private:
    bool namesBlock(const char* type, const string& name) const { return isAbout(type) && name == usedName; }

    const string& usedName;
    const char* usedType;
    const string usedArchive;
    bool readingItsArchive = true;
    vector<User> users;
};

// The readers, each told about every active block of the archive; a reader looks only at
// blocks of its own kind and adds the item when its record names the block asked about.
Listeners<StoredRecord&, StoredItemQuestion&>& storedItemReaders();

// The stored items of `archive` that use its block `usedName` of type `usedType` ("ZOV_IMAGE",
// "ZOV_SPRITE", "ZOV_FONT", "ZOV_CURSOR", "ZOV_TILE", "ZOV_XML", "ZOV_PARTICLE"), in index
// order; none for an empty name. With `usedArchive`, the path of another archive, those that
// use that archive's block of that name and type, by its address.
// A block that cannot be read names nothing. Application thread only.
vector<StoredItemQuestion::User> storedItemsUsing(Archive& archive, const string& usedName, const char* usedType,
                                                  const string& usedArchive = string());

// Whether `users` holds `user` (the same kind, name and archive).
bool isListed(const vector<StoredItemQuestion::User>& users, const StoredItemQuestion::User& user);

}  // namespace Kestrova
