#pragma once
// A full map export writes the map's tile sets and pictures beside it under names its archive
// chose, and folders hold the exports of other maps: before anything is written, the user is
// asked about every file there that the export would replace.
#include <Kestrova/Base.h>

namespace Kestrova {
class Scene;
}

// 0 when saving `scene` to `target` as a full export does (Scene::save: plain files,
// consolidation forced) replaces no file but the map's own (asked about before) without the
// user's Yes. The scene is saved once into a scratch folder; each tile set or picture it writes
// that exists beside `target` with other bytes is asked about by its whole path. Templates are
// not asked about: the save never replaces one. -1 when the user answers No (nothing is written
// then) or no scratch folder can be made. `files` gets the whole paths the save will write:
// the map first, then its tile sets, pictures and new templates by name; `templates` the whole
// paths of every template the map names there, written or left as they are. Application
// thread only.
int confirmMapExportReplaces(Kestrova::Scene& scene, const Kestrova::string& target, const Kestrova::string& mapName,
                             Kestrova::vector<Kestrova::string>& files, Kestrova::vector<Kestrova::string>& templates);
// After the save to `mapFile`: a template file there that the written map names and the
// scratch save did not foresee (`templates`) is the map's own, which the save wrote under a
// free name because another document had the name: it is added to `files`.
void addTemplatesWrittenUnderFreeNames(const Kestrova::string& mapFile, const Kestrova::vector<Kestrova::string>& templates,
                                       Kestrova::vector<Kestrova::string>& files);
