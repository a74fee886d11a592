#pragma once
#include <Kestrova/Cursor.h>

#include "graphics/resource/image_resource_manager.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_mouse.h>

namespace Kestrova {

inline constexpr uint32_t kCursorTag = 0x12000000;

class Cursor::PIMPL : public ImageResourcePart {
public:
    PIMPL(int id, const string& name) : ImageResourcePart(uint32_t(id), name, kCursorTag) {}
    ~PIMPL() override;

    bool isSystem() const { return (id & kLocalIdMask) < uint32_t(CursorMgr::SYSTEM_CURSORS); }

    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    SDL_Cursor* sdlCursor = nullptr;
};

class CursorMgr::PIMPL : public ImageResourceManager {
public:
    PIMPL();

    // Makes or remakes the cursor's SDL cursor, and puts a new one in use when the cursor is
    // the selected one.
    int build(Cursor::PIMPL& cursor);
    int select(int id);
    // The pointer as SDL has it now, once per logic tick.
    int update();
    // The pointer where a mouse event being passed on puts it, so that the GUI judges each
    // press and release by where it happened, not by where the last tick saw the pointer.
    int follow(const SDL_Event& event);
    int getFocus() const;
    // The position (x, y) in `window` turned into the logical coordinates of its screen.
    int place(SDL_Window& window, float x, float y);
    int applicationCursors() const;

    int selectedId = int(kCursorTag);
    float mouseX = -1.0f;
    float mouseY = -1.0f;
    uint32_t buttons = 0;
    uint32_t buttonsPrev = 0;

protected:
    ObjectBase* newObject(int id, const string& name) override;
    void shareSettings(const ObjectBase& parent, ObjectBase& child) override;
    string recordImageName(const uint8_t* data) const override;
    void applyRecord(ObjectBase& object, const uint8_t* data, size_t size) override;
    int finishLoad(ObjectBase& object, const uint8_t* data, size_t size) override;
    void writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const override;
    int refusesImage(const ObjectBase& object) const override;
    int completeImage(ObjectBase& object, bool hadImage) override;
};

}  // namespace Kestrova
