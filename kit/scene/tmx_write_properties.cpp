// Properties as the level format writes them: plain and typed values, colours in Tiled's
// alpha-first order, and the types object properties are written with: the kit's own by name,
// others as the level they were read from typed them.
#include "scene/tmx_writer.h"

#include "core/tool/float_text.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Kestrova {

namespace {

bool isHexDigits(const string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool inList(const string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// "true"/"1" and "false"/"0" exactly.
bool exactBool(const string& value, bool& out) {
    if (value == "true" || value == "1") return out = true, true;
    if (value == "false" || value == "0") return out = false, true;
    return false;
}

bool completeFiniteFloat(const string& value, float& out) {
    if (value.empty()) return false;
    char* end = nullptr;
    out = std::strtof(value.c_str(), &end);
    return end == value.c_str() + value.size() && std::isfinite(out);
}

// An optional "-" and the digits up to the first other character, printed back.
string decimalPrintedBack(const string& value, long long& number) {
    size_t i = value.empty() || value[0] != '-' ? 0 : 1;
    number = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])) && number < 1000000000000LL; ++i)
        number = number * 10 + (value[i] - '0');
    if (!value.empty() && value[0] == '-') number = -number;
    return std::to_string(number).c_str();
}

bool isExactInt(const string& value, bool nonNegative) {
    long long number = 0;
    return decimalPrintedBack(value, number) == value && number >= (nonNegative ? 0 : INT32_MIN) && number <= INT32_MAX;
}

// Whether `value` is still one of the property type `type` a level gave it.
bool valueFitsType(const string& type, const string& value) {
    bool flag = false;
    float number = 0.0f;
    if (type == "int") return isExactInt(value, false);
    if (type == "object") return isExactInt(value, true);
    if (type == "float") return completeFiniteFloat(value, number);
    if (type == "bool") return exactBool(value, flag);
    // Tiled writes an unset colour as an empty value.
    if (type == "color")
        return value.empty() || ((value.size() == 7 || value.size() == 9) && value[0] == '#' && isHexDigits(value, 1));
    return type == "file";
}

// The kit's own typed properties, by name: true when `name` is one, written with its type when
// the value is one of it, else as text.
bool writeKitTypedProperty(XML& xml, const string& name, const string& value) {
    const char* type = "";
    string text = value;
    if (inList(name, {"zovscn_particle_autoplay", "zovscn_particle_follow", "zovscn_blocks_particles",
                      "zovscn_portal_closed", "zovscn_occludes_light", "zovscn_light_shadows"})) {
        bool flag = false;
        if (exactBool(value, flag)) {
            type = "bool";
            text = flag ? "true" : "false";
        }
    } else if (inList(name, {"zovscn_shape_color", "zovscn_light_color", "zovscn_light_secondary_color"})) {
        if (value.size() == 9 && value[0] == '#' && isHexDigits(value, 1)) {
            type = "color";
            text = colorTextToTMX(value);
        }
    } else if (inList(name, {"zovscn_particle_offset_x", "zovscn_particle_offset_y", "zovscn_light_range_px",
                             "zovscn_light_intensity", "zovscn_light_animation_rate", "zovscn_light_animation_amount",
                             "zovscn_light_animation_radius_amount", "zovscn_light_angle_deg"})) {
        float number = 0.0f;
        if (completeFiniteFloat(value, number)) {
            type = "float";
            text = shortestFloatText(number);
        }
    } else if (inList(name, {"zovscn_z", "zovscn_movement_cost", "zovscn_particle_offscreen_update_rate"})) {
        long long number = 0;
        const bool exact = decimalPrintedBack(value, number) == value;
        const bool inRange = name == "zovscn_movement_cost"                      ? number >= 0 && number <= 255
                             : name == "zovscn_particle_offscreen_update_rate" ? number >= 0
                                                                               : true;
        if (exact && inRange && number >= INT32_MIN && number <= INT32_MAX) type = "int";
    } else {
        return false;
    }
    writeTMXProperty(xml, name.c_str(), text, type);
    return true;
}

}  // namespace

void writeTMXProperty(XML& xml, const char* name, const string& value, const char* type) {
    xml.nodeCreate("property");
    xml.setAttributeString("name", name);
    // Tiled writes a value of several lines as the element's text, and reads it only there.
    const bool lines = value.find('\n') != string::npos;
    if (!lines) xml.setAttributeString("value", value);
    if (type && *type) xml.setAttributeString("type", type);
    if (lines) xml.setText(value);
    xml.nodeParent();
}

void writeTMXIntProperty(XML& xml, const char* name, int value) {
    writeTMXProperty(xml, name, std::to_string(value).c_str(), "int");
}

void writeTMXFloatProperty(XML& xml, const char* name, float value) {
    writeTMXProperty(xml, name, shortestFloatText(value), "float");
}

void writeTMXBoolProperty(XML& xml, const char* name, bool value) {
    writeTMXProperty(xml, name, value ? "true" : "false", "bool");
}

string packedColorToTMX(uint32_t rgba) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08X", unsigned(rgba));
    return colorTextToTMX(text);
}

string colorTextToTMX(const string& text) {
    if (text.size() != 9 || text[0] != '#') return text;
    string out = "#";
    out.append(text, 7, 2).append(text, 1, 6);
    return out;
}

string writtenPropertyValue(const SceneSaveContext& c, const SceneObject::PIMPL& o, const string& name,
                            const string& value, const string& documentFolder) {
    const SceneObject::PIMPL::ReadPropertyType* read = o.readPropertyType(name);
    if (!read || read->type != "file" || !read->fileOnDisk || c.archiveMode()) return value;
    return rebasedReference(value, read->fileFolder, documentFolder);
}

void writeTypedObjectProperty(XML& xml, const string& name, const string& value, const string& readType) {
    if (writeKitTypedProperty(xml, name, value)) return;
    writeTMXProperty(xml, name.c_str(), value, valueFitsType(readType, value) ? readType.c_str() : "");
}

}  // namespace Kestrova
