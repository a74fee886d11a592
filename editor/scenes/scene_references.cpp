// Scene references resolved against the open archive.
#include "scenes/scene_references.h"

#include "core/uri/archive_uri.h"

using namespace Kestrova;

bool resolveSceneReference(const string& reference, const string& archivePath, string& name, bool& external) {
    if (!isArchiveUri(reference)) {
        name = reference;
        external = false;
        return true;
    }
    string archive, entry;
    bool sameFile = false;
    // The address is parsed into locals, so `name` and `external` change only once it has proved
    // well formed.
    if (parseArchiveUri(reference, archivePath, archive, entry, &sameFile) != 0) return false;
    name = entry;
    external = !sameFile;
    return true;
}
