#pragma once
// Images: an SDL surface kept as the master copy of the pixels, drawn through one texture
// per screen or in software onto other images, shared between a root and its children,
// filtered, and stored in archives, BMP and PNG files.
#include <Kestrova/Base.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {

enum eImageFilter : int {
    IF_NOISE = 1,
    IF_SOFTEN = 2,
    IF_INVERT = 3,
    IF_GRAYSCALE = 4,
    IF_BLACKWHITE = 5,
    IF_WAVE = 6,
    IF_PIXELATE = 7,
    IF_GAUSSIANBLUR = 8,
    IF_DILATE = 9,
};

class ImageMgr;

// Image ids run from 0x10000000. An image's surface is the master copy of its pixels; the
// textures made from it for each screen are refreshed from the parts marked dirty.
class KESTROVA_API Image : public ObjectBase {
public:
    ~Image() override;
    bool info(int key) override;

    // Gives the image its pixels. take 1: the image owns the surface from now on and frees it;
    // take 0: the image uses the caller's surface, which must outlive it. 0; EC_BAD_ARGUMENT
    // for a null surface, EC_REFUSED when the image has pixels already.
    int assignSurface(SDL_Surface* surface, int take);
    // The master copy of the pixels, owned by the image; null before assignSurface. After
    // writing into it, call markDirty so that screens show the change.
    SDL_Surface* getSurface() const;
    int getWidth() const;
    int getHeight() const;
    // The id of the resource (tile, sprite, font, cursor) that took the image, 0x10000000 for
    // none. An owned image is closed by its owner.
    unsigned getOwner() const;
    int setOwner(int owner);

    uint8_t getAlphaMod() const;
    uint8_t getBlendMode() const;
    int getColorKey(short& r, short& g, short& b) const;
    int getColorMod(uint8_t& r, uint8_t& g, uint8_t& b) const;
    bool setAlphaMod(int alpha);
    bool setBlendMode(unsigned mode);
    bool setColorMod(uint8_t r, uint8_t g, uint8_t b);
    // The colour drawn transparent; a negative component removes it. 0; EC_IMAGE_IN_USE
    // without pixels, EC_IMAGE_NAME_IN_USE on an image that shares its pixels (a child, or a
    // parent with children), -502 a component above 255, EC_NO_TEXTURE when the textures
    // cannot be made again.
    int setColorKey(short r, short g, short b);

    // Textures: one per screen, built on first draw or here, refreshed where marked dirty.
    int optimize(int screenId);
    bool markDirty(const SDL_Rect* rect = nullptr);
    bool rebuild();

    // Draws the `src` part of the image (null: all of it) into `dst` (null: the target's top
    // left at the image's size). `target` 0 is the kit's "default" screen, which draws only
    // once the application has shown it; a screen id draws on that screen, which must be
    // shown; an image id draws into that image in software. 0 when drawn; -1782 for no screen
    // of that id, -1772 for a screen not shown or no image of that id, -1771 for a target
    // image without pixels, -2038 when this image has no pixels, -2018 / -2032 when the
    // renderer could not make the texture or draw it.
    int render(int target, SDL_FRect* src = nullptr, SDL_FRect* dst = nullptr);
    // As render, turned by `angle` degrees clockwise around `centre` (null: the middle of dst)
    // and mirrored by `flip`. Into an image the picture is mirrored but not turned.
    int renderEx(double angle, const SDL_FPoint* centre, SDL_FlipMode flip, int target, SDL_FRect* src = nullptr,
                 SDL_FRect* dst = nullptr);

    // Changes the pixels in place; `value` is the filter's strength where it has one. 0;
    // EC_IMAGE_IN_USE without pixels, EC_IMAGE_NAME_IN_USE on a child image (filter its root,
    // whose pixels it shares), or the filter's own code.
    int applyFilter(eImageFilter kind, int value);

