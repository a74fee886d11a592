#include "importers/bix_stored_items.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include <cstdio>
#include <cstring>

#include "importers/bix_elements.h"
#include "shell/stored_users_note.h"
#include "tabs/effect_companion_note.h"

namespace EditorZov {

using Kestrova::string;
using Kestrova::vector;

namespace {

// Each kind of element a BIX document carries, with the block its name is stored under. A tile,
// font or sprite keeps its picture in a hidden image of its own, which goes with it.
struct ElementBlocks {
    const char* element;
    const char* blockType;
    const char* kind;
};

constexpr ElementBlocks kElementBlocks[] = {
    {"image", "ZOV_IMAGE", "image"},      {"tile", "ZOV_TILE", "tile"},         {"font", "ZOV_FONT", "font"},
    {"sprite", "ZOV_SPRITE", "sprite"},   {"music", "ZOV_AUDIOTRACK", "sound"}, {"sound", "ZOV_AUDIOTRACK", "sound"},
    {"file", "ZOV_FILE", "file"},         {"guipanel", "ZOV_GUIPANEL", "panel"},
};

constexpr ElementBlocks kPicture = {"image", "ZOV_IMAGE", "image"};

bool stored(int archiveId, const string& name, const char* blockType) {
    Kestrova::Archive* archive = Kestrova::Main::instance().archiveMgr().get(archiveId);
    if (!archive || name.empty()) return false;
    Kestrova::Archive::Block block;
    block.data = nullptr;
    std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
    std::snprintf(block.type, sizeof block.type, "%s", blockType);
    return archive->blockSearch(block) >= 0;
}

void meet(int archiveId, const ElementBlocks& kind, const string& name, vector<BIXStoredItem>& met) {
    // A name is cut to what a block name holds, as the write cuts it.
    const BIXStoredItem item{kind.kind, name.substr(0, sizeof(Kestrova::Archive::Block::name) - 1), kind.blockType};
    if (!stored(archiveId, item.name, item.blockType)) return;
    for (const BIXStoredItem& known : met)
        if (known == item) return;
    // The picture of a stored particle effect is refused by the import, not replaced.
    const bool image = std::strcmp(kind.blockType, "ZOV_IMAGE") == 0;
    if ((image || std::strcmp(kind.blockType, "ZOV_SPRITE") == 0) && !effectCompanionNote(archiveId, name, !image).empty())
        return;
    met.push_back(item);
}

bool named(Kestrova::XML& document, const char* expected) {
    string name;
    return document.nodeGetName(name) && name == expected;
}

// The pictures of a panel's widget states, named "<widget>_<state>" as the import names them
// (a horizontal slider's "pressed" is its "action").
void meetStatePictures(Kestrova::XML& document, int archiveId, vector<BIXStoredItem>& met) {
    forEachBIXElement(document, [&] {
        string widget, type;
        if (!named(document, "widget") || !bixName(document, widget) || !bixString(document, "type", type))
            return;
        forEachBIXElement(document, [&] {
            string state;
            if (!named(document, "image") || !bixString(document, "state", state)) return;
            if (type == "hslider" && state == "pressed") state = "action";
            meet(archiveId, kPicture, widget + "_" + state, met);
        });
    });
}

// The line naming the unsaved changes Yes drops; empty when there are none.
string droppedChanges(const vector<string>& unsaved) {
    if (unsaved.empty()) return string();
    string tabs;
    for (size_t i = 0; i < unsaved.size(); ++i)
        tabs += string(i == 0 ? "" : i + 1 == unsaved.size() ? " and " : ", ") + unsaved[i];
    return "Yes also drops the unsaved changes in " + tabs + ".\n";
}

}  // namespace

bool BIXStoredItem::operator==(const BIXStoredItem& other) const {
    return name == other.name && std::strcmp(blockType, other.blockType) == 0;
}

void bixStoredItemsOfElement(Kestrova::XML& document, int archiveId, vector<BIXStoredItem>& met) {
    string element, name;
    if (!document.nodeGetName(element) || !bixName(document, name)) return;
    for (const ElementBlocks& kind : kElementBlocks) {
        if (element != kind.element) continue;
        meet(archiveId, kind, name, met);
        if (element == "guipanel") meetStatePictures(document, archiveId, met);
        return;
    }
}

vector<BIXStoredItem> bixStoredItemsMet(Kestrova::XML& document, int archiveId) {
    vector<BIXStoredItem> met;
    forEachBIXElement(document, [&] { bixStoredItemsOfElement(document, archiveId, met); });
    return met;
}

string bixReplaceQuestion(const vector<BIXStoredItem>& met, const vector<string>& unsaved) {
    vector<Kestrova::StoredItemQuestion::User> items;
    for (const BIXStoredItem& item : met) items.push_back({item.kind, item.name});
    const bool one = met.size() == 1;
    const string them = one ? "it" : "them";
    return "The archive already holds " + storedUsersPhrase(items) + ", which the XML resources would replace.\n" +
           "Yes replaces " + them + "; the Undelete tab can bring back what " + (one ? "it" : "they") +
           " held.\n" + droppedChanges(unsaved) +
           "No imports nothing and leaves the archive as it was.\nDo you want to replace " + them + "?";
}

}  // namespace EditorZov
