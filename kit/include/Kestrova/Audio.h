#pragma once
// Audio tracks played through the mixer.
#include <Kestrova/Base.h>

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class AudioTrack : public ObjectBase {
public:
    ~AudioTrack() override;

    class PIMPL;
};

class AudioTrackMgr : public ManagerBase {
public:
    AudioTrackMgr();
    ~AudioTrackMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    AudioTrack* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
