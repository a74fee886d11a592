// Temporary module object so the tool box builds before the framework lands.
#include "core/tool/tool_pimpl.h"

#include <SDL3/SDL_timer.h>

namespace Kestrova {

Base::~Base() = default;

Tool::Tool() {
    pImpl = new (std::nothrow) PIMPL();
    randSeedMWC(static_cast<unsigned>(SDL_GetTicks()));
    randSeedWELL(static_cast<unsigned>(SDL_GetTicks()), nullptr);
    randSeedPCG(SDL_GetTicks(), reinterpret_cast<uintptr_t>(this), nullptr, nullptr);
}

Tool::~Tool() { delete pImpl; }

bool Tool::info(int) { return true; }

}  // namespace Kestrova
