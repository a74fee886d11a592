// Object properties: the text store, the typed getters, the values cached from the kit's own
// properties, and which of those may still change once the object is placed.
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Tool.h>

#include "scene/scene_access.h"
#include "scene/scene_layer_object_pimpl.h"
#include "scene/scene_log.h"
#include "scene/scene_object_pimpl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace Kestrova {

namespace {

// Property values are kept as text and parsed by the typed getters, while a few are also cached as
// fields of the object's part. Until an object is placed, setProperty() takes any text under a
// non-empty name. Afterwards the name must have a table row that allows the object's type, and the
// text must pass that row's rule. An accepted change then goes either to the emitter fields or
// through refreshCachedProperties(), so the caches follow the text. Removal works only before
// placement and drops the recorded type along with the value.
enum class ValueRule { Boolean, Integer, Float, Colour, Keyword, AnyText };

// A kit property that a placed object may change: the classes allowed (null: any) and the
// rule with its range.
struct PlacedProperty {
    const char* name;
    const char* classes[2];
    ValueRule rule;
    // Read only by the Integer and Float rules; rows with another rule leave both at 0.
    double low, high;
    // When true, low itself is refused: a light angle of 0 fails while 360 passes.
    bool lowOpen;
};

// An infinite bound, so every finite number passes the comparison in inRange().
constexpr double kNoLimit = HUGE_VAL;

// Each name has one row. placedProperty() stops at the first row with the name, so a second row
// for another class would not be reached; further classes belong in the same row.
constexpr PlacedProperty kPlacedProperties[] = {
    {"zovscn_shape_color", {nullptr, nullptr}, ValueRule::Colour, 0, 0, false},
    {"zovscn_z", {nullptr, nullptr}, ValueRule::Integer, -kNoLimit, kNoLimit, false},
    {"zovscn_blocks_particles", {nullptr, nullptr}, ValueRule::Boolean, 0, 0, false},
    {"zovscn_portal_closed", {"ZovPortal", nullptr}, ValueRule::Boolean, 0, 0, false},
    {"zovscn_occludes_light", {"ZovPortal", "ZovOccluder"}, ValueRule::Boolean, 0, 0, false},
    {"zovscn_movement_cost", {"ZovPortal", "ZovOccluder"}, ValueRule::Integer, 0, 255, false},
    {"zovscn_particle_autoplay", {"ZovParticle", nullptr}, ValueRule::Boolean, 0, 0, false},
    {"zovscn_particle_follow", {"ZovParticle", nullptr}, ValueRule::Boolean, 0, 0, false},
    {"zovscn_particle_offset_x", {"ZovParticle", nullptr}, ValueRule::Float, -kNoLimit, kNoLimit, false},
    {"zovscn_particle_offset_y", {"ZovParticle", nullptr}, ValueRule::Float, -kNoLimit, kNoLimit, false},
    {"zovscn_particle_offscreen_update_rate", {"ZovParticle", nullptr}, ValueRule::Integer, 0, kNoLimit, false},
    {"zovscn_particle_collision_tile_layer", {"ZovParticle", nullptr}, ValueRule::AnyText, 0, 0, false},
    {"zovscn_particle_collision_object_layer", {"ZovParticle", nullptr}, ValueRule::AnyText, 0, 0, false},
    {"zovscn_light_range_px", {"ZovLight", nullptr}, ValueRule::Float, 0, kNoLimit, true},
    {"zovscn_light_intensity", {"ZovLight", nullptr}, ValueRule::Float, 0, 1, false},
    {"zovscn_light_angle_deg", {"ZovLight", nullptr}, ValueRule::Float, 0, 360, true},
    {"zovscn_light_animation_rate", {"ZovLight", nullptr}, ValueRule::Float, -kNoLimit, kNoLimit, false},
    {"zovscn_light_animation_amount", {"ZovLight", nullptr}, ValueRule::Float, 0, 1, false},
    {"zovscn_light_animation_radius_amount", {"ZovLight", nullptr}, ValueRule::Float, 0, 1, false},
    {"zovscn_light_color", {"ZovLight", nullptr}, ValueRule::Colour, 0, 0, false},
    {"zovscn_light_secondary_color", {"ZovLight", nullptr}, ValueRule::Colour, 0, 0, false},
    {"zovscn_light_shadows", {"ZovLight", nullptr}, ValueRule::Boolean, 0, 0, false},
    {"zovscn_light_animation", {"ZovLight", nullptr}, ValueRule::Keyword, 0, 0, false},
};

const PlacedProperty* placedProperty(const string& name, const string& type) {
    for (const PlacedProperty& p : kPlacedProperties) {
        if (name != p.name) continue;
        // An empty first place means any class, so a restricted row has to fill classes[0] first.
        if (!p.classes[0]) return &p;
        for (const char* allowed : p.classes)
            if (allowed && type == allowed) return &p;
        return nullptr;
    }
    return nullptr;
}

bool inRange(double value, const PlacedProperty& p) {
    return (p.lowOpen ? value > p.low : value >= p.low) && value <= p.high;
}

// The cast matters: isxdigit() is undefined for a negative char, which bytes above 127 can be.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Stricter than the getters: readBool() takes "yes" as true, but a placed object refuses it here.
bool valueFits(const string& value, const PlacedProperty& p) {
    Tool& tool = Main::instance().tool();
    switch (p.rule) {
        case ValueRule::Boolean:
            return value == "true" || value == "false" || value == "1" || value == "0";
        // The number is written back and compared with the text, so only the plain decimal form
        // passes. "7" comes back as "7", while "007", "+7" and "7px" differ from what is written
        // back and are refused.
        case ValueRule::Integer: {
            string back;
            const int number = tool.strDecToInt(value);
            return tool.intToStrDec(number, back) && back == value && inRange(number, p);
        }
        case ValueRule::Float: {
            float number = 0.0f;
            return tool.strToFloat(value, number) && std::isfinite(number) && inRange(number, p);
        }
        case ValueRule::Colour:
            // Exactly '#' and eight hex digits; the shorter forms that shapeColourOf() can read
            // are refused once the object is placed.
            if (value.size() != 9 || value[0] != '#') return false;
            for (size_t i = 1; i < value.size(); ++i)
                if (!isHex(value[i])) return false;
            return true;
        case ValueRule::Keyword:
            return value == "none" || value == "pulse" || value == "flicker" || value == "candle";
        case ValueRule::AnyText:
            return true;
    }
    return false;
}

// Like reading a C unsigned long: blanks, a sign and "0x" are accepted, a minus negates, reading
// stops at the first other character, and a number beyond 32 bits saturates.
uint32_t readLooseHex(const string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // The prefix is skipped only when a hex digit follows it. In "0xg" the 0 is read as the number
    // and reading stops at the x.
    if (at + 2 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') && isHex(text[at + 2]))
        at += 2;
    uint64_t value = 0;
    bool overflow = false;
    for (; at < text.size() && isHex(text[at]); ++at) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        value = value * 16u + uint64_t(c <= '9' ? c - '0' : c - 'a' + 10);
        // Clamping at every digit keeps a long text from wrapping the 64-bit value round to a
        // small number.
        if (value > 0xFFFFFFFFull) overflow = true, value = 0xFFFFFFFFull;
    }
    // Saturation goes before the sign: a negative number that is too large gives 0xFFFFFFFF as
    // well. In range, "-1" also becomes 0xFFFFFFFF, by wrapping.
    if (overflow) return 0xFFFFFFFFu;
    return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

// The length of the text after '#' decides, not the digits read. "#FF8000" has six characters, so
// it is shifted and gets a low byte of FF: 0xFF8000FF. "#11223344" has eight and stays 0x11223344.
uint32_t shapeColourOf(const string& value) {
    const string digits = !value.empty() && value[0] == '#' ? value.substr(1) : value;
    const uint32_t number = readLooseHex(digits);
    return digits.size() > 6 ? number : (number << 8) | 0xFFu;
}

// The default stands only for an absent property. A text that is present but not recognised, even
// an empty one, reads as false.
bool readBool(const map<string, string>& properties, const string& name, bool defaultValue) {
    auto found = properties.find(name);
    if (found == properties.end()) return defaultValue;
    Tool& tool = Main::instance().tool();
    return found->second == "1" || tool.strCompare(found->second, "true") || tool.strCompare(found->second, "yes");
}

// 15 is the length of the prefix. "zovscn_blocks_particles" does not match, so setProperty() sends
// it through the cache refresh.
bool isParticleProperty(const string& name) { return name.compare(0, 15, "zovscn_particle") == 0; }

}  // namespace

uint32_t sceneTypeHash(const string& type) {
    if (type.empty()) return 0;
    const uint64_t hash = Main::instance().tool().xxHash3(type.data(), type.size(), 0);
    // Both halves are mixed by XOR: 0x1234567800000001 gives 0x12345678 ^ 0x00000001 = 0x12345679.
    return uint32_t(hash >> 32) ^ uint32_t(hash);
}

// Everything is worked out from scratch, so a removed property falls back to its default: false,
// true and 0x808080FF. An empty colour text also gives that grey.
void SceneObject::PIMPL::refreshCachedProperties() {
    typeHash = sceneTypeHash(type);
    blocksParticles = readBool(properties, "zovscn_blocks_particles", false);
    portalClosed = readBool(properties, "zovscn_portal_closed", true);
    shapeColor = 0x808080FF;
    auto colour = properties.find("zovscn_shape_color");
    if (colour != properties.end() && !colour->second.empty()) shapeColor = shapeColourOf(colour->second);
}

string SceneObject::PIMPL::propertyType(const string& name) const {
    const ReadPropertyType* read = readPropertyType(name);
    return read ? read->type : string();
}

// The pointer leads into the propertyTypes vector, so a later setPropertyType() can invalidate it.
const SceneObject::PIMPL::ReadPropertyType* SceneObject::PIMPL::readPropertyType(const string& name) const {
    for (const ReadPropertyType& read : propertyTypes)
        if (read.name == name) return &read;
    return nullptr;
}

void SceneObject::PIMPL::setPropertyType(const string& name, const string& type, const string* fileFolder) {
    auto found = std::find_if(propertyTypes.begin(), propertyTypes.end(),
                              [&name](const ReadPropertyType& entry) { return entry.name == name; });
    if (type.empty()) {
        if (found != propertyTypes.end()) propertyTypes.erase(found);
        return;
    }
    if (found == propertyTypes.end())
        found = propertyTypes.insert(propertyTypes.end(), ReadPropertyType{name, {}, false, {}});
    found->type = type;
    // Overwritten on every call, so a folder from an earlier document does not outlive a type set
    // without one.
    found->fileOnDisk = fileFolder != nullptr;
    found->fileFolder = fileFolder ? *fileFolder : string();
}

bool SceneObject::getPropertyBool(const string& name, bool defaultValue) const {
    return readBool(objectPart->properties, name, defaultValue);
}

// An unreadable text gives the default here, unlike in getPropertyInt().
float SceneObject::getPropertyFloat(const string& name, float defaultValue) const {
    auto found = objectPart->properties.find(name);
    float value = 0.0f;
    if (found == objectPart->properties.end() || !Main::instance().tool().strToFloat(found->second, value))
        return defaultValue;
    return value;
}

// The default is used only when the property is absent; any text present is left to strDecToInt().
int SceneObject::getPropertyInt(const string& name, int defaultValue) const {
    auto found = objectPart->properties.find(name);
    return found == objectPart->properties.end() ? defaultValue : Main::instance().tool().strDecToInt(found->second);
}

string SceneObject::getPropertyString(const string& name, const string& defaultValue) const {
    auto found = objectPart->properties.find(name);
    return found == objectPart->properties.end() ? defaultValue : found->second;
}

bool SceneObject::hasProperty(const string& name) const { return objectPart->properties.count(name) != 0; }

bool SceneObject::setProperty(const string& name, const string& value) {
    PIMPL& o = *objectPart;
    if (name.empty()) return false;
    if (!o.placed()) {
        // No value check at this stage: the text is stored as given, and the getters deal with it
        // later.
        o.properties[name] = value;
        o.refreshCachedProperties();
        return true;
    }
    // Refusals are told in the log: a false alone leaves a game's developer guessing.
    const PlacedProperty* rule = placedProperty(name, o.type);
    if (!rule) {
        sceneLog(LL_WARNING,
                 "[SceneObject] Warning: property '%s' of object '%s' was not set: once an object is in a layer or "
                 "initialised, only the kit's own properties its class ('%s') may change can be set. Set the others "
                 "before SceneLayerObject::addObject.\n",
                 name.c_str(), o.name.c_str(), o.type.c_str());
        return false;
    }
    if (!valueFits(value, *rule)) {
        sceneLog(LL_WARNING, "[SceneObject] Warning: property '%s' of object '%s' was not set: '%s' is not a value it takes.\n",
                 name.c_str(), o.name.c_str(), value.c_str());
        return false;
    }
    // Stored first, because the getters and the refresh below read the new value from the map.
    o.properties[name] = value;
    if (isParticleProperty(name)) {
        if (name == "zovscn_particle_follow") {
            o.followEmitter = getPropertyBool(name, true);
        } else if (name == "zovscn_particle_offset_x") {
            o.emitterOffsetX = getPropertyFloat(name, 0.0f);
        } else if (name == "zovscn_particle_offset_y") {
            o.emitterOffsetY = getPropertyFloat(name, 0.0f);
        } else if (name == "zovscn_particle_offscreen_update_rate") {
            o.offscreenRate = float(getPropertyInt(name, 0));
            // Time gathered under the old rate must not count towards the new threshold.
            o.offscreenAccumulator = 0.0f;
        } else if (name != "zovscn_particle_autoplay") {
            // Of the table's particle rows only the two collision layer names get here; the next
            // update() resolves them. Autoplay is just stored, for initialize() to read.
            o.collisionRebindPending = true;
        }
        const bool moves = name == "zovscn_particle_follow" || name == "zovscn_particle_offset_x" ||
                           name == "zovscn_particle_offset_y";
        // Done whatever followEmitter now says, so a new offset shows at once even on an emitter
        // that does not follow the object.
        if (moves)
            if (ParticleEmitter* emitter = getParticleEmitter())
                emitter->setPosition(o.x + o.emitterOffsetX, o.y + o.emitterOffsetY);
        return true;
    }
    o.refreshCachedProperties();
    // The refresh above has to come first, so that the layer finds the new cached values. An
    // object that is initialised but in no layer has nothing to mark.
    if ((name == "zovscn_blocks_particles" || name == "zovscn_portal_closed") && o.ownerLayer)
        SceneAccess::objects(*o.ownerLayer).markParticleSetDirty();
    return true;
}

// On a placed object, a property it does not have gives false without a warning.
bool SceneObject::removeProperty(const string& name) {
    PIMPL& o = *objectPart;
    if (o.placed() && o.properties.count(name) != 0) {
        sceneLog(LL_WARNING,
                 "[SceneObject] Warning: property '%s' of object '%s' was not removed: once an object is in a layer or "
                 "initialised, its properties stay.\n",
                 name.c_str(), o.name.c_str());
        return false;
    }
    if (o.placed() || !o.properties.erase(name)) return false;
    // An empty type drops the record, so a property set again under this name does not inherit the
    // old type.
    o.setPropertyType(name, string());
    o.refreshCachedProperties();
    return true;
}

}  // namespace Kestrova
