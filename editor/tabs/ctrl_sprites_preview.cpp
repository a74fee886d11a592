// The Sprites tab's preview: a floating panel that plays the current animation on a child of
// the tab's sprite, so that the tab's own sprite never moves. The canvas is redrawn only when
// the child's frame or the zoom changed.
#include <Kestrova/Cursor.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_events.h>

#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Builds the preview panel on first use, keeps a child sprite in step with the tab's current
// animation and draws it into an image that backs a widget. User actions change the play state,
// the anchor or the open flag, and refreshPreview() then brings the child, the canvas and the
// buttons into line with them. When it returns false, the callers close the preview. The last
// drawn frame and zoom decide whether a redraw is needed, so code that moves the anchor must reset
// the frame. A remembered animation and frame carry the position from one child to the next.
constexpr uint8_t CANVAS_GREY = 96;
const char* const CANVAS_NAME = "@zov/image/EditorSpritePreview";

Main& kit() { return Main::instance(); }

// Ids of 0 and below mean "no sprite", so callers can pass an unset handle and test only the
// pointer.
Sprite* spriteOf(int id) { return id > 0 ? kit().spriteMgr().get(id) : nullptr; }

// Acts only when the state differs, because refreshPreview() asks for the same states again and
// again. A null widget is skipped, so lookups can be passed in unchecked.
void setEnabled(Widget* widget, bool enabled) {
    if (!widget) return;
    const bool disabled = widget->getState() == WS_DEACTIVATED;
    if (enabled && disabled) widget->enable();
    if (!enabled && !disabled) widget->disable();
}

WidgetFrame* addMark(Panel& panel, const char* name, int id, int width, int height) {
    WidgetFrame* mark = panel.createFrame(name, id);
    if (!mark) return nullptr;
    mark->setFilled(true);
    mark->setBackgroundColor(255, 170, 32, -1);
    mark->setBorderWidth(0, -1);
    mark->setSize(width, height);
    return mark;
}

// The null rectangle fills the whole surface. The caller must have checked that the image has a
// surface, as refreshPreview() does.
void clearCanvas(Image& canvas) {
    SDL_Surface* surface = canvas.getSurface();
    SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, CANVAS_GREY, CANVAS_GREY, CANVAS_GREY, 255));
    canvas.markDirty();
}

}  // namespace

// Returns at once while the panel exists; closing the preview only hides it, so it is built once
// and reused. The panel is left hidden, and refreshPreview() shows it after a successful draw.
bool CtrlSprites::createPreviewPanel() {
    if (previewPanelId > 0) return true;
    GUIMgr& gui = kit().guiMgr();
    const int id = gui.create("SpritePreview", GUIMgr::KIND_PANEL);
    Panel* preview = id > 0 ? gui.getPanel(id) : nullptr;
    if (!preview) return false;
    // Stored before the widgets are built, because fail closes the panel through this member and
    // then zeroes it, so that a later call starts afresh.
    previewPanelId = id;
    auto fail = [this, &gui] {
        gui.close(previewPanelId);
        previewPanelId = 0;
        return false;
    };
    preview->attachTo(0);
    preview->setPanelType(PT_MODELESS, 0);
    Widget& base = preview->baseWidget();
    base.setSize(340, 300);
    base.setBackgroundColor(225, 225, 225, -1);
    base.setBorderColor(110, 110, 110, 255, -1);
    base.setBorderCorner(4, -1);
    base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(left(210), bottom(-10));

    const int font = editorFont();
    WidgetLabel* title = addGreyLabel(*preview, font, "PreviewTitle", ID_PREVIEW_TITLE, "Sprite preview", left(12),
                                      top(12));
    WidgetImage* canvasWidget = preview->createImage("PreviewImage", ID_CANVAS);
    // The two bars cross at their fifth pixel, which placeMarks() puts on the anchor.
    WidgetFrame* markX = addMark(*preview, "PreviewHotspotX", ID_MARK_X, 9, 1);
    WidgetFrame* markY = addMark(*preview, "PreviewHotspotY", ID_MARK_Y, 1, 9);
    ResourceManager& resources = *resourceManager;
    WidgetButton* play = addSpriteButton(*preview, resources, "Play", ID_PLAY, ResourceManager::kWgtPlayAudio,
                                         "Play the current sprite animation", centre(-36), bottom(-8));
    WidgetCheckBox* pause = addSpriteCheckBox(*preview, resources, "Pause", ID_PAUSE, ResourceManager::kWgtPauseAudio,
                                              "Pause or resume the sprite preview", centre(0), bottom(-8));
    WidgetButton* stop = addSpriteButton(*preview, resources, "Stop", ID_STOP, ResourceManager::kWgtStopAudio,
                                         "Stop the sprite preview and reset its frame", centre(36), bottom(-8));
    WidgetButton* close = preview->createButton("ClosePreview", ID_CLOSE_PREVIEW);
    if (!title || !canvasWidget || !markX || !markY || !play || !pause || !stop || !close) return fail();
    close->setSize(54, 21);
    close->setText("Close", centre(0), centre(0));
    close->setTooltip("Close the sprite preview");
    close->setPosition(right(-12), bottom(-12));

    SDL_Surface* surface = SDL_CreateSurface(CANVAS_WIDTH, CANVAS_HEIGHT, SDL_PIXELFORMAT_ARGB8888);
    const int canvas = surface ? kit().imageMgr().loadFromSurface(surface, CANVAS_NAME) : -1;
    // Runs on both paths: SDL accepts null here, so a surface that could not be created needs no
    // branch of its own.
    SDL_DestroySurface(surface);
    if (canvas <= 0) return fail();
    // An image the widget refuses is closed by its own id, because fail closes only the panel.
    if (canvasWidget->setBackgroundImage(canvas, 0) != 0) {
        kit().imageMgr().close(canvas);
        return fail();
    }
    canvasWidget->setFeatures(WF_BGFIT | WF_EVENTS, false);
    canvasWidget->setTooltip("Right-click to move the preview anchor");
    canvasWidget->setSize(CANVAS_WIDTH, CANVAS_HEIGHT);
    canvasWidget->setPosition(left(10), top(32));
    placeMarks();
    base.hide();
    return true;
}

