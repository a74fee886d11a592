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

class KESTROVA_API Image : public ObjectBase {
public:
    ~Image() override;
    bool info(int key) override;

    int assignSurface(SDL_Surface* surface, int take);
    SDL_Surface* getSurface() const;
    int getWidth() const;
    int getHeight() const;
    unsigned getOwner() const;
    int setOwner(int owner);

    uint8_t getAlphaMod() const;
    uint8_t getBlendMode() const;
    int getColorKey(short& r, short& g, short& b) const;
    int getColorMod(uint8_t& r, uint8_t& g, uint8_t& b) const;
    bool setAlphaMod(int alpha);
    bool setBlendMode(unsigned mode);
    bool setColorMod(uint8_t r, uint8_t g, uint8_t b);
    int setColorKey(short r, short g, short b);

    // Textures: one per screen, built on first draw or here, refreshed where marked dirty.
    int optimize(int screenId);
    bool markDirty(const SDL_Rect* rect = nullptr);
    bool rebuild();

    // Draws onto a screen (0 or a screen id) or, in software, onto another image (its id).
    int render(int target, SDL_FRect* src = nullptr, SDL_FRect* dst = nullptr);
    int renderEx(double angle, const SDL_FPoint* centre, SDL_FlipMode flip, int target, SDL_FRect* src = nullptr,
                 SDL_FRect* dst = nullptr);

    int applyFilter(eImageFilter kind, int value);

    // Stores the image as a ZOV_IMAGE block, under its own name when `name` is empty.
    int save(int archiveId, const string& name = "");
    int save(const string& path, const string& name = "");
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
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 10) override;
    Image* get(int id);

    int closeEx(int id, unsigned owner);
    int child(int id);
    int duplicate(int id, const string& name);
    int optimize(int screenId);

    // ZOV_IMAGE blocks of archives; a name already open gives a child of that image.
    int load(int archiveId, const string& name);
    int load(const string& path, const string& name);
    bool exists(int archiveId, const string& name);
    bool exists(const string& path, const string& name);
    int remove(int archiveId, const string& name);

    int loadFromSurface(SDL_Surface* surface, const string& name);
    int loadFromFile(const string& path, const string& name = "");
    int loadFromBuffer(const void* data, int size, const string& name);
    bool isBMP(const string& path);
    bool isPNG(const string& path);

    class PIMPL;
};

}  // namespace Kestrova
