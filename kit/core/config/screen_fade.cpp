// Fades of a screen to an image or a colour. They block the caller while the kit's loop
// goes on: each frame it draws shows the screen as it was, covered by the image at a
// growing opacity.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>

#include <algorithm>

#include "core/config/screen_pimpl.h"
#include "core/main/events_owed.h"
#include "core/main/update_loop.h"
#include "core/timer/clock.h"

namespace Kestrova {

namespace {

constexpr int kFadeShortestMs = 50;
constexpr int kFadeLongestMs = 10000;
constexpr int kImageRecordVersion = 10;
constexpr unsigned kAlphaBlending = 1;

// Runs the kit's loop for the fade. Events met on the way are the fade's, as they are a
// modal box's: a quit goes back to SDL's queue for the application's own loop, and the game
// gets the releases of what it saw pressed once the fade is done.
class FadeLoop {
public:
    ~FadeLoop() {
        if (!quitSeen) return;
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&quit);
    }

    // One step of the loop; true when it drew a frame.
    bool step() {
        SDL_Event event{};
        Main::instance().update(&event);
        if (event.type == SDL_EVENT_QUIT) quitSeen = true;
        pairs.follow(event);
        return event.type == kKitEventType && event.user.code == kKitEventFrameDrawn;
    }

private:
    bool quitSeen = false;
    PairsAcrossKitLoop pairs;
};

}  // namespace

void Screen::PIMPL::drawFade() {
    Image* background = Main::instance().imageMgr().get(fade->background);
    Image* image = Main::instance().imageMgr().get(fade->image);
    const int target = static_cast<int>(id);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (background) background->render(target, &fade->src, &fade->dst);
    if (image) image->render(target, &fade->src, &fade->dst);
}

bool Screen::fadeToImage(int imageId, int ms, SDL_FRect* dst, SDL_FRect* src) {
    const uint64_t duration = static_cast<uint64_t>(std::clamp(ms, kFadeShortestMs, kFadeLongestMs));
    PIMPL& screen = screenPart(*this);
    if (!screen.isShown()) return true;
    // A fade asked for from inside a running one would never end the outer one.
    if (screen.fade) return false;
    ImageMgr& images = Main::instance().imageMgr();
    Image* image = images.get(imageId);
    if (!image || !image->getSurface()) return false;

    PIMPL::Fade fade;
    fade.image = imageId;
    fade.dst = dst ? *dst : SDL_FRect{0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())};
    fade.src = src ? *src
                   : SDL_FRect{0.0f, 0.0f, static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())};

    SDL_Surface* shot = SDL_RenderReadPixels(screen.renderer, nullptr);
    if (!shot) return false;
    fade.background = images.create("__fadeToImage_temporal__", kImageRecordVersion);
    if (fade.background < 0) {
        SDL_DestroySurface(shot);
        return false;
    }
    if (images.get(fade.background)->assignSurface(shot, 1) != 0) {
        SDL_DestroySurface(shot);
        images.close(fade.background);
        return false;
    }

    clear(0, 0, 0, 255);
    image->setBlendMode(kAlphaBlending);
    image->setAlphaMod(0);
    screen.fade = &fade;
    {
        FadeLoop loop;
        uint64_t alpha = 0;
        uint64_t step = 1;
        while (alpha < 255) {
            // The kit's clock, which the timer reads too: a fade ends even before the
            // application has started the timer.
            const uint64_t start = Clock::nowMs();
            image->setAlphaMod(static_cast<int>(alpha));
            const uint64_t frameMs = duration / (255 / step);
            do loop.step();
            while (Clock::nowMs() - start < frameMs);
            const uint64_t elapsed = Clock::nowMs() - start;
            // Behind time: the opacity climbs faster.
            if ((255 - alpha) / step * elapsed > duration) step += 2;
            alpha += step;
        }
        image->setAlphaMod(255);
        while (!loop.step()) {
        }
    }
    // Drawn once more, so the frame the application draws next starts from the end state.
    screen.drawFade();
    screen.fade = nullptr;
    images.close(fade.background);
    return true;
}

bool Screen::fadeToColor(uint8_t r, uint8_t g, uint8_t b, int ms, SDL_FRect* dst) {
    PIMPL& screen = screenPart(*this);
    if (!screen.isShown()) return true;
    const SDL_FRect area =
        dst ? *dst : SDL_FRect{0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight())};
    SDL_Surface* colour =
        SDL_CreateSurface(static_cast<int>(area.w), static_cast<int>(area.h), SDL_PIXELFORMAT_ARGB8888);
    if (!colour) return false;
    SDL_FillSurfaceRect(colour, nullptr, SDL_MapSurfaceRGBA(colour, r, g, b, 255));
    ImageMgr& images = Main::instance().imageMgr();
    const int colourId = images.create("__fadeToColor_temporal__", kImageRecordVersion);
    if (colourId < 0 || images.get(colourId)->assignSurface(colour, 1) != 0) {
        SDL_DestroySurface(colour);
        if (colourId >= 0) images.close(colourId);
        return false;
    }
    SDL_FRect target = area;
    fadeToImage(colourId, std::clamp(ms, kFadeShortestMs, kFadeLongestMs), &target, nullptr);
    images.close(colourId);
    return true;
}

}  // namespace Kestrova
