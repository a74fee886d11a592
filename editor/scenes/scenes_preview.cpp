// The live view of the Scenes tab: the viewport inside the preview area, the object lists the
// markers and drags work on, and the frame that draws the text editor or the scene.
#include <Kestrova/Config.h>
#include <Kestrova/GFX.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Timer.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_mouse.h>

#include <algorithm>
#include <cstdio>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_markers.h"
#include "scenes/scene_objects_each.h"
#include "shell/edit_scroll.h"
#include "shell/global_status.h"
#include "tabs/preview_area.h"

using namespace Kestrova;

namespace {

// computeViewport() and the clip rectangle in render() both start from this corner; the left edge
// equals the width buildPanel() gives the panel.
constexpr int PREVIEW_LEFT = 200;
constexpr int PREVIEW_TOP = 40;
constexpr int DEFAULT_VIEWPORT_WIDTH = 640;
constexpr int DEFAULT_VIEWPORT_HEIGHT = 480;
// Keep this equal to the upper limit buildPanel() sets on the two viewport fields.
constexpr int MAX_VIEWPORT = 3840;
constexpr unsigned PARTICLE_MARKER = 0x00E5FFFF;
constexpr unsigned LIGHT_MARKER = 0xFFD000FF;
// Drawn two pixels wide in an orange that no marker or background of the preview uses.
constexpr unsigned GAME_VIEW_OUTLINE = 0xFF8000FF;
// Length of one arm, so a cross is 8 pixels across and the ring of radius 8 stays clear of it.
constexpr float CROSS = 4;
constexpr float RING = 8;

Main& kit() { return Main::instance(); }

void setValue(Panel& panel, int id, int value) {
    if (WidgetNumberEdit* edit = panel.getNumberEdit(id)) edit->setValue(static_cast<float>(value));
}

}  // namespace

// Centres the viewport in the area right of and below the preview corner. A window of 1280 by 720
// leaves 1080 by 680, so a scene of 640 by 480 lands at 420, 140. The custom size counts only when
// both its sides are positive, and it can shrink the view but never enlarge it beyond the scene:
// 2000 by 300 becomes 640 by 300 at 420, 230.
SDL_Rect CtrlScenes::computeViewport(int windowWidth, int windowHeight, int sceneWidth, int sceneHeight,
                                     int customWidth, int customHeight) {
    const int availableWidth = windowWidth - PREVIEW_LEFT;
    const int availableHeight = windowHeight - PREVIEW_TOP;
    int w = sceneWidth;
    int h = sceneHeight;
    if (customWidth > 0 && customHeight > 0) {
        // The floor of 1 keeps the rectangle from being empty when the window is no larger than
        // the panel's margin.
        w = std::max(std::min({customWidth, sceneWidth, availableWidth}), 1);
        h = std::max(std::min({customHeight, sceneHeight, availableHeight}), 1);
    } else {
        w = std::min(sceneWidth, availableWidth);
        h = std::min(sceneHeight, availableHeight);
    }
    // The lower bound stops a view wider than the space left from sliding under the panel.
    const float x = std::max<float>(PREVIEW_LEFT, PREVIEW_LEFT + (availableWidth - w) * 0.5f);
    const float y = std::max<float>(PREVIEW_TOP, PREVIEW_TOP + (availableHeight - h) * 0.5f);
    return SDL_Rect{static_cast<int>(x), static_cast<int>(y), w, h};
}

void CtrlScenes::readViewportFields(int* width, int* height) {
    *width = readIntField(ID_VIEWPORT_WIDTH, DEFAULT_VIEWPORT_WIDTH, MAX_VIEWPORT, 1);
    *height = readIntField(ID_VIEWPORT_HEIGHT, DEFAULT_VIEWPORT_HEIGHT, MAX_VIEWPORT, 1);
}

void CtrlScenes::applyViewport() {
    Scene* scene = loadedScene();
    if (!scene) return;
    WidgetCheckBox* custom = panel->getCheckBox(ID_SET_VIEWPORT);
    // Zeros stay in place when the box is not ticked, and computeViewport() then uses the scene's
    // own size.
    int wanted = 0, wantedHeight = 0;
    if (custom && custom->isChecked()) readViewportFields(&wanted, &wantedHeight);
    // The fields keep the size typed, which is what the map stores: the preview shows as much
    // of it as the map and the window hold.
    SDL_Rect rect = computeViewport(globalStatus->screenWidth, globalStatus->screenHeight, scene->getWidth(),
                                    scene->getHeight(), wanted, wantedHeight);
    scene->setViewport(&rect);
}

