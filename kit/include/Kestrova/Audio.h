#pragma once
// Audio tracks played through the mixer.
#include <Kestrova/Base.h>

namespace Kestrova {

// The gain group of a track; the configuration manager keeps one gain per tag.
enum eAudioTrackTag : int {
    ATT_MUSIC = 1,
    ATT_SFX = 2,
    ATT_VOICE = 3,
    ATT_CUSTOM = 4,
};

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
