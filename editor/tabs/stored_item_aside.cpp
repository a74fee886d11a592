#include "tabs/stored_item_aside.h"

#include <Kestrova/Main.h>

#include <cstdio>

#include "tabs/undelete_item_parts.h"

using namespace Kestrova;

namespace {

// The active entry of that name and type; -1 when there is none.
int64_t activeEntry(const vector<IndexEntry>& entries, const string& name, const string& type) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].deleted && entries[i].name == name && entries[i].type == type) return int64_t(i);
    return -1;
}

int deleteEntry(Archive& archive, const IndexEntry& entry) {
    Archive::Block block;
    block.data = nullptr;
    std::snprintf(block.name, sizeof block.name, "%s", entry.name.c_str());
    std::snprintf(block.type, sizeof block.type, "%s", entry.type.c_str());
    return archive.blockDelete(block);
}

}  // namespace

int setStoredItemAside(int archiveId, const string& name, const char* type, vector<unsigned>& marked) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    if (!archive) return -1;
    const vector<IndexEntry> entries = readIndexEntries(*archive);
    const int64_t own = activeEntry(entries, name, type);
    if (own < 0) return 0;
    // The item's own entry goes last, so that a write that fails brings it back after what it
    // needs.
    vector<unsigned> entriesOfItem;
    for (const ItemPart& part : partsOfItem(archiveId, entries, unsigned(own))) {
        // Parts with rows of their own (a map's tile sets, templates and pictures) are not the
        // item: the new document stores its own under those names, and other maps read them.
        if (!part.owner.empty()) continue;
        const int64_t at = activeEntry(entries, part.name, part.type);
        if (at >= 0) entriesOfItem.push_back(unsigned(at));
    }
    const string hidden = hiddenImageName(type, name);
    if (const int64_t at = hidden.empty() ? -1 : activeEntry(entries, hidden, "ZOV_IMAGE"); at >= 0)
        entriesOfItem.push_back(unsigned(at));
    entriesOfItem.push_back(unsigned(own));

    vector<unsigned> done;
    for (unsigned entry : entriesOfItem) {
        if (const int refused = deleteEntry(*archive, entries[entry]); refused < 0) {
            bringBackSetAside(archiveId, done);
            return refused;
        }
        done.push_back(entry);
    }
    marked.insert(marked.end(), done.begin(), done.end());
    return 0;
}

void bringBackSetAside(int archiveId, vector<unsigned>& marked) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    vector<unsigned> stillDeleted;
    for (size_t i = 0; i < marked.size(); ++i)
        if (!archive || archive->blockUndelete(marked[i], nullptr) < 0) stillDeleted.push_back(marked[i]);
    marked = stillDeleted;
}
