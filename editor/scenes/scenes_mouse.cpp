// Mouse input in the Scenes tab's preview: picking the object nearest the pointer, dragging
// lights, particle effects and other objects with the right button, and panning the selected
// layer with the left one. A finished drag writes the scene back into the text at once.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <SDL3/SDL_events.h>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_markers.h"

using namespace Kestrova;

namespace {

// Objects further from the pointer than this are not hovered or picked.
constexpr float PICK_RADIUS = 8;

// The right and bottom edges lie outside: a viewport at x 100 with width 200 takes x from 100 up
// to, but not including, 300.
bool insideViewport(const SDL_Rect& viewport, float x, float y) {
    return x >= float(viewport.x) && y >= float(viewport.y) && x < float(viewport.x + viewport.w) &&
           y < float(viewport.y + viewport.h);
}

}  // namespace

// Returns an index into objects, or -1 when nothing is near enough. objects and layerIds run in
// parallel, entry i of one belonging to entry i of the other. Distances are measured on the
// screen, after worldToScreen, so the reach does not change with the scale of the map.
int CtrlScenes::pickNearest(Scene* scene, const Kestrova::vector<SceneObject*>& objects,
                            const Kestrova::vector<int>& layerIds, float x, float y, AnchorFunction anchor) const {
    SDL_Rect viewport{};
    if (!scene || !anchor || !scene->getViewport(&viewport) || !insideViewport(viewport, x, y)) return -1;
    // Squared distances spare the root. The limit is 64: an object 5 across and 6 down from the
    // pointer gives 61 and is picked, 6 and 6 gives 72 and is not. The limit shrinks with each
    // hit, and on a tie the later object wins.
    float best = PICK_RADIUS * PICK_RADIUS;
    int picked = -1;
    for (size_t i = 0; i < objects.size() && i < layerIds.size(); ++i) {
        const int layer = layerIds[i];
        float ax = 0, ay = 0, sx = 0, sy = 0;
        // An object on a layer that is not rendered is passed over, so a hidden object cannot be
        // grabbed.
        if (!objects[i] || !(scene->getLayerFeatures(layer) & SLF_RENDER) || !anchor(*objects[i], &ax, &ay) ||
            !scene->worldToScreen(ax, ay, &sx, &sy, layer))
            continue;
        const float distance = (sx - x) * (sx - x) + (sy - y) * (sy - y);
        if (distance <= best) {
            best = distance;
            picked = int(i);
        }
    }
    return picked;
}

int CtrlScenes::pickLight(Scene* scene, float x, float y) const {
    return pickNearest(scene, lightObjects, lightLayerIds, x, y, objectAnchor);
}

// Effects have an anchor function of their own; startDrag measures its offset from the same one,
// so the point picked is the point dragged.
int CtrlScenes::pickParticleEffect(Scene* scene, float x, float y) const {
    return pickNearest(scene, particleObjects, particleLayerIds, x, y, particleAnchor);
}

int CtrlScenes::pickObject(Scene* scene, float x, float y) const {
    return pickNearest(scene, shapeObjects, shapeLayerIds, x, y, objectAnchor);
}

// An index of -1 means that no drag runs, and the call does nothing. A press released without
// movement only clears the index, so a plain right click neither marks the map modified nor
// rewrites the text. If writing the text fails, the object keeps its new place and the message is
// shown.
void CtrlScenes::finishDrag(SceneDrag& drag, const char* title, const char* message) {
    if (drag.index == -1) return;
    drag.index = -1;
    if (drag.moved) {
        sceneChanged = true;
        setModified(true);
        if (serializeSceneToText() != 0)
            Main::instance().tool().messageBox(title, message, MB_BUTTON_OK, MB_TYPE_WARNING);
        // An Update after the drag must not put the object back where the dialog last saw it;
        // the other values typed and not applied yet stay as typed.
        if (hasPendingObjectEdit() && getSelectedContentObject() == editedObject()) {
            showDraggedPlace();
        } else if (objectEditorOpen && addLayerId <= 0) {
            fillObjectEditor();
        }
    }
    drag.moved = false;
}

// Calls for drags that are not running return at once, so handleEvent can call this on every
// motion without the right button.
void CtrlScenes::finishAllDrags() {
    finishDrag(lightDrag, "Move light", "The light was moved but the XML preview could not be refreshed.");
    finishDrag(particleDrag, "Move particle effect", "The effect was moved but the XML preview could not be refreshed.");
    finishDrag(objectDrag, "Move object", "The object was moved but the XML preview could not be refreshed.");
}

// Unlike finishDrag, this does not rewrite the text; it only marks the map modified when the layer
// moved. handlePan has set sceneChanged by then.
void CtrlScenes::endPan() {
    panActive = false;
    if (panMoved) setModified(true);
    panMoved = false;
}

