// Naming the item a deleted block belongs to on its Undelete row.
#include "tabs/undelete_row_owner.h"

#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

namespace {

// A companion's name is its effect's name, "_im" or "_sp", and one digit.
constexpr size_t COMPANION_SUFFIX = 4;

string effectOfCompanion(const vector<IndexEntry>& entries, const IndexEntry& block) {
    const char* const suffix = block.type == "ZOV_IMAGE" ? "_im" : block.type == "ZOV_SPRITE" ? "_sp" : nullptr;
    if (!suffix || block.name.size() <= COMPANION_SUFFIX) return string();
    const size_t cut = block.name.size() - COMPANION_SUFFIX;
    const char digit = block.name[cut + 3];
    if (block.name.compare(cut, 3, suffix) != 0 || digit < '0' || digit > '9') return string();
    const string effect = block.name.substr(0, cut);
    for (const IndexEntry& entry : entries)
        if (entry.type == "ZOV_PARTICLE" && entry.name == effect) return effect;
    return string();
}

}  // namespace

string partOwnerMark(const vector<IndexEntry>& entries, unsigned index, const string& owner) {
    if (!owner.empty()) {
        const string extension = CtrlScenes::getLowerExtension(owner);
        const char* kind = extension == "tsx" ? "tile set" : extension == "tx" ? "template" : "map";
        return " (part of " + string(kind) + " " + owner + ")";
    }
    const string effect = index < entries.size() ? effectOfCompanion(entries, entries[index]) : string();
    return effect.empty() ? string() : " (part of effect " + effect + ")";
}