// The fields first get the map's own viewport, or 640 by 480 when there is no native scene. A
// remembered size then overrides it, so that step has to come last.
void CtrlScenes::syncViewportFields(Scene* scene) {
    SDL_Rect shown{0, 0, DEFAULT_VIEWPORT_WIDTH, DEFAULT_VIEWPORT_HEIGHT};
    if (scene && isNativeScene()) shown = mapViewport;
    setValue(*panel, ID_VIEWPORT_WIDTH, shown.w);
    setValue(*panel, ID_VIEWPORT_HEIGHT, shown.h);
    if (restoreRender && viewportWidth > 0 && viewportHeight > 0) {
        setValue(*panel, ID_VIEWPORT_WIDTH, viewportWidth);
        setValue(*panel, ID_VIEWPORT_HEIGHT, viewportHeight);
        if (WidgetCheckBox* custom = panel->getCheckBox(ID_SET_VIEWPORT)) custom->setChecked(viewportCustom);
    }
}

// The lists hold pointers into the scene, so they must be emptied before that scene goes away.
// Each object list and its layer list share one index and are cleared together; the drags refer to
// those same indices and are reset with them.
void CtrlScenes::clearObjectLists() {
    particleObjects.clear();
    particleLayerIds.clear();
    lightObjects.clear();
    lightLayerIds.clear();
    shapeObjects.clear();
    shapeLayerIds.clear();
    lightDrag = particleDrag = objectDrag = SceneDrag{};
}

// The pointers are borrowed from the scene, so the lists must be collected again after its objects
// change. Without a scene they are left empty and the layer information is not updated.
void CtrlScenes::collectSceneObjects(Scene* scene) {
    clearObjectLists();
    if (!scene) return;
    forEachSceneObject(*scene, [this](SceneObject& object, SceneLayerObject&, int slot) {
        if (object.getType() == "ZovParticle") {
            particleObjects.push_back(&object);
            particleLayerIds.push_back(slot);
        } else if (object.getType() == "ZovLight") {
            lightObjects.push_back(&object);
            lightLayerIds.push_back(slot);
        } else {
            // Whatever is neither a particle effect nor a light counts as a shape, including types
            // not known here.
            shapeObjects.push_back(&object);
            shapeLayerIds.push_back(slot);
        }
    });
    updateLayerInfo(scene);
}

void CtrlScenes::enableObjectOverlays(Scene* scene) {
    if (scene)
        scene->setDebugObjectOverlay(static_cast<eSceneDebugOverlay>(SDO_SHAPES | SDO_NAMES),
                                     static_cast<eSceneDebugObjectType>(0x1F), true);
}

// Draws one frame and returns the scene's own result, or 0 when the text editor is shown or no
// scene could be loaded.
int CtrlScenes::render(int) {
    Screen* target = kit().configMgr().get(0);
    if (target) target->clear(128, 128, 128, 255);
    char text[64];
    std::snprintf(text, sizeof text, "FPS: %u", kit().timer().getCurrentRFR());
    if (WidgetLabel* fps = panel->getLabel(ID_FPS)) fps->setText(text, {0, Position::CENTER}, {0, Position::CENTER});
    std::snprintf(text, sizeof text, "Render: %s", target ? rendererName(target->getDriverInUse()) : "n/a");
    if (WidgetLabel* renderer = panel->getLabel(ID_RENDERER))
        renderer->setText(text, {0, Position::CENTER}, {0, Position::CENTER});

    WidgetTextEdit* editor = panel->getTextEdit(ID_TEXT);
    WidgetSlider* slider = panel->getSlider(ID_TEXT_SCROLL);
    // This branch returns before the clip rectangle is touched, so there is nothing to restore.
    if (!renderEnabled) {
        if (editor) editor->show();
        if (slider) {
            if (isTextDocument()) {
                slider->show();
                syncEditScrollSlider(editor, slider);
            } else {
                slider->hide();
            }
        }
        return 0;
    }
    if (editor) editor->hide();
    if (slider) slider->hide();
    const int width = globalStatus->screenWidth;
    const int height = globalStatus->screenHeight;
    SDL_Rect saved{};
    // The previous clip is remembered so that the end of the frame can put it back, or remove
    // clipping when there was none. In between, the clip keeps the scene and its markers off the
    // panel.
    const bool hadClip = target && target->getClipRect(&saved);
    SDL_Rect area{PREVIEW_LEFT, PREVIEW_TOP, width - PREVIEW_LEFT, height - PREVIEW_TOP};
    if (target) target->setClipRect(&area);
    drawPreviewBackground(SDL_FRect{float(area.x), float(area.y), float(area.w), float(area.h)}, ID_BG_BLACK,
                          ID_BG_WHITE, ID_BG_CHECKER, checkerImageId);

    int result = 0;
    Scene* scene = loadedScene();
    if (!scene && sceneText) {
        const Kestrova::string name = itemName();
        // When the text cannot be loaded, rendering is switched off, so the load is not tried
        // again on every frame, and the editor hidden above is shown again.
        if (name.empty() || loadSceneFromText(name) != 0) {
            setRenderEnabled(false);
            if (editor) editor->show();
        }
        scene = loadedScene();
    }
    if (scene) {
        // The scene comes first, so that markers and outline lie on top of it.
        result = scene->render(0, 0);
        drawMarkers(*scene);
        drawGameView(*scene);
    }
    if (target) target->setClipRect(hadClip ? &saved : nullptr);
    return result;
}

