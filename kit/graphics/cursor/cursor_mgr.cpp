/*
 * Manages cursors as image resources and tracks the pointer. The shared resource manager handles
 * ids, sharing and records, and calls the overrides here for what is peculiar to cursors: hot
 * spots, system cursors and the SDL cursor itself. Every SDL cursor is made in build(), reached
 * from loading, from a changed image or from the first select(). Pointer state is refreshed by
 * update() on each tick and by follow() between ticks, both ending in place(), and the public
 * getters read what these stored.
 */
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>

#include "core/framework/report.h"
#include "core/main/kit_modules.h"
#include "core/main/loop_listeners.h"
#include "graphics/cursor/cursor_hot_spot.h"
#include "graphics/cursor/cursor_pimpl.h"
#include "graphics/cursor/cursor_record.h"
#include "graphics/cursor/system_cursors.h"
#include "graphics/resource/record_bytes.h"
#include "graphics/resource/resource_errors.h"

namespace Kestrova {

namespace {

const ImageResourceKind kCursorKind = {
    kCursorTag,
    "#C_",
    CursorRecord::BLOCK_TYPE,
    "tmp_cursor_image_%06u",
    "CursorForkTmp",
    "\n[CursorMgr] Warning: couldn't create new cursor '%s' as its name is already in use.\n",
    "\n[CursorMgr] Warning: requested cursor version '%d' has not a valid loader.\n",
    "\n[CursorMgr] Warning: couldn't load '%s|%s' cursor.\n",
    "\n[CursorMgr] Warning: couldn't modify the cursor name to '%s' as it is already in use.\n",
    "CursorMgr",
    "cursor",
    ResourceError::NO_IMAGE,
    true,
    false,
};

const ManagerReportTexts kReportTexts = {"\n[Cursor Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any cursor opened.\n"};

Cursor::PIMPL& cursorPart(const ObjectBase& object) { return partOf<Cursor::PIMPL>(object); }

}  // namespace

// Creation order matters: build() hands a system cursor's local id to SDL as its SDL_SystemCursor
// value, so these must come before any other cursor and in SDL's order. The loop sits in this
// constructor, not the base's, so that the virtual newObject() resolves to this class.
CursorMgr::PIMPL::PIMPL() : ImageResourceManager(kCursorKind) {
    for (const char* name : SystemCursors::NAMES) create(name, unsigned(ImageResourcePart::VERSION));
}

ObjectBase* CursorMgr::PIMPL::newObject(int id, const string& name) { return new (std::nothrow) Cursor(id, name); }

// The packed values are copied, so a later change to the parent's hot spot doesn't reach the
// child.
void CursorMgr::PIMPL::shareSettings(const ObjectBase& parent, ObjectBase& child) {
    cursorPart(child).hotSpotX = cursorPart(parent).hotSpotX;
    cursorPart(child).hotSpotY = cursorPart(parent).hotSpotY;
}

string CursorMgr::PIMPL::recordImageName(const uint8_t* data) const {
    CursorRecord::Fields fields;
    // The result is dropped: parse() leaves the fields alone when its checks fail, so a bad record
    // gives an empty name. With no size passed in, data must hold a full RECORD_SIZE bytes.
    CursorRecord::parse(data, RecordBytes::RECORD_SIZE, fields);
    return fields.imageName;
}

void CursorMgr::PIMPL::applyRecord(ObjectBase& object, const uint8_t* data, size_t size) {
    CursorRecord::Fields fields;
    // A record that fails the checks leaves the defaults, so the hot spot becomes (0, 0).
    CursorRecord::parse(data, size, fields);
    cursorPart(object).hotSpotX = fields.hotSpotX;
    cursorPart(object).hotSpotY = fields.hotSpotY;
}

// The image and the hot spot must be in place before this step, since build() reads both.
int CursorMgr::PIMPL::finishLoad(ObjectBase& object, const uint8_t*, size_t) { return build(cursorPart(object)); }

void CursorMgr::PIMPL::writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const {
    const Cursor::PIMPL& cursor = cursorPart(object);
    CursorRecord::build({cursor.hotSpotX, cursor.hotSpotY, imageName}, out);
}

int CursorMgr::PIMPL::refusesImage(const ObjectBase& object) const {
    return cursorPart(object).isSystem() ? ResourceError::SYSTEM_CURSOR : 0;
}

int CursorMgr::PIMPL::completeImage(ObjectBase& object, bool) {
    Cursor::PIMPL& cursor = cursorPart(object);
    // A cursor that was never built is left for select() to build on demand. If rebuilding fails,
    // the previous SDL cursor stays in use, because build() replaces it only after success.
    if (cursor.sdlCursor) build(cursor);
    return 0;
}

int CursorMgr::PIMPL::build(Cursor::PIMPL& cursor) {
    if (cursor.isSystem()) {
        // A system cursor has no image or hot spot that could change, so one build lasts and
        // further calls do nothing.
        if (cursor.sdlCursor) return 0;
        cursor.sdlCursor = SDL_CreateSystemCursor(SDL_SystemCursor(cursor.id & kLocalIdMask));
        if (!cursor.sdlCursor) return ResourceError::SYSTEM_CURSOR_REFUSED;
        cursor.shareState = 1;
        return 0;
    }
    ImageMgr* images = kitImageMgr();
    // No image manager, no assigned image and an image that can't be found all end in the same
    // UNKNOWN code.
    Image* image = images && cursor.hasImage() ? images->get(cursor.imageId) : nullptr;
    if (!image) return ResourceError::UNKNOWN;
    SDL_Surface* surface = image->getSurface();
    if (!surface) return ResourceError::NO_SURFACE;
    // The hot spot is resolved on each build against the actual surface, so a centred one follows
    // an image of another size. SDL refuses a hot spot outside the surface, which the clamping in
    // resolve() prevents.
    SDL_Cursor* made = SDL_CreateColorCursor(surface, CursorHotSpot::resolve(cursor.hotSpotX, surface->w),
                                             CursorHotSpot::resolve(cursor.hotSpotY, surface->h));
    if (!made) return ResourceError::NO_SDL_CURSOR;
    // The old cursor goes only once the new one exists, so a failed build leaves the cursor
    // usable. Destroying the active cursor makes SDL fall back to its default, hence the
    // SDL_SetCursor() below for the selected one.
    if (cursor.sdlCursor) SDL_DestroyCursor(cursor.sdlCursor);
    cursor.sdlCursor = made;
    if (int(cursor.id) == selectedId) SDL_SetCursor(made);
    return 0;
}

int CursorMgr::PIMPL::select(int id) {
    // Short numbers work for system cursors only: 3 becomes 0x12000003, the crosshair. Application
    // cursors need their full id.
    if (id >= 0 && id < CursorMgr::SYSTEM_CURSORS) id |= int(kCursorTag);
    ObjectBase* object = get(id);
    if (!object) return ResourceError::UNKNOWN;
    Cursor::PIMPL& cursor = cursorPart(*object);
    // Cursors are built on first use. A failure returns before selectedId changes, so the earlier
    // selection stays in force.
    if (!cursor.sdlCursor) {
        int built = build(cursor);
        if (built != 0) return built;
    }
    SDL_SetCursor(cursor.sdlCursor);
    selectedId = id;
    return 0;
}

int CursorMgr::PIMPL::update() {
    // Must precede the new reading, as comparing the two masks shows presses and releases. A
    // second call within one tick would make them equal and hide the change.
    buttonsPrev = buttons;
    float x = 0.0f, y = 0.0f;
    buttons = SDL_GetMouseState(&x, &y);
    SDL_Window* window = SDL_GetMouseFocus();
    if (!window) {
        // Outside the windows the position is (-1, -1), while the button mask above has still been
        // refreshed.
        mouseX = mouseY = -1.0f;
        return -1;
    }
    return place(*window, x, y);
}

// Moves the position only; the button masks stay as update() left them, so their tick-to-tick
// comparison holds. An event whose window is unknown returns -1 and leaves the position as it was.
int CursorMgr::PIMPL::follow(const SDL_Event& event) {
    SDL_Window* window = nullptr;
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
        window = SDL_GetWindowFromID(event.motion.windowID);
        return window ? place(*window, event.motion.x, event.motion.y) : -1;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        window = SDL_GetWindowFromID(event.button.windowID);
        return window ? place(*window, event.button.x, event.button.y) : -1;
    default: return 0;
    }
}

