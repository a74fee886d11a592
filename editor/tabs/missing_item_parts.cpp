// Finding the blocks a stored item needs that its archive no longer holds.
#include "tabs/missing_item_parts.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

using namespace Kestrova;

namespace {

// Compares the parts a stored item calls for with the blocks its archive holds. The item's index
// leads to its parts, the hidden picture is added for types that have one, and each part that a
// search by name and type does not find is kept. The resulting list is then worded for a message
// box.
Archive::Block describedBlock(const string& name, const string& type) {
    Archive::Block block;
    block.data = nullptr;
    Main::instance().tool().szCopy(block.name, name.c_str(), sizeof block.name);
    Main::instance().tool().szCopy(block.type, type.c_str(), sizeof block.type);
    return block;
}

}  // namespace

// An empty list is no proof of a complete item: an unknown archive or an item that is not stored
// gives the same answer.
vector<ItemPart> missingItemParts(int archiveId, const string& name, const char* type) {
    vector<ItemPart> missing;
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    if (!archive) return missing;
    Archive::Block item = describedBlock(name, type);
    const int index = archive->blockSearch(item);
    if (index < 0) return missing;
    vector<ItemPart> parts = partsOfItem(archiveId, readIndexEntries(*archive), static_cast<unsigned>(index));
    // The hidden picture is added here by its derived name, then checked like the other parts.
    if (hiddenImagePrefix(type)) {
        ItemPart picture;
        picture.name = hiddenImageName(type, name);
        picture.type = "ZOV_IMAGE";
        parts.push_back(picture);
    }
    for (const ItemPart& part : parts) {
        Archive::Block block = describedBlock(part.name, part.type);
        if (archive->blockSearch(block) < 0) missing.push_back(part);
    }
    return missing;
}

string missingPartLines(const vector<ItemPart>& parts) {
    string lines;
    for (const ItemPart& part : parts) lines += "\n- \"" + part.name + "\" (" + part.type + ")";
    return lines;
}

string missingPartsNote(int archiveId, const string& name, const char* type) {
    const vector<ItemPart> missing = missingItemParts(archiveId, name, type);
    if (missing.empty()) return string();
    return "\n\nIt is stored with blocks the archive does not hold:" + missingPartLines(missing);
}
