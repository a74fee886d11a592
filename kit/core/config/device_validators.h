#pragma once
// Turn numbers read back from a stored configuration into the device enumerations;
// anything unknown falls back to "let the kit choose" (0) or to the caller's choice.
#include <Kestrova/Config.h>

namespace Kestrova {

eConfigAudioFreq validateAudioFreq(int value);
eConfigAudioSample validateAudioSample(int value);
eConfigAudioMode validateAudioMode(int value);
// opengles2, x11, metal and "default" are not taken from a stored file.
eConfigRendererDriver validateRendererDriver(int value, eConfigRendererDriver fallback);

}  // namespace Kestrova
