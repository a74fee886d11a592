#pragma once
// Tiles: an image drawn whole, or cut into a grid of equal tiles numbered from 1 row by row
// from the top left, of which one is drawn per call.
#include <Kestrova/Base.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

class KESTROVA_API Tile : public ObjectBase {
public:
    ~Tile() override;
    bool info(int key) override;

    // Gives the tile its image. take 1: the tile takes the image itself (an unowned one,
    // Image::getOwner), renamed "#T_" and the tile's name (without a leading '@' or '#'), and
    // closes it when it goes. take 0: the tile keeps a copy of the image (its pixels, blend mode
    // and modulations) named so, and the image stays the caller's as it is: what is painted into it
    // afterwards is not what the tile draws. The image the tile had is closed; a tile cut into
    // tiles cuts the new image at its tile size, one that was not draws it whole. 0, also for the
    // image it already has; EC_REFUSED on a tile that shares its image (loaded twice: a child, or a
    // root with children), EC_UNKNOWN_ID no such image, EC_REFUSED_2 an image without pixels,
    // EC_IMAGE_OWNED (take 1) an image another resource owns. The image kept is named after the
    // tile before its "#T_" goes in front, so an open image named like the tile refuses it, with a
    // warning that says so: for a copy EC_IMAGE_IN_USE (the image given among them: take it
    // instead, or rename it), for take 1 EC_IMAGE_NAME_IN_USE (another image); the tile keeps the
    // image it had.
    int assignImage(int imageId, int take);
    int getImage() const;
    // A blank name saves under the tile's own name.
    int save(int archiveId, const string& name);
    int save(const string& path, const string& name);

    // Cuts the image into tiles of the given size (sizes below 1 count as 1), or draws it
    // whole when disabled or when a tile would not fit; false without image.
    bool setOffset(int enabled, int tileWidth, int tileHeight);
    bool getOffset(int* tileWidth, int* tileHeight) const;
    int getTileCount(int* across, int* down) const;
    bool setPosition(float x, float y);
    float getX() const;
    float getY() const;

    // Draws on `target`: 0 is the kit's "default" screen, which draws only once the
    // application has shown it; a screen id draws on that screen, which must be shown; an
    // image id draws into that image. 0 when drawn, or the code Image::render gives for that
    // target (-1782 no such screen, -1772 a screen not shown), or this resource's own codes.
    // `index` is the tile's number, 1 to getTileCount (EC_BAD_ARGUMENT outside), drawn with
    // its top left at the tile's position; an image drawn whole ignores it.
    int render(int index, int target);
    int renderEx(int index, float scaleX, float scaleY, double angle, const SDL_FPoint* centre, SDL_FlipMode flip,
                 int target);

    class PIMPL;

private:
    friend class TileMgr;
    Tile(int id, const string& name);
};

class KESTROVA_API TileMgr : public ManagerBase {
public:
    TileMgr();
    ~TileMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 10) override;
    Tile* get(int id);

    int child(int id);
    bool exists(const string& path, const string& name);
    bool exists(int archiveId, const string& name);
    // A stored tile by name, from an archive file (opened read-only for the call) or an open
    // archive; by id, -1782 (EC_NOT_OPEN) when no archive of that id is open, as for remove
    // and save by id.
    int load(const string& path, const string& name);
    int load(int archiveId, const string& name);
    // A tile size of 0 stands for the image's width or height.
    int loadFromBuffer(const void* data, int size, const string& name, unsigned tileWidth = 0,
                       unsigned tileHeight = 0);
    int remove(int archiveId, const string& name);

    class PIMPL;
};

}  // namespace Kestrova
