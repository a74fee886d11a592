#pragma once
// The renderer choice of the Tools panel: one radio check box per renderer that SDL offers
// here, switching the first screen's renderer for this session, with software as fallback.
namespace Kestrova {
class Panel;
class Widget;
}  // namespace Kestrova

struct RendererRow {
    int driver;  // eConfigRendererDriver
    const char* sdlName;
    const char* displayName;
};

inline constexpr RendererRow RENDERER_ROWS[] = {
    {1, "software", "Software"}, {2, "opengl", "OpenGL"},         {3, "opengles2", "OpenGL ES 2"},
    {4, "vulkan", "Vulkan"},     {5, "direct3d", "Direct3D 9"},   {6, "direct3d11", "Direct3D 11"},
    {7, "direct3d12", "Direct3D 12"}, {8, "x11", "X11"},           {9, "metal", "Metal"},
    {10, "gpu", "GPU"},
};

// Whether one of SDL's render drivers carries the name, ignoring case.
bool sdlHasRenderDriver(const char* sdlName);

// The status label 316 of the Tools panel: "Active: " and the first screen's renderer name
// ("none" without one), then the suffix when given. Nothing happens without panel or label.
void updateRendererStatus(Kestrova::Panel* tools, const char* suffix);

// The toggled callback of a renderer's check box: a box that became checked switches the
// first screen to its renderer; when that fails the screen falls back to software, check box
// 321 is checked and the status says so. Unchecking does nothing.
void onRendererToggled(Kestrova::Panel* tools, const RendererRow& row, Kestrova::Widget& box);