    // Stores the image as a ZOV_IMAGE block, under its own name when `name` is empty.
    int save(int archiveId, const string& name = "");
    int save(const string& path, const string& name = "");
    // Writes the pixels as a file at `path` (".bmp" or ".png" appended unless it ends so),
    // making its folder. Transparency is kept, a colour key's included: the file reads back with
    // the same pixels and alpha (a BMP of a keyed or translucent picture holds 32-bit pixels
    // with alpha; a PNG keeps a palette, and a colour key as its transparent colour). A file
    // already there is replaced whole: a reader sees the old picture or the new one, and the
    // file keeps its mode, its owner where allowed and every link to it. False when the image
    // has no pixels, the path is empty or names no folder that can be made, or, with
    // SDL_GetError() telling why, when the file could not be written; an existing file is then
    // left as it was.
    bool saveToBMP(const string& path);
    bool saveToPNG(const string& path);

    class PIMPL;

private:
    friend class ImageMgr;
    Image(uint32_t id, const string& name);
};

class KESTROVA_API ImageMgr : public ManagerBase {
public:
    ImageMgr();
    ~ImageMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    // Renames the image; an owned image keeps its owner's prefix ("#S_" for a sprite's) in
    // front of the name given. 0, also for the name it has; EC_BAD_ARGUMENT a name the rules
    // refuse ('#' or '@' first among them), EC_NOT_OPEN no such image, EC_IMAGE_IN_USE an image
    // that shares its pixels (a child, or a parent with children), -502 a name longer than 63
    // characters with the prefix, EC_IMAGE_NAME_IN_USE another image has the name (a warning is
    // logged).
    int setName(int id, const string& name) override;
    // A new image without pixels (give it some with Image::assignSurface). The image
    // manager's own codes: -492 for a name the rules refuse, -2038 for a name in use, -2144
    // for a version other than 10.
    int create(const string& name, unsigned version = 10) override;
    // The image with that id, owned by the manager; null for none.
    Image* get(int id);

    int closeEx(int id, unsigned owner);
    int child(int id);
    // A new stand-alone image under `name` holding a copy of the image's pixels, blend mode and
    // modulations. Its id; EC_NOT_OPEN no such image, EC_IMAGE_IN_USE an image without pixels,
    // create's codes (EC_IMAGE_IN_USE for a name in use), -2018 when the pixels cannot be copied.
    int duplicate(int id, const string& name);
    int optimize(int screenId);

    // ZOV_IMAGE blocks of archives; a name already open gives a child of that image. remove
    // answers -2038 while an image of that name is open, and leaves the block. By archive id,
    // -1782 (EC_NOT_OPEN) when no archive of that id is open; by path, ArchiveMgr::load's code
    // when the file does not open. -502 for a name the rules refuse (remove also refuses '#'
    // and '@' first); a name of 64 characters or more is also said in the default log.
    int load(int archiveId, const string& name);
    int load(const string& path, const string& name);
    bool exists(int archiveId, const string& name);
    bool exists(const string& path, const string& name);
    int remove(int archiveId, const string& name);

    // A new image holding a copy of the surface, which stays the caller's. Its id, or a
    // negative code.
    int loadFromSurface(SDL_Surface* surface, const string& name);
    // A new image from a picture file, recognised by its content: BMP, PNG, JPEG (any colour
    // space; CMYK and YCCK ones come out opaque RGB), GIF (its first picture), PCX, WebP (an
    // animation's first frame), and TGA when the file's extension is ".tga" in any case. Other
    // formats (ICO, PNM, XPM, SVG...) are refused. An empty name takes the file's name without
    // its extension. Its id, or a negative code: -502 empty path, -492 a name the rules refuse,
    // -1270 the file cannot be opened, -2294 not a format it reads, -1260 recognised but not
    // decoded (damaged, or past 32,768 pixels a side or 1 GiB of pixels; for a GIF, its logical
    // screen or any of its pictures), or create's codes. On a refusal the log
    // and SDL_GetError() say why.
    int loadFromFile(const string& path, const string& name = "");
    // As loadFromFile, from the bytes of such a file in memory, which stay the caller's; TGA
    // is always tried. Codes: -502 a name the rules refuse ('#' and '@' admitted), -492 null
    // data or a size below 1, -1526 no memory stream, -2284 not a format it reads, -1260 not
    // decoded, or create's codes.
    int loadFromBuffer(const void* data, int size, const string& name);
    bool isBMP(const string& path);
    bool isPNG(const string& path);

    class PIMPL;
};

}  // namespace Kestrova
