// "scene": the manager's group with pausing, lighting, effects, debug overlays, layer
// visibility, objects and cameras of each scene at run time.
#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/pimpl_manager.h"
#include "scene/scene_access.h"
#include "scene/scene_layer_pimpl.h"
#include "scene/scene_pimpl.h"

#include <cctype>
#include <cmath>

namespace Kestrova {

namespace {

// Turns the true or false of a scene call into a command result, where 0 means success.
int refusedUnless(bool accepted) { return accepted ? 0 : EC_REFUSED; }

// A decimal layer id naming a filled slot, else 0.
int layerIdOf(Scene& scene, const string& word) {
    // Nine digits at most fit an int, so the conversion below can't overflow or throw. Signs and
    // spaces are refused by the digit test, while leading zeros pass: "007" is layer 7.
    if (word.empty() || word.size() > 9) return 0;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    const int id = std::stoi(std::string(word.c_str()));
    const Scene::PIMPL& s = scenePart(scene);
    return id >= 1 && id <= int(s.layers.size()) && s.layers[size_t(id - 1)] ? id : 0;
}

// Word 3 is the overlay and word 4 the switch. Grid and camera belong to the whole scene, the
// others go through the object overlays, here for all five kinds at once.
int overlayCommand(Scene& scene, const vector<string>& a) {
    if (a.size() < 5) return EC_BAD_ARGUMENT;
    const bool on = a[4] == "on";
    if (a[3] == "grid") return refusedUnless(scene.setDebugOverlay(SDO_GRID, on));
    if (a[3] == "camera") return refusedUnless(scene.setDebugOverlay(SDO_CAMERA, on));
    const eSceneDebugOverlay overlay = a[3] == "bounds" ? SDO_BOUNDS
                                       : a[3] == "shapes" ? SDO_SHAPES
                                       : a[3] == "names"  ? SDO_NAMES
                                                          : SDO_TRIGGERS;
    return refusedUnless(scene.setDebugObjectOverlay(overlay, eSceneDebugObjectType(0x1F), on));
}

// Show and hide set the render flag, pause and resume the paused flag. Any other word, such as
// info, prints the layer's name, type and flags.
int layerCommand(Scene& scene, int id, const vector<string>& a, Console* console) {
    if (a.size() < 5) return EC_BAD_ARGUMENT;
    if (a[4] == "show" || a[4] == "hide") return refusedUnless(scene.setLayerFeatures(id, SLF_RENDER, a[4] == "show"));
    if (a[4] == "pause" || a[4] == "resume") return refusedUnless(scene.setLayerFeatures(id, SLF_PAUSED, a[4] == "pause"));
    string name;
    scene.getLayerName(id, name);
    console->print(" %d - %s; type %d; flags %u\n", id, name.c_str(), int(scene.getLayerType(id)),
                   unsigned(scene.getLayerFeatures(id)));
    return 0;
}

int objectsCommand(Scene& scene, int id, Console* console) {
    SceneLayerObject* layer = scene.accessLayerObject(id);
    // The slot is known to be filled by now, so a layer that can't be had as an object layer is a
    // bad argument and not an unknown id.
    if (!layer) return EC_BAD_ARGUMENT;
    SceneLayerObject::ObjectList objects;
    layer->getObjects(objects);
    for (SceneObject* object : objects)
        console->print(" %d - %s (%s)\n", object->getID(), object->getName().c_str(), object->getType().c_str());
    return 0;
}

// Four words print the camera, six move it; a single coordinate is refused. Moving goes through
// setCameraPosition, so it also puts the camera in manual mode and ends any following.
int cameraCommand(Scene& scene, int id, const vector<string>& a, Console* console) {
    if (a.size() == 4) {
        float x = 0.0f, y = 0.0f;
        scene.getLayerPosition(id, &x, &y);
        console->print(" Camera mode %d; layer position %.2f, %.2f\n", int(scene.getCameraMode(id)), double(x), double(y));
        return 0;
    }
    Tool& tool = Main::instance().tool();
    float x = 0.0f, y = 0.0f;
    // Infinite and NaN values are caught here so that they are reported as a bad argument;
    // setCameraPosition would turn them down as well, but as a refusal.
    if (a.size() != 6 || !tool.strToFloat(a[4], x) || !tool.strToFloat(a[5], y) || !std::isfinite(x) ||
        !std::isfinite(y))
        return EC_BAD_ARGUMENT;
    return refusedUnless(scene.setCameraPosition(id, x, y, false));
}

// Word 1 is the command, word 2 the scene, which arrives already looked up as the object, and word
// 3 on belong to the command. The caller must pass at least two words, as word 1 is read
// unchecked. The cast also covers a null object.
int runSceneCommand(vector<string>* args, Console* console, ObjectBase* object) {
    const vector<string>& a = *args;
    auto* scene = dynamic_cast<Scene*>(object);
    if (!scene) return EC_BAD_ARGUMENT;
    const string& command = a[1];
    if (command == "pause") return refusedUnless(scene->pause());
    if (command == "resume") return refusedUnless(scene->resume());
    if (command == "lighting" || command == "effects") {
        if (a.size() < 4) return EC_BAD_ARGUMENT;
        // These two setters give no result to pass on, so the command reports success.
        if (command == "lighting")
            scene->setLightingEnabled(a[3] == "on");
        else
            scene->setEffectsEnabled(a[3] == "on");
        return 0;
    }
    if (command == "overlay") return overlayCommand(*scene, a);
    if (command == "layers") {
        const Scene::PIMPL& s = scenePart(*scene);
        // Prints the slot number plus one, which is the id the other commands take. Empty slots
        // are skipped, so the ids listed may have gaps.
        for (size_t i = 0; i < s.layers.size(); ++i)
            if (SceneLayer* layer = s.layers[i])
                console->print(" %d - %s (type %d, flags %u)\n", int(i + 1), SceneAccess::layer(*layer).name.c_str(),
                               int(layer->getType()), unsigned(SceneAccess::layer(*layer).features));
        return 0;
    }
    if (command == "layer" || command == "objects" || command == "camera") {
        if (a.size() < 4) return EC_BAD_ARGUMENT;
        // Checked once for the three commands, so their functions can rely on a filled slot.
        const int id = layerIdOf(*scene, a[3]);
        if (id == 0) return EC_UNKNOWN_ID;
        if (command == "layer") return layerCommand(*scene, id, a, console);
        if (command == "objects") return objectsCommand(*scene, id, console);
        return cameraCommand(*scene, id, a, console);
    }
    return EC_BAD_ARGUMENT;
}

// Word 3 of "layer", "objects" and "camera": the filled slots of the scene named by word 2.
void completeLayerIds(const vector<string>& tokens, int argIndex, vector<Console::Completion>& out) {
    if (argIndex != 3 || tokens.size() < 3) return;
    const string& command = tokens[1];
    if (command != "layer" && command != "objects" && command != "camera") return;
    // The scene is found by name or id from what has been typed so far; until that matches a
    // scene, nothing is offered.
    auto* scene = dynamic_cast<Scene*>(partOf<PIMPL_M>(Main::instance().sceneMgr()).findByNameOrId(tokens[2], 0));
    if (!scene) return;
    const Scene::PIMPL& s = scenePart(*scene);
    for (size_t i = 0; i < s.layers.size(); ++i) {
        SceneLayer* layer = s.layers[i];
        // Only object layers are offered for "objects", since the command refuses the rest.
        if (!layer || (command == "objects" && layer->getType() != SLT_OBJECT)) continue;
        out.push_back({std::to_string(i + 1).c_str(), SceneAccess::layer(*layer).name});
    }
}

}  // namespace

// The usages give the words after the command name, starting with the scene as word 2;
// runSceneCommand and completeLayerIds count on that order. A new command needs a line here and a
// branch in runSceneCommand. The lambda fetches the scene manager when it is called and not while
// registering.
int registerSceneCommands(Console* console) {
    const CommandUsages usages = {
        {"layers <id>", "List allocated layers"},
        {"pause <id>", "Pause scene layers"},
        {"resume <id>", "Resume scene layers"},
        {"lighting <id> on|off", "Toggle scene lighting"},
        {"effects <id> on|off", "Toggle scene effects"},
        {"overlay <id> grid|camera|bounds|shapes|names|triggers on|off", "Toggle debug overlays"},
        {"layer <id> <layer> info|show|hide|pause|resume", "Inspect or control one layer"},
        {"objects <id> <layer>", "List objects in a layer"},
        {"camera <id> <layer> [x] [y]", "Inspect camera or set its position"},
    };
    return registerManagerCommands(console, "scene", "Scene debugging controls",
                                   []() -> ManagerBase& { return Main::instance().sceneMgr(); }, usages,
                                   runSceneCommand, completeLayerIds, 0);
}

}  // namespace Kestrova