// The canvas sits at (10, 32) in the panel, and a nine-pixel bar starts four pixels before its
// middle. With anchorX at 100 the horizontal bar covers 106 to 114, and its middle, 110, is canvas
// column 100. Moving the canvas in createPreviewPanel() means changing these offsets too.
void CtrlSprites::placeMarks() {
    Panel* preview = previewPanelId > 0 ? kit().guiMgr().getPanel(previewPanelId) : nullptr;
    if (!preview) return;
    if (WidgetFrame* mark = preview->getFrame(ID_MARK_X))
        mark->setPosition(left(static_cast<float>(anchorX + 6)), top(static_cast<float>(anchorY + 32)));
    if (WidgetFrame* mark = preview->getFrame(ID_MARK_Y))
        mark->setPosition(left(static_cast<float>(anchorX + 10)), top(static_cast<float>(anchorY + 28)));
}

// Saves the child's position before closing it, so that refreshPreview() can go on from there with
// a new child. Without a child the remembered pair stays as it was. The -1 matches no frame and so
// forces a redraw.
void CtrlSprites::stopPreviewSprite() {
    if (Sprite* child = spriteOf(previewSpriteId)) {
        rememberedAnimation = child->getAnimCurrentIndex();
        rememberedFrame = child->getFrameCurrent();
        kit().spriteMgr().close(previewSpriteId);
    }
    previewSpriteId = 0;
    lastDrawnFrame = -1;
}

void CtrlSprites::closePreview() {
    stopPreviewSprite();
    if (Panel* preview = previewPanelId > 0 ? kit().guiMgr().getPanel(previewPanelId) : nullptr)
        preview->baseWidget().hide();
    // Must follow stopPreviewSprite(), which fills this pair from the child; clearing it earlier
    // would let the next opening resume at the old frame.
    rememberedAnimation = rememberedFrame = -1;
    previewOpen = false;
    playState = STOPPED;
    // Keeps the tab's check box true to the state when the preview was closed by its own button or
    // by a failure.
    if (WidgetCheckBox* box = panel->getCheckBox(ID_PREVIEW)) box->setChecked(false);
}

