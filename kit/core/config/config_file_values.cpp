// Stored configuration values turned back into settings: anything unknown means "the default".
#include "core/config/config_file.h"

namespace Kestrova {

// Windowed is the fallback, so a damaged number cannot force a fullscreen mode.
eConfigScreenMode storedScreenMode(int value) {
    return value == CSM_FULLSCREEN || value == CSM_EXCLUSIVE ? static_cast<eConfigScreenMode>(value) : CSM_WINDOW;
}

// The range test relies on SDL numbering these modes without gaps; a stored 7 or -1 turns logical
// presentation off.
SDL_RendererLogicalPresentation storedLogicalPresentation(int value) {
    return value >= SDL_LOGICAL_PRESENTATION_STRETCH && value <= SDL_LOGICAL_PRESENTATION_INTEGER_SCALE
               ? static_cast<SDL_RendererLogicalPresentation>(value)
               : SDL_LOGICAL_PRESENTATION_DISABLED;
}

// Only these two drivers are accepted by number.
eConfigAudioDriver storedAudioDriver(int value) {
    return value == CAD_WASAPI || value == CAD_DIRECTSOUND ? static_cast<eConfigAudioDriver>(value) : CAD_DEFAULT;
}

}  // namespace Kestrova
