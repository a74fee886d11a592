#pragma once
#include <Kestrova/Sprite.h>

#include "graphics/resource/image_resource_manager.h"
#include "graphics/sprite/animation_playback.h"
#include "graphics/sprite/animation_table.h"

namespace Kestrova {

inline constexpr uint32_t kSpriteTag = 0x14000000;

class Sprite::PIMPL : public ImageResourcePart {
public:
    PIMPL(int id, const string& name) : ImageResourcePart(uint32_t(id), name, kSpriteTag) {}
    ~PIMPL() override;

    int animCount() const { return table ? int(table->records.size()) : 0; }
    const AnimationRecord* current() const { return currentAnim >= 0 ? &table->records[size_t(currentAnim)] : nullptr; }
    // The animation of an index, -1 for the current one: its index, or -2047 (none current),
    // -511 (no such index).
    int indexOf(int index) const;
    // The first animation holding the state: its index, or -511.
    int indexOfState(unsigned short state) const;
    // Changes to the shared animations are the root's alone.
    bool mayChangeAnimations() const { return !isChild() && table; }

    // Replaces the animations with a table of the sheet's layout and makes the first one
    // current from its first frame; the old table goes.
    void takeTable(AnimationTable* fresh, int width, int height);

    // The sheet's pixels and the current frame's rectangle in them; false without image,
    // surface or current animation.
    bool frameSource(SDL_Surface*& sheet, SDL_Rect& frame) const;
    // Draws the current frame with its hot spot at (x, y), scales of 0 or less counting as
    // 0.001; 0, -1 without frame, -2046 without image, -1791 when the image is gone, or the
    // image's drawing code. The sprite's positions stay as they are.
    int drawAt(float x, float y, float scaleX, float scaleY, bool transformed, double angle, const SDL_FPoint* centre,
               SDL_FlipMode flip, int target) const;

    int frameWidth = 0;
    int frameHeight = 0;
    bool interpolate = false;
    float drawX = 0.0f, drawY = 0.0f;
    float logicX = 0.0f, logicY = 0.0f;
    float prevX = 0.0f, prevY = 0.0f;
    AnimationPlayback playback;
    AnimationTable* table = nullptr;
    int currentAnim = -1;
};

class SpriteMgr::PIMPL : public ImageResourceManager {
public:
    PIMPL();

    int assignImage(ObjectBase& object, int imageId, int take) override;
    int replaceSheet(Sprite& sprite, SDL_Surface* sheet, int frameWidth, int frameHeight);
    void update();

protected:
    ObjectBase* newObject(int id, const string& name) override;
    void shareSettings(const ObjectBase& parent, ObjectBase& child) override;
    int checkRecord(const uint8_t* data, size_t size) const override;
    string recordImageName(const uint8_t* data) const override;
    void applyRecord(ObjectBase& object, const uint8_t* data, size_t size) override;
    int finishLoad(ObjectBase& object, const uint8_t* data, size_t size) override;
    size_t recordSize(const ObjectBase& object) const override;
    void writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const override;
    void afterCloseAll() override;

private:
    unsigned assignCounter = 0;
    unsigned sheetCounter = 0;
};

}  // namespace Kestrova