// A right-button press: lights first, then particle effects, then other objects. True when
// a drag began.
bool CtrlScenes::startDrag(Scene& scene, float x, float y) {
    const int ix = int(x), iy = int(y);
    float wx = 0, wy = 0;

    // The assignment discards whatever the previous drag held, so handleEvent finishes all drags
    // before it calls startDrag.
    lightDrag = SceneDrag{pickLight(&scene, x, y)};
    if (lightDrag.index >= 0) {
        SceneObject* light = lightObjects[size_t(lightDrag.index)];
        const int layer = lightLayerIds[size_t(lightDrag.index)];
        if (scene.screenToWorld(ix, iy, &wx, &wy, layer)) {
            // The offset keeps the light from jumping to the pointer. A light at 100 pressed at 97
            // gets offset 3, and a pointer at 110 then puts it at 113.
            lightDrag.offsetX = light->getX() - wx;
            lightDrag.offsetY = light->getY() - wy;
            selectSceneObject(&scene, light, layer, KIND_LIGHTS);
            return true;
        }
        // A pick whose place cannot be converted is given up, so moveDrag will not act on it and
        // the next kind gets its turn.
        lightDrag.index = -1;
    }

    particleDrag = SceneDrag{pickParticleEffect(&scene, x, y)};
    if (particleDrag.index >= 0) {
        SceneObject* effect = particleObjects[size_t(particleDrag.index)];
        const int layer = particleLayerIds[size_t(particleDrag.index)];
        float ex = 0, ey = 0;
        if (particleAnchor(*effect, &ex, &ey) && scene.screenToWorld(ix, iy, &wx, &wy, layer)) {
            particleDrag.offsetX = ex - wx;
            particleDrag.offsetY = ey - wy;
            selectSceneObject(&scene, effect, layer, KIND_EFFECTS);
            return true;
        }
        particleDrag.index = -1;
    }

    objectDrag = SceneDrag{pickObject(&scene, x, y)};
    if (objectDrag.index >= 0) {
        SceneObject* object = shapeObjects[size_t(objectDrag.index)];
        const int layer = shapeLayerIds[size_t(objectDrag.index)];
        if (scene.screenToWorld(ix, iy, &wx, &wy, layer)) {
            objectDrag.offsetX = object->getX() - wx;
            objectDrag.offsetY = object->getY() - wy;
            const Kestrova::string& type = object->getType();
            // The kind becomes the contents filter, so it has to be the object's own for the
            // object to appear in the list.
            const int kind = type == "ZovPortal" ? KIND_PORTALS : type == "ZovOccluder" ? KIND_OCCLUDERS : KIND_OBJECTS;
            selectSceneObject(&scene, object, layer, kind);
            return true;
        }
        objectDrag.index = -1;
    }
    return false;
}

// A motion with the right button held while a drag runs. True when a drag took it.
bool CtrlScenes::moveDrag(Scene& scene, float x, float y) {
    const int ix = int(x), iy = int(y);
    float wx = 0, wy = 0;
    // The place is worked out from the pointer and the fixed offset each time, not added up from
    // steps, so rounding does not accumulate. An unchanged place returns before moved is set, and
    // the map is then not marked modified.
    const auto moveObject = [&](SceneDrag& drag, SceneObject* object, int layer) {
        if (!scene.screenToWorld(ix, iy, &wx, &wy, layer)) return;
        const float nx = wx + drag.offsetX, ny = wy + drag.offsetY;
        if (nx == object->getX() && ny == object->getY()) return;
        object->setPosition(nx, ny, false);
        drag.moved = true;
    };
    // The index is checked again in case the list has become shorter since the press. A running
    // drag takes the motion even when nothing moves, which keeps it from handlePan.
    if (lightDrag.index >= 0 && size_t(lightDrag.index) < lightObjects.size()) {
        moveObject(lightDrag, lightObjects[size_t(lightDrag.index)], lightLayerIds[size_t(lightDrag.index)]);
        return true;
    }
    if (particleDrag.index >= 0 && size_t(particleDrag.index) < particleObjects.size()) {
        SceneObject* object = particleObjects[size_t(particleDrag.index)];
        ParticleEmitter* emitter = object->getParticleEmitter();
        if (!emitter || !scene.screenToWorld(ix, iy, &wx, &wy, particleLayerIds[size_t(particleDrag.index)]))
            return true;
        const float ex = wx + particleDrag.offsetX, ey = wy + particleDrag.offsetY;
        if (ex == emitter->getX() && ey == emitter->getY()) return true;
        // The object keeps its distance to the emitter it drives.
        object->setPosition(ex - (emitter->getX() - object->getX()), ey - (emitter->getY() - object->getY()), false);
        // This must follow the object's move, which needs the emitter's old place. With the object
        // at 100, the emitter at 120 and a target of 150, the object goes to 150 - 20 = 130;
        // moving the emitter first would leave the object at 100.
        emitter->setPosition(ex, ey);
        particleDrag.moved = true;
        return true;
    }
    if (objectDrag.index >= 0 && size_t(objectDrag.index) < shapeObjects.size()) {
        moveObject(objectDrag, shapeObjects[size_t(objectDrag.index)], shapeLayerIds[size_t(objectDrag.index)]);
        return true;
    }
    return false;
}

