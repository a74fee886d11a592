// Restoring a deleted entry: the blocks it was stored with first (the hidden image of a sprite
// and its kin, the picture of a particle effect, the widgets of a panel, the tile sets, templates
// and pictures of a map), the entry last, once a map loads with them, and those blocks taken back
// when the entry cannot follow, so that a refused restore changes nothing.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/global_status.h"
#include "tabs/ctrl_undelete.h"
#include "scenes/ctrl_scenes.h"
#include "tabs/undelete_item_parts.h"
#include "tabs/undelete_row_owner.h"
#include "tabs/undelete_scene_parts.h"

using namespace Kestrova;

namespace {

const char* const NOT_RECOVERED = "Block could not be recovered.\n";
const char* const COMPANION_TYPE = "ZOV_IMAGE";

bool isDeletedEntry(Archive& archive, unsigned index, const string& entryName, const char* type) {
    Archive::Block entry;
    entry.data = nullptr;
    return archive.blockAt(index, entry) == 0 && entry.deleted &&
           std::strncmp(entry.name, entryName.c_str(), sizeof entry.name) == 0 &&
           std::strncmp(entry.type, type, sizeof entry.type) == 0;
}

// The companion deleted together with the entry at `owner`. A save appends new blocks to the
// index and a delete only marks them, so each generation of an owner and its image keep their
// order: the n-th deleted owner of a name goes with the n-th deleted image of its companion
// name. -1 when there is no such image.
int64_t findDeletedCompanion(Archive& archive, unsigned owner, const string& ownerName, const char* ownerType,
                             const string& companionName) {
    int generation = 0;
    for (unsigned i = 0; i < owner; ++i)
        if (isDeletedEntry(archive, i, ownerName, ownerType)) ++generation;
    const unsigned count = archive.getIndexCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!isDeletedEntry(archive, i, companionName, COMPANION_TYPE)) continue;
        if (generation-- == 0) return i;
    }
    return -1;
}

bool isActive(Archive& archive, const char* entryName, const char* type) {
    Archive::Block probe;
    probe.data = nullptr;
    std::snprintf(probe.name, sizeof probe.name, "%s", entryName);
    std::snprintf(probe.type, sizeof probe.type, "%s", type);
    return archive.blockSearch(probe) >= 0;
}

int deleteActive(Archive& archive, const string& name, const string& type) {
    Archive::Block block;
    block.data = nullptr;
    std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
    std::snprintf(block.type, sizeof block.type, "%s", type.c_str());
    return archive.blockDelete(block);
}

string partText(const ItemPart& part) { return "\"" + part.name + "\" (" + part.type + ")"; }

// Why the parts cannot all come back, one line each; empty when they can.
string missingParts(const vector<ItemPart>& parts) {
    string reasons;
    for (const ItemPart& part : parts) {
        if (part.entry < 0)
            reasons += "Missing: " + partText(part) + ", stored with it, is not in the archive.\n";
        else if (part.taken)
            reasons += "Taken: " + partText(part) + ", stored with it, has its name used by another block.\n";
    }
    if (!reasons.empty()) reasons.pop_back();
    return reasons;
}

}  // namespace

