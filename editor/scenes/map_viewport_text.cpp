// The stored viewport of a map, read from the map element's own properties.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include "scenes/map_viewport_text.h"

using namespace Kestrova;

SDL_Rect mapViewportOfText(const uint8_t* text, int length) {
    SDL_Rect viewport{0, 0, 320, 200};
    if (!text || length <= 0) return viewport;
    const char* const names[] = {"zovscn_viewport_x", "zovscn_viewport_y", "zovscn_viewport_width",
                                 "zovscn_viewport_height"};
    int* const sides[] = {&viewport.x, &viewport.y, &viewport.w, &viewport.h};
    bool taken[] = {false, false, false, false};
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.loadFromBuffer(text, length, "map viewport");
    XML* map = id > 0 ? documents.get(id) : nullptr;
    if (map && map->nodePointTo(2, "map", "properties") && map->nodeChild()) {
        do {
            string element;
            if (!map->nodeGetName(element) || element != "property") continue;
            const string name = map->getAttributeString("name", "");
            // The first property of a name counts, and one that does not read is 0, as for the kit.
            for (int side = 0; side < 4; ++side)
                if (name == names[side] && !taken[side]) {
                    *sides[side] = map->getAttributeInt("value", 0);
                    taken[side] = true;
                }
        } while (map->nodeNext());
    }
    if (id > 0) documents.close(id);
    return viewport;
}