int CursorMgr::PIMPL::place(SDL_Window& window, float x, float y) {
    // Raw window coordinates are stored first, so they remain when no screen is found or no
    // logical presentation is active.
    mouseX = x;
    mouseY = y;
    ConfigMgr* screens = kitConfigMgr();
    Screen* screen = screens ? screens->get(&window) : nullptr;
    if (!screen) return -2;
    int logicalWidth = 0, logicalHeight = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    if (screen->getLogicalPresentation(&logicalWidth, &logicalHeight, &mode) &&
        mode != SDL_LOGICAL_PRESENTATION_DISABLED) {
        // The renderer knows the letterbox bars and integer scaling of the presentation; a
        // plain ratio of the sizes is right only when the picture is stretched.
        SDL_Renderer* renderer = screen->getRenderer();
        if (renderer && SDL_RenderCoordinatesFromWindow(renderer, x, y, &mouseX, &mouseY)) return 0;
        int width = screen->getWidth(), height = screen->getHeight();
        // Fallback by ratio: with a window 1280 wide and a logical width of 640, x = 300 becomes
        // 150. The width test guards the division.
        if (logicalWidth != width && width > 0) mouseX = float(logicalWidth) * mouseX / float(width);
        if (logicalHeight != height && height > 0) mouseY = float(logicalHeight) * mouseY / float(height);
    }
    return 0;
}

