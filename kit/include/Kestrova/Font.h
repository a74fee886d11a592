#pragma once
// Bitmap fonts built from images.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Font : public ObjectBase {
public:
    ~Font() override;

    class PIMPL;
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
