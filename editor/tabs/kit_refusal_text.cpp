// The kit's reason for a refused load, put into a box's text.
#include "tabs/kit_refusal_text.h"

#include <SDL3/SDL_error.h>

#include <cctype>

Kestrova::string withKitReason(const char* what) {
    Kestrova::string text = what;
    Kestrova::string reason = SDL_GetError();
    if (reason.empty()) return text;
    reason[0] = char(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') reason += '.';
    return text + "\n\n" + reason;
}