// Asks SDL directly instead of using stored state: -1 when no window has the mouse, UNKNOWN when
// that window belongs to no screen, otherwise the screen id.
int CursorMgr::PIMPL::getFocus() const {
    SDL_Window* window = SDL_GetMouseFocus();
    if (!window) return -1;
    ConfigMgr* screens = kitConfigMgr();
    Screen* screen = screens ? screens->get(window) : nullptr;
    return screen ? screen->getID() : ResourceError::UNKNOWN;
}

// Leaves out the system cursors that the constructor made, so that the destructor warns only about
// those the application left open.
int CursorMgr::PIMPL::applicationCursors() const {
    int count = 0;
    for (const auto& entry : registry)
        if ((entry.first & kLocalIdMask) >= uint32_t(CursorMgr::SYSTEM_CURSORS)) ++count;
    return count;
}

static CursorMgr::PIMPL& part(const CursorMgr& manager) { return partOf<CursorMgr::PIMPL>(manager); }

namespace {

// The listener is a plain function without context, so it looks the manager up for each event and
// does nothing when there is none.
void followPassedEvent(const SDL_Event& event) {
    if (CursorMgr* cursors = kitCursorMgr()) part(*cursors).follow(event);
}

}  // namespace

CursorMgr::CursorMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for CursorMgr allocation.");
    // Registered last, once pImpl exists, because the listener reaches straight into it.
    passedEventListeners().add(followPassedEvent);
}

CursorMgr::~CursorMgr() {
    // Removed before anything is torn down, so no event can reach a manager that is going away.
    passedEventListeners().remove(followPassedEvent);
    warnLeftOpen(*this, "\n[CursorMgr] Warning: your application has left %d elements opened.\n",
                 part(*this).applicationCursors());
}

int CursorMgr::create(const string& name, unsigned version) { return part(*this).create(name, version); }

Cursor* CursorMgr::get(int id) { return part(*this).getAs<Cursor>(id); }

int CursorMgr::close(int id) { return part(*this).close(id); }

int CursorMgr::setName(int id, const string& name) { return part(*this).setName(id, name); }

int CursorMgr::getCount() const { return part(*this).count(); }

bool CursorMgr::info(int key) {
    PIMPL& cursors = part(*this);
    ReportScope report(kReportTexts.title);
    if (!report) return false;
    writeCounters(*report, cursors, kReportTexts);
    // The position is the stored one from the last update() or followed event, but the focus is
    // asked of SDL at this moment.
    report->msg(LL_INFO, "Mouse cursor position (%.1f,%.1f) at Screen id %#6x.\n", double(cursors.mouseX),
                double(cursors.mouseY), unsigned(cursors.getFocus()));
    report->msg(LL_INFO, "%s - Selected Cursor id %#6x - Buttons bitmask 0x%x\n",
                status() == GS_SHOWN ? "Shown" : "Hidden", unsigned(cursors.selectedId), cursors.buttons);
    writeObjectReports(*report, cursors, kReportTexts, key);
    return true;
}

int CursorMgr::child(int id) { return part(*this).child(id); }

bool CursorMgr::exists(const string& path, const string& name) { return part(*this).exists(path, name); }

bool CursorMgr::exists(int archiveId, const string& name) { return part(*this).exists(archiveId, name); }

int CursorMgr::load(const string& path, const string& name) { return part(*this).load(path, name); }

int CursorMgr::load(int archiveId, const string& name) { return part(*this).load(archiveId, name); }

int CursorMgr::loadFromBuffer(const void* data, int size, const string& name) {
    return part(*this).loadFromBuffer(data, size, name);
}

int CursorMgr::remove(int archiveId, const string& name) { return part(*this).remove(archiveId, name); }

int CursorMgr::select(int id) { return part(*this).select(id); }

int CursorMgr::getSelectedCursor() const { return part(*this).selectedId; }

bool CursorMgr::show() { return SDL_ShowCursor(); }

bool CursorMgr::hide() { return SDL_HideCursor(); }

eGeneralStatus CursorMgr::status() const { return SDL_CursorVisible() ? GS_SHOWN : GS_HIDDEN; }

// An id of 0 or one that isn't found gives a null window, which SDL takes as the window with mouse
// focus. The stored position isn't touched here; it changes with the next update() or followed
// motion event.
bool CursorMgr::setPosition(float x, float y, int screenId) {
    ConfigMgr* screens = kitConfigMgr();
    Screen* screen = screenId != 0 && screens ? screens->get(screenId) : nullptr;
    SDL_WarpMouseInWindow(screen ? screen->getWindow() : nullptr, x, y);
    return true;
}

float CursorMgr::getX() const { return part(*this).mouseX; }

float CursorMgr::getY() const { return part(*this).mouseY; }

int CursorMgr::getButtons() const { return int(part(*this).buttons); }

int CursorMgr::getButtonsPrev() const { return int(part(*this).buttonsPrev); }

int CursorMgr::getFocus() const { return part(*this).getFocus(); }

int CursorMgr::update() { return part(*this).update(); }

}  // namespace Kestrova
