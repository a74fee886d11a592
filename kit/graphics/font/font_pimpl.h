#pragma once
#include <Kestrova/Font.h>

#include "graphics/font/font_metrics.h"
#include "graphics/resource/image_resource_manager.h"

namespace Kestrova {

inline constexpr uint32_t kFontTag = 0x18000000;

class Font::PIMPL : public ImageResourcePart {
public:
    PIMPL(int id, const string& name) : ImageResourcePart(uint32_t(id), name, kFontTag) {}

    FontMetrics metrics;
    Position posX;
    Position posY;
    Position prevPosX;
    Position prevPosY;
    bool interpolate = false;
};

class FontMgr::PIMPL : public ImageResourceManager {
public:
    PIMPL();

    int getBuiltin(const string& name);
    // A font of that name that is not a child, else a child of that name; null for none.
    Font* findFont(const string& name) const;
    // Closes the built-in fonts the manager made itself, so only the application's remain.
    void closeBuiltins();

protected:
    ObjectBase* newObject(int id, const string& name) override;
    void shareSettings(const ObjectBase& parent, ObjectBase& child) override;
    string recordImageName(const uint8_t* data) const override;
    void applyRecord(ObjectBase& object, const uint8_t* data, size_t size) override;
    int finishLoad(ObjectBase& object, const uint8_t* data, size_t size) override;
    void writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const override;
    int prepareImage(ObjectBase& object, Image& image) override;

private:
    map<string, int> builtinCache;
};

}  // namespace Kestrova
