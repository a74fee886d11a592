// The objects, lights and effects a stored map loses to the map that replaces it.
#include "scenes/replaced_map_losses.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <set>
#include <utility>

#include "scenes/scene_objects_each.h"

using namespace Kestrova;

namespace {

// The first three values index lost[] in replacedMapLosses and KINDS is its size, so a new kind
// goes before KINDS and needs its own phrase there.
enum Kind { OBJECT, LIGHT, EFFECT, KINDS };

// So many names of each kind are shown; the rest are counted.
constexpr size_t NAMES_SHOWN = 4;

// The type has to match exactly: an empty or differently written type counts as a plain object.
Kind kindOf(const SceneObject& object) {
    if (object.getType() == "ZovLight") return LIGHT;
    if (object.getType() == "ZovParticle") return EFFECT;
    return OBJECT;
}

string decimal(size_t value) {
    string text;
    Main::instance().tool().intToStrDec(int(value), text);
    return text;
}

// "2 lights ("torch", "lamp")", an unnamed one by its id.
string phrase(const vector<string>& names, const char* one, const char* many) {
    // Six names give the count 6, the first four names and " and 2 more"; exactly four give no
    // such tail.
    string text = decimal(names.size()) + " " + (names.size() == 1 ? one : many) + " (";
    for (size_t i = 0; i < names.size() && i < NAMES_SHOWN; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > NAMES_SHOWN) text += " and " + decimal(names.size() - NAMES_SHOWN) + " more";
    return text + ")";
}

}  // namespace

string replacedMapLosses(Scene& stored, Scene* incoming) {
    std::set<std::pair<int, int>> kept;
    if (incoming)
        forEachSceneObject(*incoming, [&kept](SceneObject& object, SceneLayerObject&, int) {
            // The id is stored together with the kind, so a light whose id belongs to a plain
            // object in the new map still counts as lost.
            kept.insert({object.getID(), kindOf(object)});
        });
    vector<string> lost[KINDS];
    forEachSceneObject(stored, [&](SceneObject& object, SceneLayerObject&, int) {
        const Kind kind = kindOf(object);
        if (kept.count({object.getID(), kind})) return;
        lost[kind].push_back(object.getName().empty() ? "id " + decimal(size_t(object.getID()))
                                                      : "\"" + object.getName() + "\"");
    });
    vector<string> parts;
    if (!lost[OBJECT].empty()) parts.push_back(phrase(lost[OBJECT], "object", "objects"));
    if (!lost[LIGHT].empty()) parts.push_back(phrase(lost[LIGHT], "light", "lights"));
    if (!lost[EFFECT].empty()) parts.push_back(phrase(lost[EFFECT], "particle effect", "particle effects"));
    if (parts.empty()) return string();
    string line = "\nYes drops what the stored map has and the new one has not: ";
    // The separator depends on the place: two parts read "a and b", three read "a, b and c", and a
    // lone part gets none.
    for (size_t i = 0; i < parts.size(); ++i)
        line += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return line + ". The replaced map can be brought back from the Undelete tab.";
}
