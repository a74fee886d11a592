#pragma once
// Videos decoded into textures and audio tracks.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Video : public ObjectBase {
public:
    ~Video() override;

    class PIMPL;
};

class VideoMgr : public ManagerBase {
public:
    VideoMgr();
    ~VideoMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Video* get(int id);
    // From the update loop: advance playing videos by one logic step, and draw them once
    // per drawn frame.
    int update(float seconds);
    int render();

    class PIMPL;
};

}  // namespace Kestrova
