/*
 * Ties the module to renderer changes: construction allocates the private part and registers a
 * callback, and destruction removes that same callback. When it runs, it looks the module up
 * through kitGFX() and has the private part release what it holds on a renderer. A status report
 * reads glow, lighting and occluder figures from the same private part.
 */
#include <Kestrova/GFX.h>
#include <Kestrova/Routines.h>

#include "core/config/config_neighbours.h"
#include "core/framework/report.h"
#include "core/main/kit_modules.h"
#include "graphics/gfx/gfx_pimpl.h"

namespace Kestrova {

namespace {

// What the module holds on any renderer (lighting targets and the like) goes before the
// renderers change.
void letGoOfRendererResources() {
    // The callback takes no argument, so the module is looked up here; without one there is
    // nothing to release.
    if (GFX* gfx = kitGFX()) partOf<GFX::PIMPL>(*gfx).releaseRenderResources();
}

}  // namespace

GFX::GFX() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for GFX allocation.");
    renderersChanging().add(letGoOfRendererResources);
}

GFX::~GFX() { renderersChanging().remove(letGoOfRendererResources); }

bool GFX::info(int) {
    ReportScope report("\n[GFX Module] Info:\n");
    // A report that does not open counts as success, like a printed one.
    if (!report) return true;
    const PIMPL& gfx = partOf<PIMPL>(*this);
    report->msg(LL_INFO, "Glow profiles: %u\n", gfx.glows.profileCount());
    report->msg(LL_INFO, "Glow textures: %u\n", gfx.glows.textureCount());
    report->msg(LL_INFO, "Lighting active: %s\n", gfx.lighting.isActive() ? "yes" : "no");
    if (gfx.lighting.hasLightmap())
        report->msg(LL_INFO, "Lightmap: %dx%d\n", gfx.lighting.lightmapWidth(), gfx.lighting.lightmapHeight());
    else
        report->msg(LL_INFO, "Lightmap: none\n");
    report->msg(LL_INFO, "Occluders: %u segments - %u circles\n", unsigned(gfx.lighting.occluders().segments().size()),
                unsigned(gfx.lighting.occluders().circles().size()));
    return true;
}

}  // namespace Kestrova
