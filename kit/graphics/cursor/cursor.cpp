/*
 * Gives a cursor its public calls over its own state and the cursor manager's. Assigning an image,
 * saving and building are passed to the manager, while the hot spot is kept here. A hot spot
 * change rebuilds the cursor only if an SDL cursor already exists.
 */
#include <Kestrova/Routines.h>

#include "core/main/kit_modules.h"
#include "graphics/cursor/cursor_hot_spot.h"
#include "graphics/cursor/cursor_pimpl.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/resource/resource_report.h"

namespace Kestrova {

namespace {

Cursor::PIMPL& part(const Cursor& cursor) { return partOf<Cursor::PIMPL>(cursor); }

// Null when the kit has no cursor manager; the forwarding calls then return
// ResourceError::UNKNOWN.
CursorMgr::PIMPL* manager() {
    CursorMgr* cursors = kitCursorMgr();
    return cursors ? &partOf<CursorMgr::PIMPL>(*cursors) : nullptr;
}

}  // namespace

// The SDL cursor is owned here and freed with this state.
Cursor::PIMPL::~PIMPL() {
    if (sdlCursor) SDL_DestroyCursor(sdlCursor);
}

Cursor::Cursor(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for Cursor allocation.");
}

Cursor::~Cursor() = default;

int Cursor::assignImage(int imageId, int take) {
    CursorMgr::PIMPL* cursors = manager();
    return cursors ? cursors->assignImage(*this, imageId, take) : ResourceError::UNKNOWN;
}

int Cursor::getImage() const { return part(*this).imageId; }

int Cursor::save(int archiveId, const string& name) {
    CursorMgr::PIMPL* cursors = manager();
    return cursors ? cursors->save(*this, archiveId, name) : ResourceError::UNKNOWN;
}

int Cursor::save(const string& path, const string& name) {
    CursorMgr::PIMPL* cursors = manager();
    return cursors ? cursors->save(*this, path, name) : ResourceError::UNKNOWN;
}

int Cursor::build() {
    CursorMgr::PIMPL* cursors = manager();
    return cursors ? cursors->build(part(*this)) : ResourceError::UNKNOWN;
}

// Returns false for a system cursor, for a position that cannot be packed and for a failed
// rebuild.
bool Cursor::setHotSpot(const Position& x, const Position& y) {
    PIMPL& cursor = part(*this);
    if (cursor.isSystem()) return false;
    int32_t packedX = 0, packedY = 0;
    // Both coordinates are packed before either is stored, so a bad y does not leave a new x
    // behind.
    if (!CursorHotSpot::pack(x, packedX) || !CursorHotSpot::pack(y, packedY)) return false;
    // An unchanged hot spot succeeds without the cost of a rebuild.
    if (packedX == cursor.hotSpotX && packedY == cursor.hotSpotY) return true;
    cursor.hotSpotX = packedX;
    cursor.hotSpotY = packedY;
    // With no SDL cursor yet, storing the values is enough; otherwise they must be stored before
    // build(), which is handed this state.
    if (!cursor.sdlCursor) return true;
    return build() == 0;
}

// Gives the packed values rather than the Positions that were set; either pointer may be null.
bool Cursor::getHotSpot(int* x, int* y) const {
    if (x) *x = part(*this).hotSpotX;
    if (y) *y = part(*this).hotSpotY;
    return true;
}

bool Cursor::info(int) {
    const PIMPL& cursor = part(*this);
    ResourceObjectReport report("- Cursor id %#6x '%s':\n", cursor);
    if (report && !cursor.isSystem())
        report->msg(LL_INFO, "HotX %d - HotY %d - %s\n", cursor.hotSpotX, cursor.hotSpotY, imageText(cursor).c_str());
    return true;
}

}  // namespace Kestrova
