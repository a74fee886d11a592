#pragma once
// Images: surfaces with a texture per screen.
#include <Kestrova/Base.h>

namespace Kestrova {

class ImageMgr;

class Image : public ObjectBase {
public:
    ~Image() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class ImageMgr;
    Image(int id, const string& name);
};

class ImageMgr : public ManagerBase {
public:
    ImageMgr();
    ~ImageMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Image* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