// Returns true when there is nothing to do, that is while the preview is closed or a settings
// action is running. False means that a panel, canvas, child, frame size or draw was not to be
// had, and the caller then closes the preview.
bool CtrlSprites::refreshPreview() {
    if (!previewOpen || busy) return true;
    Panel* preview = previewPanelId > 0 ? kit().guiMgr().getPanel(previewPanelId) : nullptr;
    if (!preview) return false;
    Sprite* sprite = spriteOf(itemHandle);
    int first = 0, last = -1;
    // An animation that is not playable is no failure: it leads to the blank canvas with a message
    // in the title.
    const bool playable = sprite && sprite->getAnimRangeIndex(currentAnimation, &first, &last) == 0 && last >= first &&
                          sprite->getFrameCountIndex(currentAnimation) >= 1;
    WidgetImage* canvasWidget = preview->getImage(ID_CANVAS);
    Image* canvas = canvasWidget ? kit().imageMgr().get(canvasWidget->getBackgroundImage(0)) : nullptr;
    if (!canvas || !canvas->getSurface()) return false;
    WidgetLabel* title = preview->getLabel(ID_PREVIEW_TITLE);
    WidgetButton* play = preview->getButton(ID_PLAY);
    WidgetCheckBox* pause = preview->getCheckBox(ID_PAUSE);
    WidgetButton* stop = preview->getButton(ID_STOP);

    if (playable) {
        if (title) title->setText("Sprite preview", centre(0), centre(0));
        for (int id : {ID_MARK_X, ID_MARK_Y})
            if (Widget* mark = preview->getWidgetByID(id)) mark->show();
        setEnabled(play, true);
        Sprite* child = spriteOf(previewSpriteId);
        // A child on another animation is replaced. The pair saved here names the old animation,
        // so it does not match below and the new child begins at its own start frame.
        if (child && child->getAnimCurrentIndex() != currentAnimation) {
            stopPreviewSprite();
            child = nullptr;
        }
        if (!child) {
            previewSpriteId = kit().spriteMgr().child(itemHandle);
            child = spriteOf(previewSpriteId);
            if (!child) {
                previewSpriteId = 0;
                return false;
            }
            eSpriteType type = ST_LOOP;
            sprite->getAnimTypeIndex(currentAnimation, &type);
            // With a range of 2 to 7, a reversed one-shot starts at 7 and the other types at 2. A
            // remembered frame 5 of the same animation takes precedence over both.
            int start = type == ST_ONESHOTREVERSE ? last : first;
            if (rememberedAnimation == currentAnimation && rememberedFrame >= first && rememberedFrame <= last)
                start = rememberedFrame;
            child->selectFrameIndex(currentAnimation, start);
        }
        if (child->getFrameCurrent() < first || child->getFrameCurrent() > last)
            child->selectFrameIndex(currentAnimation, first);
        // A one-shot that has run out becomes FINISHED, which pauses the child and disables the
        // Pause box. Play then starts it over, since the state is not PAUSED.
        if (playState == PLAYING && child->status() == GS_ONESHOT_END) playState = FINISHED;
        // A range of one frame has nothing to advance to, so its child stays paused even while the
        // state is PLAYING.
        if (playState == PLAYING && first < last) {
            child->resume();
        } else {
            child->pause();
        }
        int frameWidth = 0, frameHeight = 0;
        sprite->getOffset(&frameWidth, &frameHeight);
        if (frameWidth < 1 || frameHeight < 1) return false;
        // The canvas is cleared before each draw, or the previous frame would show through
        // wherever the new one is transparent. The anchor is in canvas pixels because the child is
        // rendered into the canvas image. Both markers are updated only after a successful draw.
        if (child->getFrameCurrent() != lastDrawnFrame || zoom != lastDrawnZoom) {
            clearCanvas(*canvas);
            child->setPosition(static_cast<float>(anchorX), static_cast<float>(anchorY), false);
            if (child->renderEx(zoom, zoom, 0, nullptr, SDL_FLIP_NONE, canvas->getID()) != 0) return false;
            lastDrawnFrame = child->getFrameCurrent();
            lastDrawnZoom = zoom;
        }
        if (pause) {
            pause->setChecked(playState == PAUSED);
            setEnabled(pause, playState == PLAYING || playState == PAUSED);
        }
        setEnabled(stop, true);
    } else {
        if (previewSpriteId > 0) stopPreviewSprite();
        // Here -2 stands for a canvas that is already blank, so repeated refreshes do not clear it
        // again. Stopping the child comes first because it sets the marker to -1, which makes the
        // old picture go away.
        if (lastDrawnFrame != -2) {
            clearCanvas(*canvas);
            lastDrawnFrame = -2;
        }
        if (title) title->setText(sprite ? "No animation selected" : "No sprite selected", centre(0), centre(0));
        for (int id : {ID_MARK_X, ID_MARK_Y})
            if (Widget* mark = preview->getWidgetByID(id)) mark->hide();
        setEnabled(play, false);
        setEnabled(pause, false);
        setEnabled(stop, false);
    }
    // Each failure returns earlier, so a preview that cannot be drawn on first opening is never
    // shown.
    preview->baseWidget().show();
    return true;
}

