// One `object` element of a map or a template read into a scene object: what it states
// replaces what the object holds, so a map object overrides only what it names.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_object_pimpl.h"
#include "scene/tmx_reader.h"

#include <cmath>
#include <new>

namespace Kestrova {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// "x,y x,y ...": pairs separated by blanks or tabs, every number finite. False when malformed.
bool parsePoints(const string& text, vector<SDL_FPoint>& out) {
    Tool& tool = Main::instance().tool();
    out.clear();
    size_t at = 0;
    for (;;) {
        while (at < text.size() && isBlank(text[at])) ++at;
        // Empty or all-blank text also ends here, giving an empty list and true.
        if (at >= text.size()) return true;
        const size_t comma = text.find(',', at);
        if (comma == string::npos) return false;
        // For "0,0 10,5" the first pass has comma 1 and end 3; the second starts at 4 with comma 6
        // and end 8, which is the size, so the loop finishes with two points.
        size_t end = comma + 1;
        while (end < text.size() && !isBlank(text[end])) ++end;
        SDL_FPoint point{0.0f, 0.0f};
        if (!tool.strToFloat(text.substr(at, comma - at), point.x) ||
            !tool.strToFloat(text.substr(comma + 1, end - comma - 1), point.y) || !std::isfinite(point.x) ||
            !std::isfinite(point.y))
            return false;
        out.push_back(point);
        at = end;
    }
}

void readObjectProperties(XML& xml, SceneObject::PIMPL& o, const string* fileFolder) {
    if (!xml.nodeChild()) return;
    do {
        string element;
        // In a do-while, continue jumps to the nodeNext() test, so a skipped child still moves the
        // cursor on.
        if (!xml.nodeGetName(element) || element != "property" || !xml.hasAttribute("name")) continue;
        const string name = xml.getAttributeString("name", "");
        string value;
        // The result is not looked at: a property without a value is still recorded under its
        // name.
        readTMXPropertyValue(xml, value);
        const string type = xml.getAttributeString("type", "");
        // Only these three are turned to #RRGGBBAA, and only when typed as color; other colours
        // keep the document's text.
        if ((name == "zovscn_shape_color" || name == "zovscn_light_color" || name == "zovscn_light_secondary_color") &&
            type == "color")
            convertTMXColor(value);
        // Replaces a value of that name read earlier, so a map object's property wins over its
        // template's.
        o.properties[name] = value;
        o.setPropertyType(name, isKeptPropertyType(type) ? type : string(), fileFolder);
    } while (xml.nodeNext());
    xml.nodeParent();
}

// The shapes and properties among the children; false for a malformed point list.
bool readObjectChildren(XML& xml, SceneObject::PIMPL& o, const string* fileFolder) {
    // An element with attributes alone is valid and keeps the shape it already had.
    if (!xml.nodeChild()) return true;
    do {
        string child;
        xml.nodeGetName(child);
        if (child == "ellipse") {
            o.shape.kind = SST_ELLIPSE;
        } else if (child == "point") {
            o.shape.kind = SST_POINT;
            // Drops a size taken from the attributes, which are read before the children, or from
            // a template.
            o.width = o.height = 0.0f;
        } else if (child == "polygon" || child == "polyline") {
            o.shape.kind = child == "polygon" ? SST_POLYGON : SST_POLYLINE;
            if (xml.hasAttribute("points") && !parsePoints(xml.getAttributeString("points", ""), o.shape.points)) {
                // The cursor must be back on the object element on failure too, because the caller
                // goes on from there with nodeNext().
                xml.nodeParent();
                return false;
            }
        } else if (child == "properties") {
            readObjectProperties(xml, o, fileFolder);
        }
    } while (xml.nodeNext());
    xml.nodeParent();
    return true;
}

}  // namespace

SceneObject* createTMXObject(Scene& scene, const string& type) {
    ISceneObjectFactory* factory = scene.getObjectFactory();
    // A null from the factory is no failure: the object then becomes a plain SceneObject.
    if (factory && !type.empty() && type != "ZovParticle")
        if (SceneObject* made = factory->createObject(type)) return made;
    return new (std::nothrow) SceneObject();
}

bool readTMXObject(XML& xml, SceneObject& object, const string* fileFolder) {
    SceneObject::PIMPL& o = SceneAccess::object(object);
    if (xml.hasAttribute("id")) o.id = xml.getAttributeInt("id", 0);
    if (xml.hasAttribute("name")) o.name = xml.getAttributeString("name", "");
    string type = xml.getAttributeString("type", "");
    if (type.empty()) type = xml.getAttributeString("class", "");
    if (!type.empty()) object.setType(type);

    // The held values serve as defaults: a template width of 32 stays 32 when the map element
    // states only x and y.
    float x = xml.getAttributeFloat("x", o.x), y = xml.getAttributeFloat("y", o.y);
    const float width = xml.getAttributeFloat("width", o.width), height = xml.getAttributeFloat("height", o.height);
    const float rotation = xml.getAttributeFloat("rotation", o.rotation);
    // The sign tests alone would let NaN through, since NaN < 0 is false. Position, size and
    // rotation are stored only once all five pass.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(rotation) || width < 0.0f || height < 0.0f)
        return false;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    o.rotation = rotation;
    if (xml.hasAttribute("gid")) o.tileGid = xml.getAttributeUint("gid", 0);
    if (xml.hasAttribute("visible")) o.visible = xml.getAttributeInt("visible", 1) != 0;
    // Tests the held id, so a gid that came from a template counts too.
    if (o.tileGid != 0) {
        o.shape.kind = SST_TILE;
        // Tiled places a tile object by its bottom edge; the scene keeps its top edge.
        if (xml.hasAttribute("y") && o.height > 0.0f) {
            o.y -= o.height;
            // The difference of two finite floats can still overflow to infinity.
            if (!std::isfinite(o.y)) return false;
        }
    }
    return readObjectChildren(xml, o, fileFolder);
}

}  // namespace Kestrova
