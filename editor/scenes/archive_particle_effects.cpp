// The particle effects a map takes from an archive, found and left out of a copy of the map.
#include "scenes/archive_particle_effects.h"

#include "core/uri/archive_uri.h"
#include "scenes/scene_objects_each.h"

using namespace Kestrova;

namespace {

// Calls `visit` (object, its layer) for every object whose effect comes from an archive.
template <class Visit>
void forEachArchiveEffect(Scene& scene, Visit visit) {
    forEachSceneObject(scene, [&visit](SceneObject& object, SceneLayerObject& layer, int) {
        if (object.getType() == "ZovParticle" && !object.getPropertyString("zovscn_particle", "").empty())
            visit(object, layer);
    });
}

// An effect's name and where it is kept, in the user's words.
struct KeptEffect {
    string name;
    string place;  // ", kept in this KDC", ", kept in the KDC \"other.kdc\"", or empty
};

// A plain name is an effect of the map's own archive; "kdc://other.kdc/ember" one of the KDC it
// names, shown as the address names it, from the folder of the map's archive. An address that
// does not read is shown as it is, with no place.
KeptEffect keptEffect(const string& reference, const string& archivePath) {
    if (!isArchiveUri(reference)) return {reference, ", kept in this KDC"};
    string archive, entry, asNamed;
    bool sameFile = false;
    if (parseArchiveUri(reference, archivePath, archive, entry, &sameFile) != 0) return {reference, ""};
    if (sameFile) return {entry, ", kept in this KDC"};
    parseArchiveUri(reference, string(), asNamed, entry, nullptr);
    return {entry, ", kept in the KDC \"" + asNamed + "\""};
}

}  // namespace

bool holdsArchiveParticleEffects(Scene& scene) {
    bool found = false;
    forEachArchiveEffect(scene, [&found](SceneObject&, SceneLayerObject&) { found = true; });
    return found;
}

vector<string> dropArchiveParticleEffects(Scene& scene, const string& archivePath) {
    vector<string> dropped;
    forEachArchiveEffect(scene, [&dropped, &archivePath](SceneObject& object, SceneLayerObject& layer) {
        const string name = object.getName();
        const string reference = object.getPropertyString("zovscn_particle", "");
        const KeptEffect effect = keptEffect(reference, archivePath);
        dropped.push_back("the particle effect \"" + effect.name + "\" of " +
                          (name.empty() ? string("an object without a name") : "the object \"" + name + "\"") +
                          effect.place);
        layer.closeObject(object.getID());
    });
    return dropped;
}