// Play, Pause and Stop only set the state and share the refresh at the end, while opening and
// closing return from their own cases.
int CtrlSprites::previewAction(int widgetId) {
    switch (widgetId) {
    case ID_PREVIEW: {
        WidgetCheckBox* box = panel->getCheckBox(ID_PREVIEW);
        if (box && !box->isChecked()) {
            closePreview();
            return 0;
        }
        if (!createPreviewPanel()) {
            closePreview();
            kit().tool().messageBox("Sprite preview", "Could not create the preview panel.", MB_BUTTON_OK,
                                    MB_TYPE_WARNING);
            return -1;
        }
        previewOpen = true;
        if (!refreshPreview()) closePreview();
        return 0;
    }
    case ID_CLOSE_PREVIEW: closePreview(); return 0;
    case ID_PLAY:
        // Play after a pause keeps the child and its frame. From any other state, PLAYING
        // included, the animation starts over.
        if (playState != PAUSED) {
            stopPreviewSprite();
            rememberedAnimation = rememberedFrame = -1;
        }
        playState = PLAYING;
        break;
    case ID_PAUSE: {
        Panel* preview = previewPanelId > 0 ? kit().guiMgr().getPanel(previewPanelId) : nullptr;
        if (!preview) return -1;
        WidgetCheckBox* pause = preview->getCheckBox(ID_PAUSE);
        playState = pause && pause->isChecked() ? PAUSED : PLAYING;
        break;
    }
    case ID_STOP:
        // The refresh below makes a new child at the start frame and leaves it paused, because the
        // state is no longer PLAYING.
        stopPreviewSprite();
        rememberedAnimation = rememberedFrame = -1;
        playState = STOPPED;
        break;
    default: return 0;
    }
    if (refreshPreview()) return 0;
    closePreview();
    kit().tool().messageBox("Sprite preview", "Could not preview the current animation.", MB_BUTTON_OK,
                            MB_TYPE_WARNING);
    return -1;
}

// Holds back events over the open panel from the base class and passes on the rest. A button
// release goes to the base class even over the panel, so that it learns of the end of a press made
// outside.
int CtrlSprites::handleEvent(const SDL_Event& event) {
    Panel* preview = previewOpen && previewPanelId > 0 ? kit().guiMgr().getPanel(previewPanelId) : nullptr;
    if (!preview || event.type == SDL_EVENT_MOUSE_BUTTON_UP) return CtrlImages::handleEvent(event);
    float x = 0, y = 0;
    if (event.type == SDL_EVENT_MOUSE_MOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
        x = event.button.x;
        y = event.button.y;
    } else {
        // For other event types the cursor's position decides, so a wheel or key event is also
        // held back while the cursor is over the panel.
        x = kit().cursorMgr().getX();
        y = kit().cursorMgr().getY();
    }
    const Widget& base = preview->baseWidget();
    // These locals hide the Placement helpers of the same names for the rest of the method.
    const float left = static_cast<float>(base.getX()), top = static_cast<float>(base.getY());
    const bool inside = x >= left && x < left + static_cast<float>(base.getWidth()) && y >= top &&
                        y < top + static_cast<float>(base.getHeight());
    if (!inside) return CtrlImages::handleEvent(event);
    // Motion over the panel no longer reaches the base class, so a drag under way in the tab is
    // ended here.
    dragging = false;
    if (event.type != SDL_EVENT_MOUSE_BUTTON_DOWN || event.button.button != SDL_BUTTON_RIGHT) return 0;
    WidgetImage* canvasWidget = preview->getImage(ID_CANVAS);
    if (!canvasWidget) return 0;
    const float canvasLeft = left + static_cast<float>(canvasWidget->getX());
    const float canvasTop = top + static_cast<float>(canvasWidget->getY());
    if (x < canvasLeft || x >= canvasLeft + static_cast<float>(canvasWidget->getWidth()) || y < canvasTop ||
        y >= canvasTop + static_cast<float>(canvasWidget->getHeight()))
        return 0;
    // With the panel at x 200 and the canvas at 10 inside it, a click at 260.5 gives anchorX 50.
    // The bounds check above keeps the result from 0 to the width minus 1.
    anchorX = static_cast<int>(x - canvasLeft);
    anchorY = static_cast<int>(y - canvasTop);
    placeMarks();
    // refreshPreview() compares only frame and zoom, so without this a paused child would stay
    // drawn at the old anchor.
    lastDrawnFrame = -1;
    if (!refreshPreview()) closePreview();
    return 0;
}
