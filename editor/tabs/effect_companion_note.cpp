// The sentence that names the particle effect an image or sprite block belongs to.
#include "tabs/effect_companion_note.h"

#include "particles/particle_companion_owner.h"

using namespace Kestrova;

string effectCompanionNote(int archiveId, const string& blockName, bool sprite) {
    const string effect = particleEffectOfCompanion(archiveId, blockName, sprite);
    if (effect.empty()) return string();
    return "\"" + blockName + "\" is the " + (sprite ? "sprite" : "image") + " of the particle effect \"" + effect +
           "\", which cannot load without it.";
}
