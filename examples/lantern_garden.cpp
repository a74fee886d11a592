// Lantern Garden: a lantern sprite drifts over a tiled lawn at night, lit by its own glow.
// Arrow keys steer it, Space rings a chime, Escape quits. "--frames N" stops after N drawn
// frames (for tests).
#include <Kestrova/Kestrova.h>
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>

using namespace Kestrova;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// A new image painted by `paint`, which draws on the image's id with GFX.
template <class Paint>
int makeImage(const char* name, int width, int height, Paint paint) {
    ImageMgr& images = Main::instance().imageMgr();
    const int id = images.create(name);
    if (id < 0) return id;
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    if (!surface || images.get(id)->assignSurface(surface, 1) != 0) return -1;
    paint(Main::instance().gfx(), id);
    return id;
}

// A WAVE file image of a short fading chime (mono, 16-bit, 22,050 Hz), so that the example
// needs no files: a game loads its sounds from files or from an archive the same way.
std::string chimeWave() {
    constexpr int kRate = 22050;
    constexpr int kSamples = kRate / 4;
    std::string wave;
    const auto put = [&wave](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wave += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    wave += "RIFF";
    put(36 + kSamples * 2, 4);
    wave += "WAVEfmt ";
    // The format: its size, PCM, one channel, the rate, bytes a second, bytes a sample, bits a sample.
    put(16, 4), put(1, 2), put(1, 2), put(kRate, 4), put(kRate * 2, 4), put(2, 2), put(16, 2);
    wave += "data";
    put(kSamples * 2, 4);
    for (int i = 0; i < kSamples; ++i) {
        const double fade = 1.0 - double(i) / kSamples;
        put(uint16_t(int16_t(8000 * fade * std::sin(i * 2 * std::numbers::pi * 880 / kRate))), 2);
    }
    return wave;
}

struct Game {
    int screen = 0;
    int chime = -1;    // audio track, or negative without a sound device
    int lawn = 0;      // tile: two 16x16 grass tiles side by side
    int lantern = 0;   // sprite: four 16x16 frames of a flickering flame
    Font* font = nullptr;
    float x = kWidth / 2.0f, y = kHeight / 2.0f;
    float previousX = x, previousY = y;
    int frames = 0;
};

bool loadResources(Game& game) {
    Main& kit = Main::instance();
    const int grass = makeImage("grass", 32, 16, [](GFX& gfx, int id) {
        gfx.rectFilled(0, 0, 32, 16, 0x1E5A28FFu, id);
        for (int i = 0; i < 12; ++i) gfx.lineV(2.0f + i * 2.6f, 4.0f + (i * 5) % 9, 15, 0x2F7D3AFFu, id);
    });
    const int flame = makeImage("flame", 64, 16, [](GFX& gfx, int id) {
        for (int frame = 0; frame < 4; ++frame) {
            const float cx = frame * 16 + 8.0f;
            gfx.ellipseFilled(cx, 9, 4.0f + frame % 2, 6.0f - frame % 3, 0xFFB43CFFu, id);
            gfx.circleFilled(cx, 10, 2, 0xFFF0C8FFu, id);
        }
    });
    if (grass < 0 || flame < 0) return false;

    TileMgr& tiles = kit.tileMgr();
    game.lawn = tiles.create("lawn");
    if (game.lawn < 0 || tiles.get(game.lawn)->assignImage(grass, 1) != 0) return false;
    tiles.get(game.lawn)->setOffset(1, 16, 16);

    SpriteMgr& sprites = kit.spriteMgr();
    game.lantern = sprites.create("lantern");
    if (game.lantern < 0 || sprites.get(game.lantern)->assignImage(flame, 1) != 0) return false;
    Sprite& lantern = *sprites.get(game.lantern);
    lantern.setOffset(16, 16);
    lantern.setAnimType(lantern.getAnimCurrent(), ST_PINGPONG);

    game.font = kit.fontMgr().get(kit.fontMgr().getBuiltin("Arial10White"));
    return game.font != nullptr;
}

// Called by Main::update once per drawn frame, on the screen the game created.
int drawFrame(Game& game) {
    Main& kit = Main::instance();
    GFX& gfx = kit.gfx();
    Screen& screen = *kit.configMgr().get(game.screen);
    screen.clear(0, 0, 0, 255);

    Tile& lawn = *kit.tileMgr().get(game.lawn);
    for (int row = 0; row < kHeight / 16; ++row)
        for (int column = 0; column < kWidth / 16; ++column) {
            lawn.setPosition(column * 16.0f, row * 16.0f);
            lawn.render(1 + (row + column) % 2, game.screen);
        }

    // Between logic ticks the lantern is drawn where it is on the way to its next position.
    const float t = kit.getInterpolationFactor();
    const float x = game.previousX + (game.x - game.previousX) * t;
    const float y = game.previousY + (game.y - game.previousY) * t;

    gfx.rectRound(8, 8, kWidth - 8.0f, kHeight - 8.0f, 6, 0x9C7A4AFFu, game.screen);
    SDL_Rect whole{0, 0, kWidth, kHeight};
    gfx.beginLighting(40, 40, 70, 255, game.screen, &whole);
    gfx.addLightOccluderRect(200, 60, 240, 140);
    GFXLight light;
    light.x = x;
    light.y = y;
    light.radius = 120;
    light.color = 0xFFD890FFu;
    light.castShadows = true;
    light.animation = 3;
    light.animationRate = 6;
    light.animationAmount = 0.3f;
    gfx.drawLight(light);
    gfx.endLighting();
    gfx.rectFilled(200, 60, 240, 140, 0x50463CFFu, game.screen);

    Sprite& lantern = *kit.spriteMgr().get(game.lantern);
    lantern.setPosition(x - 8, y - 8, false);
    lantern.render(game.screen);
    gfx.drawGlow(x, y, 24, 0xFFC86480u, 0.8f, game.screen);

    char text[64];
    std::snprintf(text, sizeof text, "Lantern Garden  %u fps", kit.timer().getCurrentRFR());
    game.font->setPosition(Position{12}, Position{12});
    game.font->render(text, false, 0, game.screen);
    ++game.frames;
    return 0;
}

// One fixed logic tick: steer the lantern.
void tick(Game& game) {
    Main& kit = Main::instance();
    game.previousX = game.x;
    game.previousY = game.y;
    const float step = 90.0f * kit.getLogicDeltaTime();
    if (kit.getKeyState(SDLK_LEFT)) game.x -= step;
    if (kit.getKeyState(SDLK_RIGHT)) game.x += step;
    if (kit.getKeyState(SDLK_UP)) game.y -= step;
    if (kit.getKeyState(SDLK_DOWN)) game.y += step;
    game.x = std::fmin(std::fmax(game.x, 16.0f), kWidth - 16.0f);
    game.y = std::fmin(std::fmax(game.y, 16.0f), kHeight - 16.0f);
}

}  // namespace