// Shapes get a cross at all times and a ring while hovered or dragged; particle effects and lights
// get only the ring.
void CtrlScenes::drawMarkers(Scene& scene) {
    float mouseX = 0, mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    const int hoveredObject = pickObject(&scene, mouseX, mouseY);
    const int hoveredParticle = pickParticleEffect(&scene, mouseX, mouseY);
    const int hoveredLight = pickLight(&scene, mouseX, mouseY);
    GFX& gfx = kit().gfx();

    for (size_t i = 0; i < shapeObjects.size(); ++i) {
        float sx = 0, sy = 0;
        const int layer = shapeLayerIds[i];
        // A layer that is not rendered shows no markers, nor does a point worldToScreen() cannot
        // place.
        if (!(scene.getLayerFeatures(layer) & SLF_RENDER) ||
            !scene.worldToScreen(shapeObjects[i]->getX(), shapeObjects[i]->getY(), &sx, &sy, layer))
            continue;
        const unsigned colour = shapeMarkerColour(*shapeObjects[i]);
        gfx.lineH(sx - CROSS, sx + CROSS, sy, colour, 0);
        gfx.lineV(sx, sy - CROSS, sy + CROSS, colour, 0);
        if (int(i) == hoveredObject || int(i) == objectDrag.index) gfx.circle(sx, sy, RING, colour, 0);
    }
    const auto ring = [&](const Kestrova::vector<SceneObject*>& objects, const Kestrova::vector<int>& layers, int index,
                          AnchorFunction anchor, unsigned colour) {
        // A negative index means that no object is hovered or dragged.
        if (index < 0 || size_t(index) >= objects.size()) return;
        float ax = 0, ay = 0, sx = 0, sy = 0;
        const int layer = layers[size_t(index)];
        if (!(scene.getLayerFeatures(layer) & SLF_RENDER) || !anchor(*objects[size_t(index)], &ax, &ay) ||
            !scene.worldToScreen(ax, ay, &sx, &sy, layer))
            return;
        gfx.circle(sx, sy, RING, colour, 0);
    };
    // An object both hovered and dragged has its ring drawn twice in the same place.
    for (int index : {hoveredParticle, particleDrag.index})
        ring(particleObjects, particleLayerIds, index, particleAnchor, PARTICLE_MARKER);
    for (int index : {hoveredLight, lightDrag.index}) ring(lightObjects, lightLayerIds, index, objectAnchor, LIGHT_MARKER);
}

// Outlines the size the map stores from the preview's top left corner, even where the preview
// shows less of it. A map viewport of 800 by 600 at 420, 140 reaches 1220, 740; what passes the
// window's edge is cut by the clip of render().
void CtrlScenes::drawGameView(Scene& scene) const {
    SDL_Rect preview{};
    if (!scene.getViewport(&preview) || mapViewport.w <= 0 || mapViewport.h <= 0) return;
    const float left = float(preview.x), top = float(preview.y);
    // The far edges of a rectangle are left out, as the game's view ends before them.
    const float right = left + float(mapViewport.w), bottom = top + float(mapViewport.h);
    GFX& gfx = kit().gfx();
    gfx.rect(left, top, right, bottom, GAME_VIEW_OUTLINE, 0);
    // The second rectangle lies one pixel further in, so the line thickens inwards and its outer
    // edge stays on the border of the view.
    gfx.rect(left + 1, top + 1, right - 1, bottom - 1, GAME_VIEW_OUTLINE, 0);
}
