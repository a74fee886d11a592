#pragma once
// The preview moves the scene's viewport into the editor's window; a map written out must keep
// its own. While a scope lives, the scene holds the map's viewport, and the preview's again after.
#include <Kestrova/Scene.h>

class MapViewportScope {
public:
    MapViewportScope(Kestrova::Scene* scene, SDL_Rect mapViewport) : scene(scene) {
        if (scene && scene->getViewport(&preview)) held = scene->setViewport(&mapViewport);
    }
    ~MapViewportScope() {
        if (held) scene->setViewport(&preview);
    }
    MapViewportScope(const MapViewportScope&) = delete;
    MapViewportScope& operator=(const MapViewportScope&) = delete;

private:
    Kestrova::Scene* scene;
    SDL_Rect preview{};
    bool held = false;
};