int main(int argc, char** argv) {
    const int frameLimit = argc > 2 && std::strcmp(argv[1], "--frames") == 0 ? std::atoi(argv[2]) : 0;
    Main& kit = Main::instance();
    if (!kit.requireVersion(0, 80)) return 1;

    // Screen 0 is the kit's own "default" screen; the game makes, shows and draws on its own.
    Game game;
    ConfigMgr& config = kit.configMgr();
    game.screen = config.create("Lantern Garden");
    Screen* screen = config.get(game.screen);
    if (!screen) return 1;
    screen->setTitle("Lantern Garden");
    screen->setSize(kWidth, kHeight);
    if (screen->show() != 0 || !loadResources(game)) {
        Main::terminate();
        return 1;
    }
    screen->setRenderCallback([&game](int) { return drawFrame(game); });

    // Sounds load only once the mixer is open; until then the loaders answer
    // EC_AUDIO_NOT_READY. Without a sound device the game goes on silent.
    if (config.audioInit(CAF_44100, CAS_S16, CAM_STEREO)) {
        const std::string wave = chimeWave();
        game.chime = kit.audioTrackMgr().loadFromBuffer(wave.data(), int(wave.size()), "chime", "wav");
    }

    // Without a started timer the loop has no rates to keep: start it, 60 frames and 30 ticks a second.
    kit.timer().init(TS_START);
    kit.timer().setRate(60, 30);
    // Each call of Main::update then sleeps a millisecond at its end, so that the loop waits for
    // its next frame without keeping a processor busy.
    config.setMTFriendly(1);

    bool running = true;
    while (running && (frameLimit == 0 || game.frames < frameLimit)) {
        SDL_Event event;
        // 1: call again at once (an event was handed over or a frame was done); 0: a logic tick ran.
        if (kit.update(&event) == 0) tick(game);
        if (event.type == SDL_EVENT_QUIT) running = false;
        if (event.type == SDL_EVENT_KEY_DOWN && event.key.key == SDLK_ESCAPE) running = false;
        if (event.type == SDL_EVENT_KEY_DOWN && event.key.key == SDLK_SPACE && game.chime >= 0)
            kit.audioTrackMgr().get(game.chime)->play();
    }

    std::printf("Lantern Garden drew %d frames%s\n", game.frames, game.chime >= 0 ? " with sound" : "");
    // The game closes what it made: Main::terminate closes whatever is still open too, but
    // warns of each manager that still held something.
    if (game.chime >= 0) kit.audioTrackMgr().close(game.chime);
    config.audioClose();
    kit.spriteMgr().close(game.lantern);
    kit.tileMgr().close(game.lawn);
    config.close(game.screen);
    Main::terminate();
    CMem::destroy();
    return 0;
}
