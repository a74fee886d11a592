#pragma once
// Sprites: animated frames cut from a sheet image, one animation per row of the sheet.
#include <Kestrova/Base.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

enum eSpriteType : int {
    ST_LOOP = 1,
    ST_PINGPONG = 2,
    ST_ONESHOT = 4,
    ST_ONESHOTREVERSE = 8,
    ST_RANDOM = 16,
};

// An animation's state id is its direction times 256 plus a low state of 0 to 255 that tells
// apart animations of one direction: EditorZov's Status list stores "Normal" as 0, "Up" as
// 256, "Down" 512, "Left" 768, "Right" 1024, "UpLeft" 1280, "UpRight" 1536, "DownLeft" 1792
// and "DownRight" 2048 (low state 0); directions above 8 are refused.
// Animations are found by state id (the first one holding it) or by index; for the getters
// index -1 means the current animation. Setters refuse on a child, which shares its root's
// animations.
// The int getters write their out values and return 0, or return EC_BAD_ARGUMENT for an
// unknown state or index, EC_REFUSED for index -1 with no current animation, and
// EC_BAD_ARGUMENT_2 for a frame outside the animation; the bool setters return false for the
// same reasons and for values the animation cannot take.
class KESTROVA_API Sprite : public ObjectBase {
public:
    ~Sprite() override;
    bool info(int detail) override;

    int getAnimCount() const;
    // The current animation's state id, -1 for none; its index, -1 for none.
    int getAnimCurrent() const;
    int getAnimCurrentIndex() const;
    int getAnimHotSpot(unsigned short state, int* x, int* y) const;
    int getAnimHotSpotIndex(int index, int* x, int* y) const;
    int getAnimRange(unsigned short state, int* first, int* last) const;
    int getAnimRangeIndex(int index, int* first, int* last) const;
    int getAnimStateIndex(int index, unsigned short* state) const;
    int getAnimType(unsigned short state, eSpriteType* type) const;
    int getAnimTypeIndex(int index, eSpriteType* type) const;
    // The animation's frame count; EC_UNKNOWN_ID for an unknown state or index.
    int getFrameCount(unsigned short state) const;
    int getFrameCountIndex(int index) const;
    // The frame shown, a column of the sheet; -1 before an animation is selected.
    int getFrameCurrent() const;
    int getFrameTime(unsigned short state, int frame, unsigned short* ms) const;
    int getFrameTimeIndex(int index, int frame, unsigned short* ms) const;

    bool setAnimHotSpot(unsigned short state, int x, int y);
    bool setAnimHotSpotIndex(int index, int x, int y);
    bool setAnimRange(unsigned short state, int first, int last);
    bool setAnimRangeIndex(int index, int first, int last);
    bool setAnimStateIndex(int index, unsigned short state);
    bool setAnimType(unsigned short state, eSpriteType type);
    bool setAnimTypeIndex(int index, eSpriteType type);
    bool setFrameTime(unsigned short state, int frame, unsigned short ms);
    bool setFrameTimeIndex(int index, int frame, unsigned short ms);
    bool orderAnimState(int state);

    // Makes the animation current and starts its playback afresh; selectFrame also sets the
    // frame shown.
    bool selectAnim(unsigned short state);
    bool selectAnimIndex(int index);
    bool selectFrame(unsigned short state, int frame);
    bool selectFrameIndex(int index, int frame);
    bool pause();
    bool resume();
    bool setSpeed(float speed);
    eGeneralStatus status() const;

    // Where render puts the hot spot. With `interpolate`, drawing moves from the previous
    // position to this one by the update loop's interpolation factor.
    bool setPosition(float x, float y, bool interpolate);
    float getX() const;
    float getY() const;
    bool getOffset(int* frameWidth, int* frameHeight) const;
    // The frame size the sheet is cut by: one animation per row, frames per column. False
    // when the sheet does not hold one such frame, or on a child or a root with children.
    bool setOffset(int frameWidth, int frameHeight);

    int getImage() const;
    // Gives the sprite its sheet. take 1: the sprite takes the image itself (an unowned one,
    // Image::getOwner), renamed "#S_" and the sprite's name (a leading '@' or '#' becomes '_'), and
    // closes it when it goes. take 0: the sprite keeps a copy of the image (its pixels, blend mode
    // and modulations) named so, and the image stays the caller's as it is: what is painted into it
    // afterwards is not what the sprite draws. A first sheet is one frame of the whole image until
    // setOffset cuts it; a new sheet is cut at the sprite's frame size, and every animation (row)
    // both sheets have keeps its settings. The old sheet is closed. 0, also for the sheet it
    // already has; EC_REFUSED on a sprite that shares its sheet (loaded twice: a child, or a root
    // with children), EC_UNKNOWN_ID no such image, EC_REFUSED_2 an image without pixels,
    // EC_IMAGE_OWNED (take 1) an image another resource owns, EC_REFUSED_3 a sheet smaller than one
    // frame, EC_OUT_OF_MEMORY. The sheet is named after the sprite before its "#S_" goes in front,
    // so an open image named like the sprite (the one given, for a copy: take it instead, or rename
    // it) refuses it with EC_IMAGE_NAME_IN_USE and a warning that says so. A refused call leaves
    // the sprite and the image as they were.
    int assignImage(int imageId, int take);
    // New pixels of the same grid for a stand-alone sprite; the animations stay as they are.
    int replaceSheet(SDL_Surface* sheet, int frameWidth, int frameHeight);
    // A blank name saves under the sprite's own name.
    int save(int archiveId, const string& name);
    int save(const string& path, const string& name);

    // Draws on `target`: 0 is the kit's "default" screen, which draws only once the
    // application has shown it; a screen id draws on that screen, which must be shown; an
    // image id draws into that image. 0 when drawn, or the code Image::render gives for that
    // target (-1782 no such screen, -1772 a screen not shown), or this resource's own codes.
    // The current frame at the sprite's position, less the animation's hot spot; -1 when no
    // animation is selected.
    int render(int target);
    int renderEx(float scaleX, float scaleY, double angle, const SDL_FPoint* centre, SDL_FlipMode flip, int target);

    class PIMPL;

private:
    friend class SpriteMgr;
    Sprite(int id, const string& name);
};

class KESTROVA_API SpriteMgr : public ManagerBase {
public:
    SpriteMgr();
    ~SpriteMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 10) override;
    Sprite* get(int id);

    int child(int id);
    bool exists(const string& path, const string& name);
    bool exists(int archiveId, const string& name);
    // A stored sprite by name, from an archive file (opened read-only for the call) or an open
    // archive; by id, -1782 (EC_NOT_OPEN) when no archive of that id is open, as for remove
    // and save by id.
    int load(const string& path, const string& name);
    int load(int archiveId, const string& name);
    // A frame size of 0 stands for the image's width or height.
    int loadFromBuffer(const void* data, int size, const string& name, unsigned frameWidth = 0,
                       unsigned frameHeight = 0);
    int remove(int archiveId, const string& name);

    // Advances every sprite's animation; the update loop calls it once per logic tick.
    int update();

    class PIMPL;
};

}  // namespace Kestrova
