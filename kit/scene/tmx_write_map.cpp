// The map element: its attributes, the header comment and the map properties.
#include <Kestrova/Main.h>

#include "archive/xml/xml_own_documents.h"
#include "scene/scene_pimpl.h"
#include "scene/tmx_writer.h"

namespace Kestrova {

namespace {

// Opens the XML document of a level being saved and fills its root element. The new document and
// its id go into the save context, through which the tile set and object writers append their own
// elements, so this has to run before them. On success the document stays open with its cursor
// back on the root; on failure the context is left untouched.
constexpr int kErrMapDocument = -2047;

// Rounds up so that a partly covered tile still counts: 100 pixels with 32-pixel tiles give 131 /
// 32 = 4. `tile` must not be zero.
int tilesFor(int pixels, int tile) { return (pixels + tile - 1) / tile; }

void writeMapProperties(SceneSaveContext& c) {
    XML& xml = *c.xml;
    const Scene::PIMPL& s = scenePart(*c.scene);
    xml.nodeCreate("properties");
    writeTMXIntProperty(xml, "zovscn_version", s.version);
    writeTMXProperty(xml, "zovscn_name", c.levelName, "");
    writeTMXProperty(xml, "zovscn_creation_date", s.creationDate, "");
    writeTMXProperty(xml, "zovscn_modification_date", s.modificationDate, "");
    writeTMXIntProperty(xml, "zovscn_viewport_x", s.viewport.x);
    writeTMXIntProperty(xml, "zovscn_viewport_y", s.viewport.y);
    writeTMXIntProperty(xml, "zovscn_viewport_width", s.viewport.w);
    writeTMXIntProperty(xml, "zovscn_viewport_height", s.viewport.h);
    writeTMXProperty(xml, "zovscn_lighting_ambient", packedColorToTMX(s.ambientColor), "color");
    writeTMXFloatProperty(xml, "zovscn_lighting_ambient_intensity", s.ambientIntensity);
    writeTMXBoolProperty(xml, "zovscn_lighting_enabled", s.lightingEnabled);
    writeTMXBoolProperty(xml, "zovscn_effects_enabled", s.effectsEnabled);
    // Steps back out of `properties`, so that elements created next become its siblings, not its
    // children.
    xml.nodeParent();
}

// Tiled's map background: the packed colour turned alpha first, in lower-case hex.
string backgroundColorText(uint32_t rgba) {
    char text[16];
    // 0x112233FF becomes 0x00112233 | 0xFF000000, printed as "#ff112233".
    std::snprintf(text, sizeof text, "#%08x", unsigned((rgba >> 8) | (rgba << 24)));
    return text;
}

}  // namespace

int writeTMXMapHeader(SceneSaveContext& c) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = createOwnDocument("map");
    XML* xml = id > 0 ? documents.get(id) : nullptr;
    if (!xml || !xml->nodeFirst()) {
        // Without a positive id no document was made, so there is nothing to close.
        if (id > 0) documents.close(id);
        return kErrMapDocument;
    }
    // Set only once the root is reachable; writeMapProperties below writes through `c.xml`.
    c.documentId = id;
    c.xml = xml;
    const Scene::PIMPL& s = scenePart(*c.scene);
    xml->setComment(" DIZUDUZO scene: a Tiled map with Kestrova's zovscn_ properties ");
    xml->setAttributeString("version", "1.10");
    xml->setAttributeString("orientation", "orthogonal");
    xml->setAttributeString("renderorder", "right-down");
    xml->setAttributeInt("width", tilesFor(c.pixelWidth, c.tileWidth));
    xml->setAttributeInt("height", tilesFor(c.pixelHeight, c.tileHeight));
    xml->setAttributeInt("tilewidth", c.tileWidth);
    xml->setAttributeInt("tileheight", c.tileHeight);
    // Only an all-zero value omits the attribute; a colour with zero alpha is still written.
    if (s.backgroundColor != 0) xml->setAttributeString("backgroundcolor", backgroundColorText(s.backgroundColor));
    writeMapProperties(c);
    return 0;
}

}  // namespace Kestrova