void CtrlScenes::handlePan(Scene& scene, const SDL_Event& event, float x, float y) {
    WidgetList* layers = panel->getList(ID_LAYERS);
    const int layer = layers ? layers->getSelectedIndex() : 0;
    if (layer < 1 || layer > scene.getLayerCount(SLT_NONE) || scene.getLayerType(layer) == SLT_NONE) return;
    SDL_Rect viewport{};
    scene.getViewport(&viewport);
    if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.button == SDL_BUTTON_LEFT) {
        // Only the press has to lie inside the viewport; a pan that has begun goes on when the
        // pointer leaves it.
        if (!insideViewport(viewport, x, y)) return;
        panActive = true;
        panMoved = false;
        panLastX = int(x);
        panLastY = int(y);
    } else if (event.type == SDL_EVENT_MOUSE_MOTION && panActive) {
        // The step is the last place minus the new one, so the layer position runs against the
        // pointer: from 200 to 210 the step is -10, and a position of 50 becomes 40.
        const int stepX = panLastX - int(x), stepY = panLastY - int(y);
        if (stepX == 0 && stepY == 0) return;
        float lx = 0, ly = 0;
        if (scene.getLayerPosition(layer, &lx, &ly) >= 0) {
            scene.setLayerPosition(layer, Position{lx + float(stepX), Position::ABSOLUTE},
                                   Position{ly + float(stepY), Position::ABSOLUTE}, nullptr);
            panMoved = true;
            sceneChanged = true;
        }
        // Advances even when the layer position could not be read, so a missed step is not made up
        // by a later jump.
        panLastX = int(x);
        panLastY = int(y);
    } else if (event.type == SDL_EVENT_MOUSE_BUTTON_UP && event.button.button == SDL_BUTTON_LEFT && panActive) {
        endPan();
    }
}

// The result is 0 on every path, so a caller cannot tell from it whether the preview used the
// event. The order of the steps matters: old drags and pans are closed first, then a right press
// may place a new item or start a drag, and what remains goes to handlePan.
int CtrlScenes::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_EVENT_MOUSE_WHEEL && addingParticle) followAllSourceScrolls();
    Scene* scene = renderEnabled ? loadedScene() : nullptr;
    SDL_Rect viewport{};
    if (!scene || !scene->getViewport(&viewport)) return 0;
    float x = 0, y = 0;
    bool rightHeld = false, leftHeld = false;
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
        x = event.motion.x;
        y = event.motion.y;
        rightHeld = (event.motion.state & SDL_BUTTON_RMASK) != 0;
        leftHeld = (event.motion.state & SDL_BUTTON_LMASK) != 0;
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        x = event.button.x;
        y = event.button.y;
        break;
    case SDL_EVENT_MOUSE_WHEEL:
        x = event.wheel.mouse_x;
        y = event.wheel.mouse_y;
        break;
    default: return 0;
    }
    // A press on the object editor dialog belongs to the dialog, not to the preview under it.
    if (event.type != SDL_EVENT_MOUSE_MOTION && event.type != SDL_EVENT_MOUSE_BUTTON_UP && isOverObjectEditor(x, y))
        return 0;
    const bool motion = event.type == SDL_EVENT_MOUSE_MOTION;
    const bool rightButton = (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_UP) &&
                             event.button.button == SDL_BUTTON_RIGHT;

    // The button state carried by the motion shows a release that did not arrive here, for example
    // one made outside the window; without this the layer would go on following the pointer.
    if (motion && panActive && !leftHeld) endPan();
    // A new right press also ends the old drags, so their movement is written to the text before
    // startDrag overwrites their state.
    if (rightButton || (motion && !rightHeld)) finishAllDrags();
    if (rightButton && event.type == SDL_EVENT_MOUSE_BUTTON_UP) return 0;
    // Comes before startDrag, so a press that places a new item does not also grab an object near
    // it.
    if (rightButton && placeNewItemAt(*scene, x, y)) return 0;
    if (rightButton) {
        startDrag(*scene, x, y);
        return 0;
    }
    if (motion && rightHeld && moveDrag(*scene, x, y)) return 0;
    handlePan(*scene, event, x, y);
    return 0;
}