int CtrlUndelete::refuse(const string& reason) {
    Main::instance().tool().messageBox(MESSAGE_TITLE, NOT_RECOVERED + reason, MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

int CtrlUndelete::commitUndelete(Archive& archive, unsigned index, const char* entryName) {
    return archive.blockUndelete(index, entryName);
}

int CtrlUndelete::restoreBlock() {
    Archive* archive = globalStatus->archiveId > 0 ? Main::instance().archiveMgr().get(globalStatus->archiveId) : nullptr;
    if (!archive) return refuse("KDC archive is not available.");
    if (shownEntry == -1) return refuse("No deleted block is selected.");

    string entryName = block.name;
    const string type = block.type;
    const bool map = type == "ZOV_XML" && CtrlScenes::getLowerExtension(entryName) == "tmx";
    const char* prefix = hiddenImagePrefix(type.c_str());
    int64_t companion = -1;
    const string companionName = hiddenImageName(type.c_str(), entryName);
    if (prefix) {
        companion = findDeletedCompanion(*archive, static_cast<unsigned>(shownEntry), entryName, type.c_str(),
                                         companionName);
        if (companion < 0) return refuse("Deleted associated image was not found.");
    }
    const vector<IndexEntry> index = readIndexEntries(*archive);
    const vector<ItemPart> parts = partsOfItem(globalStatus->archiveId, index, static_cast<unsigned>(shownEntry));
    // Asked before anything changes: whether what comes back is used by anything.
    const PartUse use = partUse(globalStatus->archiveId, index, static_cast<unsigned>(shownEntry));

    if (isActive(*archive, entryName.c_str(), type.c_str())) {
        if (prefix) return refuse("It has an associated image and already exist.\nCan not be renamed.");
        // A map, tile set or template names its parts by their own names, so it alone takes a
        // new name (as a replaced one must, beside the document that replaced it), and keeps its
        // extension, which says what it is.
        const bool document = type == "ZOV_XML" && isSceneDocument(entryName);
        if (!parts.empty() && !document)
            return refuse("A block of that name and type already exists, and the blocks stored with it cannot be "
                          "renamed.");
        const string digits = std::to_string(Main::instance().tool().randMWC() % 9999).c_str();
        const size_t dot = document ? entryName.rfind('.') : string::npos;
        const string extension = dot == string::npos ? string() : entryName.substr(dot);
        entryName = entryName.substr(0, dot) + digits;
        if (entryName.size() + extension.size() >= sizeof block.name)
            entryName.resize(sizeof block.name - 1 - std::min(extension.size(), sizeof block.name - 1));
        entryName += extension;
        std::snprintf(block.name, sizeof block.name, "%s", entryName.c_str());
    }
    const string missing = missingParts(parts);
    if (!missing.empty()) return refuse(missing);

    // What came back so far, taken back again should a later step fail.
    vector<ItemPart> restored;
    const auto takeBack = [&] {
        string stillRecovered;
        for (const ItemPart& part : restored) {
            if (deleteActive(*archive, part.name, part.type) >= 0) continue;
            stillRecovered += stillRecovered.empty() ? "\nStill recovered: " : ", ";
            stillRecovered += partText(part);
        }
        return stillRecovered;
    };
    // One line for each block that came back with the entry.
    string partsRestored;
    if (prefix) {
        if (archive->blockUndelete(static_cast<unsigned>(companion), nullptr) < 0)
            return refuse("Deleted associated image could not be recovered.");
        ItemPart image;
        image.name = companionName;
        image.type = COMPANION_TYPE;
        restored.push_back(image);
        partsRestored += "\n  " + partText(image);
    }
    for (const ItemPart& part : parts) {
        if (part.active) continue;
        if (archive->blockUndelete(static_cast<unsigned>(part.entry), nullptr) < 0) {
            const string failed = takeBack();
            return refuse(partText(part) + ", stored with it, could not be recovered." + failed);
        }
        restored.push_back(part);
        partsRestored += "\n  " + partText(part);
    }

    // A map comes back only when it loads, with its tile sets, templates and pictures in place.
    string reason;
    if (map && loadBackStoredMap(*archive, archive->getName(), static_cast<unsigned>(shownEntry), reason) != 0) {
        const string failed = takeBack();
        return refuse("The map does not load: " + reason + failed);
    }

    if (commitUndelete(*archive, static_cast<unsigned>(shownEntry), entryName.c_str()) < 0) {
        const bool imageOnly = prefix && restored.size() == 1;
        const string failed = takeBack();
        return refuse(failed.empty() ? string() : imageOnly ? " Associated image rollback failed." : failed);
    }

    string note = "Block was recovered:\n Name: " + entryName + "\n Type: " + type;
    if (!partsRestored.empty()) note += "\n With the blocks stored with it:" + partsRestored;
    note += partUseNote(use);
    Main::instance().tool().messageBox(MESSAGE_TITLE, note, MB_BUTTON_OK, MB_TYPE_INFO);
    globalStatus->listsChanged = true;
    newItem();
    refreshList();
    return 0;
}
