// Archives holding sound need the mixer even where no sound can be heard.
#include "shell/audio_fallback.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_hints.h>

#include "shell/editor_log.h"

using namespace Kestrova;

bool openAudioOrDummy(ConfigMgr& config) {
    if (config.audioInit(CAF_44100, CAS_S16, CAM_STEREO)) return true;
    editorLog().msg(LL_WARNING,
                    " [EditorZov] Warning: the audio device could not be opened (%s); using the dummy audio driver.\n",
                    SDL_GetError());
    // Above SDL_AUDIO_DRIVER too, which may name the very driver that just failed.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (config.audioInit(CAF_44100, CAS_S16, CAM_STEREO)) return true;
    editorLog().msg(LL_ERROR, " [EditorZov] Error: no audio at all: %s\n", SDL_GetError());
    return false;
}
