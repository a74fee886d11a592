#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "core/main/events_owed.h"
#include "core/main/intro_assets.h"
#include "core/main/kit_loop_input.h"
#include "core/main/loop_listeners.h"
#include "core/timer/clock.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_keycode.h>
#include <SDL3/SDL_timer.h>
#include <SDL3/SDL_video.h>

namespace Kestrova {

namespace {

constexpr const char* kLogoName = "@zov/image/IntroLogo";
constexpr const char* kMusicName = "@zov/audio/IntroMusic";
constexpr int kFadeInMs = 2000;
constexpr uint64_t kShowMs = 5000;
constexpr int kFadeOutMs = 1000;

// Set by a press of Escape or Return (a key held since before is no new ask however long it
// repeats) at any time the intro runs, its fade-in too, which runs a loop of its own; not by
// one meant for a box asked meanwhile, which owns the keys.
bool goOnAsked = false;

void noteGoOn(const SDL_Event& event) {
    if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat &&
        (event.key.key == SDLK_ESCAPE || event.key.key == SDLK_RETURN) && kitLoopWithholdsInput())
        goOnAsked = true;
}

// The intro's for as long as it runs: the keys and the pointer reach none of the game's panels
// (Return would press a button whose key it is), and the user's ask to go on is heard.
class IntroOwnsInput {
public:
    IntroOwnsInput() {
        goOnAsked = false;
        passedEventListeners().add(noteGoOn);
    }
    ~IntroOwnsInput() { passedEventListeners().remove(noteGoOn); }
    IntroOwnsInput(const IntroOwnsInput&) = delete;
    IntroOwnsInput& operator=(const IntroOwnsInput&) = delete;

private:
    KitLoopOwnsInput owned{0};
};

// Runs the loop until the time is up or the user asks to go on, also before the wait (during
// the fade-in); the logo is drawn again after every frame so it stays part of the next one.
// The game gets the releases of what it saw pressed, and a quit that ended the wait, once the
// wait is done.
void showUntilDismissed(Main& kit, Image& logo, int screenId, SDL_FRect& whole) {
    const uint64_t start = Clock::nowMs();
    PairsAcrossKitLoop pairs;
    for (;;) {
        if (goOnAsked || Clock::nowMs() - start > kShowMs) return;
        SDL_Event event;
        bool stop = false;
        int more = 1;
        while (more != 0) {
            more = kit.update(&event);
            if (event.type == SDL_EVENT_QUIT) {
                stop = true;
                pairs.owe(event);
                continue;
            }
            pairs.follow(event);
            if (event.type == KIT_EVENT && event.user.code == KEC_FRAME_DRAWN) {
                logo.render(screenId, nullptr, &whole);
            }
        }
        if (stop || goOnAsked) return;
        SDL_Delay(1);
    }
}

}  // namespace

bool Main::intro(int screenId) {
    Screen* screen = configMgr().get(screenId);
    if (screen == nullptr || screen->status() != GS_SHOWN) return false;

    CursorMgr& cursors = cursorMgr();
    const bool cursorWasShown = cursors.status() == GS_SHOWN;
    cursors.hide();
    const auto restoreCursor = [&] {
        if (cursorWasShown) cursors.show();
    };

    ImageMgr& images = imageMgr();
    const int logoId = images.loadFromBuffer(IntroAssets::LOGO_PNG.data,
                                             static_cast<int>(IntroAssets::LOGO_PNG.size), kLogoName);
    Image* logo = logoId > 0 ? images.get(logoId) : nullptr;
    if (logo == nullptr) {
        restoreCursor();
        return false;
    }

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(screen->getWindow(), &width, &height);
    SDL_FRect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};

    AudioTrackMgr& tracks = audioTrackMgr();
    int musicId = 0;
    if (configMgr().audioIsReady(nullptr, nullptr, nullptr)) {
        musicId = tracks.loadFromBuffer(IntroAssets::MUSIC_OGG.data,
                                        static_cast<int>(IntroAssets::MUSIC_OGG.size), kMusicName,
                                        "OGG", ATT_SFX);
        if (musicId > 0) tracks.get(musicId)->play(0);
    }

    IntroOwnsInput owned;
    screen->fadeToImage(logoId, kFadeInMs, &whole, nullptr);
    showUntilDismissed(*this, *logo, screenId, whole);
    tracks.fadeOutAll(kFadeOutMs);
    screen->fadeToColor(0, 0, 0, kFadeOutMs, nullptr);

    if (musicId > 0) tracks.close(musicId);
    images.close(logoId);
    restoreCursor();
    return true;
}

}  // namespace Kestrova
