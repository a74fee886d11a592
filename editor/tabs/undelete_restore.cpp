// Restoring a deleted entry: its companion image first, the entry last, and the companion
// taken back when the entry cannot follow, so that a refused restore changes nothing.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/global_status.h"
#include "tabs/ctrl_undelete.h"

using namespace Kestrova;

namespace {

const char* const NOT_RECOVERED = "Block could not be recovered.\n";
const char* const COMPANION_TYPE = "ZOV_IMAGE";

struct CompanionRule {
    const char* type;
    const char* prefix;
};

// The resources whose picture lives in a hidden image block named prefix + their name.
const CompanionRule COMPANIONS[] = {
    {"ZOV_CURSOR", "#C_"},
    {"ZOV_TILE", "#T_"},
    {"ZOV_SPRITE", "#S_"},
    {"ZOV_FONT", "#F_"},
};

const char* companionPrefix(const char* type) {
    for (const CompanionRule& rule : COMPANIONS)
        if (std::strcmp(type, rule.type) == 0) return rule.prefix;
    return nullptr;
}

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
    const char* prefix = companionPrefix(type.c_str());
    int64_t companion = -1;
    const string companionName = prefix ? prefix + entryName : string();
    if (prefix) {
        companion = findDeletedCompanion(*archive, static_cast<unsigned>(shownEntry), entryName, type.c_str(),
                                         companionName);
        if (companion < 0) return refuse("Deleted associated image was not found.");
    }

    bool companionRestored = false;
    if (isActive(*archive, entryName.c_str(), type.c_str())) {
        if (prefix) return refuse("It has an associated image and already exist.\nCan not be renamed.");
        entryName += std::to_string(Main::instance().tool().randMWC() % 9999).c_str();
        if (entryName.size() >= sizeof block.name) entryName.resize(sizeof block.name - 1);
        std::snprintf(block.name, sizeof block.name, "%s", entryName.c_str());
    } else if (prefix) {
        if (archive->blockUndelete(static_cast<unsigned>(companion), nullptr) < 0)
            return refuse("Deleted associated image could not be recovered.");
        companionRestored = true;
    }

    if (commitUndelete(*archive, static_cast<unsigned>(shownEntry), entryName.c_str()) < 0) {
        string reason;
        if (companionRestored) {
            Archive::Block image;
            image.data = nullptr;
            std::snprintf(image.name, sizeof image.name, "%s", companionName.c_str());
            std::snprintf(image.type, sizeof image.type, "%s", COMPANION_TYPE);
            if (archive->blockDelete(image) < 0) reason = " Associated image rollback failed.";
        }
        return refuse(reason);
    }

    Main::instance().tool().messageBox(MESSAGE_TITLE,
                                       "Block was recovered:\n Name: " + entryName + "\n Type: " + type, MB_BUTTON_OK,
                                       MB_TYPE_INFO);
    if (WidgetList* list = panel->getList(ID_LIST)) {
        const int selected = list->getSelectedIndex();
        if (selected > 0 && static_cast<size_t>(selected) <= entries.size()) {
            list->removeItem(selected);
            entries.erase(entries.begin() + (selected - 1));
        }
    }
    globalStatus->listsChanged = true;
    newItem();
    return 0;
}
