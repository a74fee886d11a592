// The particle effect an image or sprite block belongs to, and the sentence that names it.
#include "tabs/effect_companion_note.h"

#include <cstring>

#include "particles/particle_companion_owner.h"

using namespace Kestrova;

bool isEffectPicture(int archiveId, const string& blockName, const char* blockType) {
    const bool sprite = std::strcmp(blockType, "ZOV_SPRITE") == 0;
    if (!sprite && std::strcmp(blockType, "ZOV_IMAGE") != 0) return false;
    return !particleEffectOfCompanion(archiveId, blockName, sprite).empty();
}

string effectCompanionNote(int archiveId, const string& blockName, bool sprite) {
    const string effect = particleEffectOfCompanion(archiveId, blockName, sprite);
    if (effect.empty()) return string();
    return "\"" + blockName + "\" is the " + (sprite ? "sprite" : "image") + " of the particle effect \"" + effect +
           "\", which cannot load without it.";
}
