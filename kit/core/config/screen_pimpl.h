#pragma once
// A screen's settings, kept while its window does not exist, and the window and
// renderer made from them.
#include <Kestrova/Config.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

inline constexpr int kScreenUndefinedPosition = 0x1FFF0000;  // SDL's "undefined" position
inline constexpr uint32_t kFirstScreenId = 0x04000000;

class Screen::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t id, const string& name) : PIMPL_O(id, name) {}
    ~PIMPL() override;

    // Builds window and renderer from the settings, replacing any that exist. 0, -2045
    // (no window) or -2300 (no renderer of the driver asked for).
    int createWindowAndRenderer();
    // Re-creation after a driver or mode change; no window stays no window.
    int recreateIfWindowExists();
    void destroyWindowAndRenderer();
    // What upper modules made on our renderer (image textures, lighting targets) must go
    // before the renderer does.
    void releaseRendererBoundResources();
    // Whoever stands against the screen's edges (panels, consoles) hears of its new size.
    void announceSize() const;
    // The window's size as the window system has it now; when it is not the size the screen
    // knew, whoever stands on the screen is told.
    void takeWindowSize();
    // Returns once the window has taken the size and fullscreen state last asked of it, or
    // SDL's bound has passed.
    void awaitWindowState();
    // Screen::setSize in window mode.
    int resizeWindow(int width, int height);
    // A size and a mode together, as a stored configuration gives them: in a fullscreen mode
    // the size is kept for the window made next, which Screen::setSize refuses. The window is
    // made again only when the mode or (in a fullscreen mode) the size changed. 0,
    // EC_BAD_ARGUMENT, or the codes of Screen::setSize and Screen::setMode.
    int takeSizeAndMode(int width, int height, int newMode);

    bool isShown() const { return status == GS_SHOWN; }

    // A fade in progress: what each frame of the screen shows until it ends.
    struct Fade {
        int background = 0;  // the screen as it was when the fade began
        int image = 0;
        SDL_FRect src{};
        SDL_FRect dst{};
    };
    // Covers the frame with the fade's images, over black.
    void drawFade();

    eGeneralStatus status = GS_NONE;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    string title = "Kestrova GDK Application";
    SDL_Surface* icon = nullptr;
    int requestedDriver = CRD_DEFAULT;
    int driverInUse = -1;
    int mode = CSM_WINDOW;
    SDL_RendererLogicalPresentation logicalMode = SDL_LOGICAL_PRESENTATION_DISABLED;
    bool vsync = false;
    bool border = true;
    int requestedX = kScreenUndefinedPosition;
    int requestedY = kScreenUndefinedPosition;
    int requestedWidth = 800;
    int requestedHeight = 600;
    int actualWidth = 800;
    int actualHeight = 600;
    int logicalWidth = 800;
    int logicalHeight = 600;
    int renderedFrames = 0;
    std::function<int(int)> renderCallback;
    Fade* fade = nullptr;

private:
    SDL_WindowFlags windowFlags() const;
    bool createWindow();
    void applyFullscreenMode();
    bool createRenderer();
    void takeDriverInUse();
    void correctLogicalPresentation();
};

inline Screen::PIMPL& screenPart(const Screen& screen) { return partOf<Screen::PIMPL>(screen); }

}  // namespace Kestrova
