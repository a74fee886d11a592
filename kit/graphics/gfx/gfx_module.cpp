#include <Kestrova/GFX.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl.h"
#include "core/framework/report.h"

namespace Kestrova {

// Glow profiles, the lightmap and the occluder lists arrive with glow and lighting; the
// drawing primitives keep no state, so until then the module holds nothing.
class GFX::PIMPL : public PIMPL_B {};

GFX::GFX() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for GFX allocation.");
}

GFX::~GFX() = default;

bool GFX::info(int) {
    ReportScope report("\n[GFX Module] Info:\n");
    if (!report) return true;
    report->msg(LL_INFO, "Glow profiles: %u\n", 0u);
    report->msg(LL_INFO, "Glow textures: %u\n", 0u);
    report->msg(LL_INFO, "Lighting active: %s\n", "no");
    report->msg(LL_INFO, "Lightmap: none\n");
    report->msg(LL_INFO, "Occluders: %u segments - %u circles\n", 0u, 0u);
    return true;
}

}  // namespace Kestrova
