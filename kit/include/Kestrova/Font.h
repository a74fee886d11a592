#pragma once
// Bitmap fonts built from images.
#include <Kestrova/Base.h>

namespace Kestrova {

class FontMgr;

class Font : public ObjectBase {
public:
    ~Font() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class FontMgr;
    Font(int id, const string& name);
};

class FontMgr : public ManagerBase {
public:
    FontMgr();
    ~FontMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Font* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
