// The load-back check before a map text is stored in an archive.
#include "scenes/scene_load_back.h"

#include <Kestrova/Scene.h>

#include <cstdio>

using namespace Kestrova;

namespace {

// The check loads under a name of its own while the map being edited stays open.
unsigned loadBackCounter = 0;

}  // namespace

int loadBackSceneText(const uint8_t* text, int length, const string& archivePath) {
    if (!text || length <= 0) return -511;
    char name[48];
    std::snprintf(name, sizeof name, "__scene_load_back_%u.tmx", loadBackCounter++);
    SceneMgr& scenes = Main::instance().sceneMgr();
    const int id = scenes.loadFromBuffer(text, length, name, archivePath, nullptr);
    if (id <= 0) return id < 0 ? id : -1274;
    scenes.close(id);
    return 0;
}

string sceneLoadBackFailure(int code) {
    char text[160];
    std::snprintf(text, sizeof text, "The map could not be loaded back as a Scene (code %d), so nothing was stored.",
                  code);
    return text;
}
