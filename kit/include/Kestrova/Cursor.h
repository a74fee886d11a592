#pragma once
// Mouse cursors: SDL's system cursors ready-made, colour cursors built from images with a
// hot spot, the pointer in use, and the mouse state of the last logic tick.
#include <Kestrova/Base.h>
#include <Kestrova/Position.h>

namespace Kestrova {

class KESTROVA_API Cursor : public ObjectBase {
public:
    // Hot spot modes besides Position's absolute and CENTER.
    static constexpr uint32_t HOTSPOT_FAR_EDGE = 0x60000000;

    ~Cursor() override;
    bool info(int key) override;

    // Gives the cursor its picture. take 1: the cursor takes the image itself (an unowned one,
    // Image::getOwner), renamed "#C_" and the cursor's name (without a leading '@' or '#'), and
    // closes it when it goes. take 0: the cursor keeps a copy of the image (its pixels, blend mode
    // and modulations) named so, and the image stays the caller's as it is: what is painted into it
    // afterwards is not what the cursor shows. The image the cursor had is closed, and a cursor
    // already made for the mouse is made again from the new picture. 0, also for the image it
    // already has; EC_SYSTEM_CURSOR on a system cursor, EC_REFUSED on a cursor that shares its
    // image (loaded twice: a child, or a root with children), EC_UNKNOWN_ID no such image,
    // EC_REFUSED_2 an image without pixels, EC_IMAGE_OWNED (take 1) an image another resource owns.
    // The image kept is named after the cursor before its "#C_" goes in front, so an open image
    // named like the cursor refuses it, with a warning that says so: for a copy EC_IMAGE_IN_USE
    // (the image given among them: take it instead, or rename it), for take 1 EC_IMAGE_NAME_IN_USE
    // (another image); the cursor keeps the image it had.
    int assignImage(int imageId, int take);
    // The attached image's id; -1 for none.
    int getImage() const;
    // A blank name saves under the cursor's own name.
    int save(int archiveId, const string& name);
    int save(const string& path, const string& name);

    // Makes the SDL cursor; selecting a cursor builds it when needed.
    int build();
    // Absolute pixels, CENTER or HOTSPOT_FAR_EDGE, each with an offset; false for system
    // cursors, other modes, or a rebuild that failed.
    bool setHotSpot(const Position& x, const Position& y);
    // The packed values: a centred hot spot reads back as 0x61000000.
    bool getHotSpot(int* x, int* y) const;

    class PIMPL;

private:
    friend class CursorMgr;
    Cursor(int id, const string& name);
};

class KESTROVA_API CursorMgr : public ManagerBase {
public:
    // System cursors take the first 34 cursor ids, one per SDL system cursor in SDL's order:
    // get(0x12000000 + n) for the n-th (cursor ids carry the 0x12000000 tag, Base.h); select
    // also takes n alone.
    static constexpr int SYSTEM_CURSORS = 34;

    CursorMgr();
    ~CursorMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 10) override;
    Cursor* get(int id);

    int child(int id);
    bool exists(const string& path, const string& name);
    bool exists(int archiveId, const string& name);
    // A stored cursor by name, from an archive file (opened read-only for the call) or an open
    // archive; by id, -1782 (EC_NOT_OPEN) when no archive of that id is open, as for remove
    // and save by id.
    int load(const string& path, const string& name);
    int load(int archiveId, const string& name);
    int loadFromBuffer(const void* data, int size, const string& name);
    int remove(int archiveId, const string& name);

    // Makes a cursor the mouse pointer: its id, or a local id below 34 (0 included) for that
    // system cursor. 0, or a negative code when the cursor is unknown or cannot be built.
    int select(int id);
    int getSelectedCursor() const;
    bool show();
    bool hide();
    eGeneralStatus status() const;
    // Warps the mouse inside that screen's window, or the focused one for 0 or an unknown id.
    bool setPosition(float x, float y, int screenId);
    // The mouse in logical coordinates of the screen under it; -1, -1 when none has it.
    float getX() const;
    float getY() const;
    int getButtons() const;
    int getButtonsPrev() const;
    // The screen under the mouse: its id, -1 for none, -1791 for a window that is no screen.
    int getFocus() const;
    // Once per logic tick, from the update loop: 0, -1 no focus, -2 focus on a window that
    // is no screen.
    int update();

    class PIMPL;
};

}  // namespace Kestrova
