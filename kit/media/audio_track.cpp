#include <Kestrova/Audio.h>

namespace Kestrova {

AudioTrack::~AudioTrack() = default;

}  // namespace Kestrova
