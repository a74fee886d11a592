// The image family's preview: where the image lies, its zoom and pan, and its drawing.
#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL_events.h>

#include <cstdio>

#include "shell/global_status.h"
#include "shell/placement.h"
#include "tabs/ctrl_images.h"

using namespace Kestrova;

namespace {

constexpr float PANEL_WIDTH = 200;
constexpr float MENU_HEIGHT = 40;
constexpr float ZOOM_STEP = 0.25f;

Main& kit() { return Main::instance(); }

}  // namespace

// Centres the scaled image in the area right of the panel and below the menu, then adds the pan.
// On a 1200 x 840 screen a 400 x 200 image at zoom 1 without pan gets x = (1200 - 200 - 400) / 2 +
// 200 = 500 and y = (840 - 200 - 40) / 2 + 40 = 340. Without an image the old rectangle stays.
void CtrlImages::updatePreviewRect() {
    Image* image = displayImageId != 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    if (!image) return;
    const float w = static_cast<float>(image->getWidth()) * zoom;
    const float h = static_cast<float>(image->getHeight()) * zoom;
    const float width = static_cast<float>(globalStatus->screenWidth);
    const float height = static_cast<float>(globalStatus->screenHeight);
    previewRect = SDL_FRect{(width - PANEL_WIDTH - w) * 0.5f + PANEL_WIDTH + panX,
                            (height - h - MENU_HEIGHT) * 0.5f + MENU_HEIGHT + panY, w, h};
}

void CtrlImages::showZoomLabel() {
    char text[32];
    std::snprintf(text, sizeof text, "Zoom: %.2f", static_cast<double>(zoom));
    zoomText = text;
    if (WidgetLabel* label = panel->getLabel(ID_ZOOM_LABEL)) {
        label->setText(zoomText, Placement::centre(0), Placement::centre(0));
        label->setPosition(Placement::centre(0), Placement::top(257));
    }
}

// Does not clamp: zoomIn and zoomOut test the limits before they call it.
void CtrlImages::setZoom(float value) {
    zoom = value;
    showZoomLabel();
    updatePreviewRect();
}

void CtrlImages::zoomIn() {
    if (zoom < MAX_ZOOM) setZoom(zoom + ZOOM_STEP);
}

void CtrlImages::zoomOut() {
    if (zoom > MIN_ZOOM) setZoom(zoom - ZOOM_STEP);
}

// There is one slot for the saved clip, so calls must not nest: each needs its restoreClip before
// the next.
void CtrlImages::clipToPreviewArea() {
    // savedClip is filled only when a clip was active; clipWasSet tells restoreClip whether it may
    // be used.
    clipWasSet = screen->isClipRectEnabled() && screen->getClipRect(&savedClip);
    SDL_Rect area{static_cast<int>(PANEL_WIDTH), static_cast<int>(MENU_HEIGHT),
                  globalStatus->screenWidth - static_cast<int>(PANEL_WIDTH),
                  globalStatus->screenHeight - static_cast<int>(MENU_HEIGHT)};
    screen->setClipRect(&area);
}

void CtrlImages::restoreClip() { screen->setClipRect(clipWasSet ? &savedClip : nullptr); }

int CtrlImages::render(int) {
    screen = kit().configMgr().get(0);
    // The clip helpers use screen without a test of their own, so this check has to come before
    // them.
    if (!screen) return -1;
    screen->clear(128, 128, 128, 255);
    clipToPreviewArea();
    const SDL_FRect area{PANEL_WIDTH, MENU_HEIGHT, static_cast<float>(globalStatus->screenWidth) - PANEL_WIDTH,
                         static_cast<float>(globalStatus->screenHeight) - MENU_HEIGHT};
    drawPreviewBackground(area, ID_BG_BLACK, ID_BG_WHITE, ID_BG_CHECKER, checkerImageId);
    int result = 0;
    if (displayImageId > 0) {
        if (Image* image = kit().imageMgr().get(displayImageId)) result = image->render(0, nullptr, &previewRect);
    }
    // Reached after a failed image render too, so the clip does not leak into later drawing.
    restoreClip();
    return result;
}

int CtrlImages::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        if (displayImageId <= 0 || !isInPreviewArea(event.button.x, event.button.y)) break;
        if (event.button.button == SDL_BUTTON_LEFT) {
            dragging = true;
            lastMouseX = static_cast<int>(event.button.x);
            lastMouseY = static_cast<int>(event.button.y);
        } else if (event.button.button == SDL_BUTTON_MIDDLE) {
            // The pan is cleared first because setZoom recomputes the rectangle from it.
            panX = panY = 0;
            setZoom(1.0f);
        }
        break;
    case SDL_EVENT_MOUSE_MOTION:
        // The pointer's place is not tested here, so a drag begun over the image goes on across
        // the panel or menu.
        if (!dragging) break;
        {
            const int x = static_cast<int>(event.motion.x), y = static_cast<int>(event.motion.y);
            panX += static_cast<float>(x - lastMouseX);
            panY += static_cast<float>(y - lastMouseY);
            // Moving the reference point each time makes the steps add up: 100 to 103 to 101 pans
            // by +3, then -2, in total +1.
            lastMouseX = x;
            lastMouseY = y;
            updatePreviewRect();
        }
        break;
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (event.button.button == SDL_BUTTON_LEFT) dragging = false;
        break;
    case SDL_EVENT_MOUSE_WHEEL: {
        CursorMgr& cursors = kit().cursorMgr();
        if (!zoomEnabled || displayImageId <= 0 || !isInPreviewArea(cursors.getX(), cursors.getY())) break;
        // Only the sign of the turn counts: one event is one zoom step.
        if (event.wheel.y > 0) zoomIn();
        if (event.wheel.y < 0) zoomOut();
        break;
    }
    default: break;
    }
    return 0;
}
