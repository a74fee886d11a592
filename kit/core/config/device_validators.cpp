/*
 * Lets a stored number become an enumeration value only when a case lists it, so a damaged setting
 * ends as a usable default. A new enumeration value must be added to its switch here, or it will
 * be lost on loading.
 */
#include "core/config/device_validators.h"

namespace Kestrova {

eConfigAudioFreq validateAudioFreq(int value) {
    switch (value) {
        case CAF_22050:
        case CAF_44100:
        case CAF_48000:
            return static_cast<eConfigAudioFreq>(value);
        default:
            return CAF_DEFAULT;
    }
}

eConfigAudioSample validateAudioSample(int value) {
    switch (value) {
        case CAS_U8:
        case CAS_S16:
        case CAS_F32:
            return static_cast<eConfigAudioSample>(value);
        default:
            return CAS_DEFAULT;
    }
}

eConfigAudioMode validateAudioMode(int value) {
    switch (value) {
        case CAM_MONO:
        case CAM_STEREO:
        case CAM_SURROUND21:
        case CAM_SURROUND41:
            return static_cast<eConfigAudioMode>(value);
        default:
            return CAM_DEFAULT;
    }
}

eConfigRendererDriver validateRendererDriver(int value, eConfigRendererDriver fallback) {
    switch (value) {
        case CRD_SOFTWARE:
        case CRD_OPENGL:
        case CRD_VULKAN:
        case CRD_DIRECT3D:
        case CRD_DIRECT3D11:
        case CRD_DIRECT3D12:
        case CRD_GPU:
            return static_cast<eConfigRendererDriver>(value);
        // Reached also by drivers that exist but are not listed; applyScreen passes CRD_DEFAULT,
        // so a stored opengles2 becomes the default.
        default:
            return fallback;
    }
}

}  // namespace Kestrova
