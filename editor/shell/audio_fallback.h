#pragma once
// The editor's audio output: the device when one can be opened, otherwise the dummy driver.
#include <Kestrova/Config.h>

// Opens the mixer on the audio device; when that fails, logs why and opens it on SDL's dummy
// driver, whatever SDL_AUDIO_DRIVER names. False only when even the dummy driver fails.
bool openAudioOrDummy(Kestrova::ConfigMgr& config);
