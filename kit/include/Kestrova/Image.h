#pragma once
// Images: surfaces with a texture per screen.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Image : public ObjectBase {
public:
    ~Image() override;

    class PIMPL;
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
