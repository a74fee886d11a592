// The built EditorZov's Effects tab on a real X server: an effect saved by the kit is picked
// from the tab's list with a click, Play starts it, and the preview moves from frame to frame
// while the rest of the window stays as it was; a value typed into one field and saved reaches
// the stored record without changing its neighbours; a preview too heavy to keep up with its
// frames still stops at the first click on Stop; and the original of a copy can be deleted.
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Sprite.h>

#include "editor_program_fixture.h"
#include "scenes/ctrl_scenes.h"

namespace {

// The Play and Stop buttons at the tab panel's foot.
constexpr int PLAY_X = 44, PLAY_Y = 951;
constexpr int STOP_X = 156, STOP_Y = 951;
// The live-particle and renderer labels of the tab panel change while an effect plays.
constexpr SDL_Rect INFO_LABELS{0, 275, 200, 45};
// The Life max field and the Save button of the tab panel.
constexpr int LIFE_MAX_X = 164, LIFE_MAX_Y = 677;
constexpr int SAVE_X = 100, SAVE_Y = 230;
constexpr int DELETE_X = 151, DELETE_Y = 229;
constexpr int NAME_X = 120, NAME_Y = 259;
// The tab panel, its part below Save that shows the open effect's fields, and the Life max
// field, where what is typed shows.
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect FIELDS{0, 240, 200, 760};
constexpr SDL_Rect LIFE_MAX_FIELD{LIFE_MAX_X - 30, LIFE_MAX_Y - 10, 60, 20};
// More pixels than a focused field's blinking caret covers.
constexpr int MORE_THAN_A_CARET = 40;

class EffectsProgram : public EditorProgram {
protected:
    // A KDC file holding the effect "fire" of the kit's fire preset, placed in the preview.
    std::string makeEffectArchive() {
        const std::string path = uniqueTempPath("effects") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        const int effect = kit.particleMgr().create("fire", 10);
        EXPECT_GT(effect, 0);
        EXPECT_TRUE(kit.particleMgr().get(effect)->applyPreset(Kestrova::PEP_FIRE));
        // A loaded effect stays where it was saved: in the middle of the preview.
        EXPECT_TRUE(kit.particleMgr().get(effect)->setPosition(800, 520));
        EXPECT_EQ(kit.particleMgr().get(effect)->save(archive, "fire"), 0);
        kit.particleMgr().close(effect);
        kit.archiveMgr().close(archive);
        return path;
    }
    // A KDC file holding the effect "smoke" of the kit's smoke preset drawn with a sprite of one
    // opaque 64 x 64 frame (each particle that frame scaled by the particle's size, many times
    // the preview's area in all), placed in the preview.
    std::string makeHeavyEffectArchive() {
        const std::string path = uniqueTempPath("heavy") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        SDL_Surface* sheet = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(sheet, nullptr, 0xFFFFFFFF);
        const int image = kit.imageMgr().loadFromSurface(sheet, "puff");
        SDL_DestroySurface(sheet);
        const int sprite = kit.spriteMgr().create("puff");
        EXPECT_GT(sprite, 0);
        EXPECT_EQ(kit.spriteMgr().get(sprite)->assignImage(image, 1), 0);
        EXPECT_TRUE(kit.spriteMgr().get(sprite)->setOffset(64, 64));
        const int effect = kit.particleMgr().create("smoke", 10);
        Kestrova::ParticleEmitter& smoke = *kit.particleMgr().get(effect);
        EXPECT_TRUE(smoke.applyPreset(Kestrova::PEP_SMOKE));
        EXPECT_TRUE(smoke.setVisual(Kestrova::PV_SPRITE, sprite, 0));
        EXPECT_TRUE(smoke.setPosition(800, 520));
        EXPECT_EQ(smoke.save(archive, "smoke"), 0);
        kit.particleMgr().close(effect);
        kit.spriteMgr().close(sprite);
        kit.archiveMgr().close(archive);
        return path;
    }
    // A KDC file holding the effect "fx" of the kit's smoke preset drawn with an 8 x 8 picture of
    // its own: an image, or with `sprite` a sprite of one frame, stored beside it.
    std::string makeOwnPictureEffectArchive(bool sprite) {
        const std::string path = uniqueTempPath(sprite ? "ownsprite" : "ownimage") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        EXPECT_GT(archive, 0);
        SDL_Surface* pixels = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(pixels, nullptr, 0xFFFFC040);
        const int image = kit.imageMgr().loadFromSurface(pixels, "dot");
        SDL_DestroySurface(pixels);
        int shown = image;
        if (sprite) {
            shown = kit.spriteMgr().create("dots");
            EXPECT_EQ(kit.spriteMgr().get(shown)->assignImage(image, 1), 0);
            EXPECT_TRUE(kit.spriteMgr().get(shown)->setOffset(8, 8));
        }
        const int effect = kit.particleMgr().create("fx", 10);
        Kestrova::ParticleEmitter& fx = *kit.particleMgr().get(effect);
        EXPECT_TRUE(fx.applyPreset(Kestrova::PEP_SMOKE));
        EXPECT_TRUE(fx.setVisual(sprite ? Kestrova::PV_SPRITE : Kestrova::PV_IMAGE, shown, sprite ? 0 : -1));
        EXPECT_EQ(fx.save(archive, "fx"), 0);
        kit.particleMgr().close(effect);
        if (sprite)
            kit.spriteMgr().close(shown);
        else
            kit.imageMgr().close(image);
        kit.archiveMgr().close(archive);
        return path;
    }
    // The width of the box that `shown` has over `before` in the window's middle, measured on its
    // title bar, which a box widens to its longest line of text; 0 when none shows.
    static int boxWidth(SDL_Surface* before, SDL_Surface* shown) {
        const int middle = shown->w / 2;
        int top = 0;
        while (top < shown->h && sameColour(at(before, middle, top), at(shown, middle, top))) ++top;
        if (top + 2 >= shown->h) return 0;
        const SDL_Color bar = at(shown, middle, top + 2);
        int left = middle, right = middle;
        while (left > 0 && sameColour(at(shown, left - 1, top + 2), bar)) --left;
        while (right + 1 < shown->w && sameColour(at(shown, right + 1, top + 2), bar)) ++right;
        return right - left + 1;
    }
    // The width of the box Delete shows for the effect of the list's row `row`, 0 when none
    // showed; the key `answer` (xdotool's name) closes it.
    int deleteBoxWidth(const std::string& window, int row, const char* answer) {
        EXPECT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y + ROW_HEIGHT * (row - 1), FIELDS))
            << "the effect's fields never showed";
        run(x("xdotool mousemove --window " + window + " 1350 950"));
        EXPECT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* before = screenshot(window);
        int width = 0;
        if (before && clickShowsBox(window, DELETE_X, DELETE_Y) && waitUntilStill(window, kFlickerPixels)) {
            SDL_Surface* shown = screenshot(window);
            if (shown) width = boxWidth(before, shown);
            SDL_DestroySurface(shown);
        }
        SDL_DestroySurface(before);
        EXPECT_TRUE(answerBox(window, answer)) << "\"" << answer << "\" did not close the box of row " << row;
        return width;
    }
    static bool inRect(const SDL_Rect& rect, int px, int py) {
        return px >= rect.x && px < rect.x + rect.w && py >= rect.y && py < rect.y + rect.h;
    }
    // Pixels that differ between two screenshots inside the preview, and outside it but for the
    // labels that follow a playing effect.
    struct Changes {
        int insidePreview = 0, outsidePreview = 0;
    };
    static Changes changesBetween(SDL_Surface* before, SDL_Surface* after) {
        Changes changes;
        for (int py = 0; py < before->h; ++py)
            for (int px = 0; px < before->w; ++px) {
                if (sameColour(at(before, px, py), at(after, px, py))) continue;
                if (px >= 200 && py >= 40) {
                    ++changes.insidePreview;
                } else if (!inRect(INFO_LABELS, px, py)) {
                    ++changes.outsidePreview;
                }
            }
        return changes;
    }
    // Opens the effects tab and its first effect, and waits until its fields show.
    void openEffect(const std::string& window) {
        ASSERT_TRUE(clickAndWait(window, tabX(TAB_EFFECTS), MENU_Y, TAB_PANEL)) << "the Effects tab never showed";
        ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, FIELDS)) << "the effect's fields never showed";
    }
};

TEST_F(EffectsProgram, APlayingEffectChangesThePreviewOnly) {
    const std::string window = showEditor({makeEffectArchive()});
    ASSERT_FALSE(window.empty());

    ASSERT_NO_FATAL_FAILURE(openEffect(window));
    click(window, PLAY_X, PLAY_Y);
    // Away from the panel, where the pointer raises no highlight or tooltip, the panel stands
    // still but for the labels a playing effect changes.
    run(x("xdotool mousemove --window " + window + " 1350 950"));
    SDL_Surface* previous = screenshot(window);
    ASSERT_NE(previous, nullptr);
    SDL_Surface* before = screenshotWhen(window, [&](SDL_Surface* shot) {
        const bool settled = changesBetween(previous, shot).outsidePreview == 0;
        SDL_DestroySurface(previous);
        previous = SDL_DuplicateSurface(shot);
        return settled;
    });
    SDL_DestroySurface(previous);
    ASSERT_NE(before, nullptr) << "the tab panel never stood still";
    SDL_Surface* after =
        screenshotWhen(window, [&](SDL_Surface* shot) { return changesBetween(before, shot).insidePreview > 50; });
    EXPECT_NE(after, nullptr) << "the effect did not move in the preview";
    if (after) {
        EXPECT_EQ(changesBetween(before, after).outsidePreview, 0)
            << "something outside the preview changed while the effect played";
        // The preview's black background is behind the flames.
        EXPECT_TRUE(grey(at(after, 1390, 990), 0));
    }
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);

    // The editor still ends normally: Yes (its shortcut y) to the close question.
    EXPECT_EQ(quitEditor(window), 0);
}

TEST_F(EffectsProgram, AValueTypedIntoOneFieldIsStoredWithItsNeighboursAsTheyWere) {
    const std::string path = makeEffectArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    ASSERT_NO_FATAL_FAILURE(openEffect(window));
    click(window, LIFE_MAX_X, LIFE_MAX_Y);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* focused = screenshot(window);
    key(window, "ctrl+a");
    key(window, "Delete");
    run(x("xdotool type --delay 80 1.2"));
    key(window, "Return");
    const bool typed = waitForSettledChange(window, focused, LIFE_MAX_FIELD, MORE_THAN_A_CARET);
    SDL_DestroySurface(focused);
    ASSERT_TRUE(typed) << "the field never showed what was typed";
    ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, path)) << "nothing was stored";
    EXPECT_EQ(quitEditor(window), 0);

    Kestrova::ParticleMgr& particles = Kestrova::Main::instance().particleMgr();
    const int stored = particles.load(Kestrova::string(path.c_str()), "fire");
    ASSERT_GT(stored, 0);
    float lifeMin = 0, lifeMax = 0;
    particles.get(stored)->getLifeSpan(&lifeMin, &lifeMax);
    particles.close(stored);
    EXPECT_EQ(lifeMax, 1.2f);
    EXPECT_EQ(lifeMin, 0.35f) << "Return in Life max must leave Life min as it was";
}

// However slow the preview's frames, a click is taken where and when it happens: the pointer
// arrives on Stop and clicks at once, all within one of those frames, and the preview stops.
TEST_F(EffectsProgram, OneClickOnStopEndsAPreviewTooHeavyForItsFrames) {
    const std::string window = showEditor({makeHeavyEffectArchive()});
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(openEffect(window));
    // Around the emitter, the preview's black background until the smoke covers it.
    const SDL_Rect aroundEmitter{700, 420, 200, 200};
    const auto black = [&](SDL_Surface* shot) {
        for (int py = aroundEmitter.y; py < aroundEmitter.y + aroundEmitter.h; py += 4)
            for (int px = aroundEmitter.x; px < aroundEmitter.x + aroundEmitter.w; px += 4)
                if (!grey(at(shot, px, py), 0)) return false;
        return true;
    };
    click(window, PLAY_X, PLAY_Y);
    ASSERT_TRUE(waitForScreen(window, [&](SDL_Surface* shot) { return !black(shot); })) << "the smoke never showed";

    run(x("xdotool mousemove --window " + window + " " + std::to_string(STOP_X) + " " + std::to_string(STOP_Y) +
          " click 1"));
    EXPECT_TRUE(waitForScreen(window, black)) << "the preview kept playing after Stop";
    EXPECT_EQ(quitEditor(window), 0);
}

// An effect with a picture of its own, stored in an earlier run, saved under a new name is a
// copy; the original, opened again and deleted, goes after its question alone, with no refusal
// after it, and the kit reads the copy with its picture, an image or a sprite.
TEST_F(EffectsProgram, TheOriginalOfACopyIsDeletedAfterItsQuestionAlone) {
    for (const bool sprite : {false, true}) {
        SCOPED_TRACE(sprite ? "sprite" : "image");
        const std::string path = makeOwnPictureEffectArchive(sprite);
        const std::string window = showEditor({path});
        ASSERT_FALSE(window.empty());
        ASSERT_NO_FATAL_FAILURE(openEffect(window));
        click(window, NAME_X, NAME_Y);
        key(window, "ctrl+a");
        key(window, "Delete");
        run(x("xdotool type --delay 50 fx_copy 2>/dev/null"));
        key(window, "Return");
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        ASSERT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, path)) << "the copy was not stored";
        ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, FIELDS)) << "the original never showed";

        run(x("xdotool mousemove --window " + window + " 1350 950"));
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* before = screenshot(window);
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(clickShowsBox(window, DELETE_X, DELETE_Y)) << "Delete asked nothing";
        EXPECT_TRUE(answerBox(window, "y")) << "Yes did not close the question";
        run(x("xdotool mousemove --window " + window + " 1350 950"));
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* after = screenshot(window);
        const int boxPixels = after ? changedPixels(before, after, kBoxMiddle) : -1;
        SDL_DestroySurface(before);
        SDL_DestroySurface(after);
        EXPECT_LT(boxPixels, 1000) << "a box followed the question";
        if (boxPixels >= 1000) answerBox(window, "o");
        EXPECT_EQ(quitEditor(window), 0);

        const char* type = sprite ? "ZOV_SPRITE" : "ZOV_IMAGE";
        EXPECT_FALSE(storedBlock(path, "fx", "ZOV_PARTICLE").has_value()) << "the original was not deleted";
        EXPECT_FALSE(storedBlock(path, sprite ? "fx_sp0" : "fx_im0", type).has_value())
            << "the original's picture was left";
        Kestrova::ParticleMgr& particles = Kestrova::Main::instance().particleMgr();
        const int copy = particles.load(Kestrova::string(path.c_str()), "fx_copy");
        ASSERT_GT(copy, 0);
        Kestrova::eParticleVisual visual = Kestrova::PV_PIXEL;
        int picture = 0;
        particles.get(copy)->getVisual(&visual, &picture, nullptr);
        EXPECT_EQ(visual, sprite ? Kestrova::PV_SPRITE : Kestrova::PV_IMAGE);
        EXPECT_GT(picture, 0);
        particles.close(copy);
        std::remove(path.c_str());
    }
}

// A stored map places the effect, and a map loads whole or not at all: Delete says in a box,
// which OK closes, that the effect stays, and the kit still loads the map with it.
TEST_F(EffectsProgram, AnEffectAStoredMapPlacesStaysAndTheMapStillLoads) {
    const std::string path = makeEffectArchive();
    addTexts(path, {{"lvl.tmx", "ZOV_XML",
                     "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" "
                     "height=\"4\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n"
                     "  <object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n   <properties>"
                     "<property name=\"zovscn_particle\" value=\"fire\"/></properties>\n   <point/>\n  </object>\n"
                     " </objectgroup>\n</map>\n"}});
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());
    ASSERT_NO_FATAL_FAILURE(openEffect(window));
    run(x("xdotool mousemove --window " + window + " 1350 950"));
    ASSERT_TRUE(clickShowsBox(window, DELETE_X, DELETE_Y)) << "Delete showed no box";
    EXPECT_TRUE(answerBox(window, "o")) << "OK did not close the box: it asked instead of saying why";
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_TRUE(storedBlock(path, "fire", "ZOV_PARTICLE").has_value()) << "the effect was deleted";
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    const int map = scenes.load(path.c_str(), "lvl.tmx", nullptr);
    ASSERT_GT(map, 0) << scenes.getLoadError().c_str();
    Kestrova::SceneObject* torch = scenes.get(map)->accessLayerObject(1)->findFirstByName("torch");
    EXPECT_TRUE(torch && torch->getParticleEmitter());
    scenes.close(map);
}

// A map of game.kdc places the effect "ember" of other.kdc beside it, and a map of cave.kdc in the
// folder beside theirs the effect "smoke", by the addresses the Scenes tab's "Open external
// KDC..." stores; a map of other.kdc places its own "flame". EditorZov on other.kdc: Delete of
// each is a box that OK closes (a refusal, not a question), the ones of "ember" and "smoke"
// naming, beside what the other names, the archive game.kdc or cave.kdc; a file beside that is no
// archive changes nothing. The effects stay, and the kit loads the maps of game.kdc and cave.kdc
// with them.
TEST_F(EffectsProgram, AnEffectAMapOfAnArchiveBesidePlacesStaysAndThatMapStillLoads) {
    const std::string folder = uniqueTempPath("beside");
    std::filesystem::create_directories(folder + "/Effects");
    std::filesystem::create_directories(folder + "/Levels");
    const std::string other = folder + "/Effects/other.kdc", game = folder + "/Effects/game.kdc",
                      cave = folder + "/Levels/cave.kdc";
    const auto mapPlacing = [](const std::string& effect) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
               "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n"
               "  <object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n   <properties>"
               "<property name=\"zovscn_particle\" value=\"" + effect + "\"/></properties>\n   <point/>\n  </object>\n"
               " </objectgroup>\n</map>\n";
    };
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(other.c_str());
        ASSERT_GT(archive, 0);
        for (const char* name : {"ember", "flame", "smoke"}) {
            const int effect = kit.particleMgr().create(name, 10);
            EXPECT_TRUE(kit.particleMgr().get(effect)->applyPreset(Kestrova::PEP_FIRE));
            EXPECT_EQ(kit.particleMgr().get(effect)->save(archive, name), 0);
            kit.particleMgr().close(effect);
        }
        kit.archiveMgr().close(archive);
    }
    // Map names of one length, so that the two refusals differ by the archive named alone.
    addTexts(other, {{"own.tmx", "ZOV_XML", mapPlacing("flame")}});
    addTexts(game, {{"lvl.tmx", "ZOV_XML", mapPlacing("kdc://other.kdc/ember")}});
    addTexts(cave, {{"lvl.tmx", "ZOV_XML", mapPlacing("kdc://../Effects/other.kdc/smoke")}});
    std::ofstream(folder + "/Effects/notes.kdc") << "not an archive\n";
    const std::string otherBytes = readWholeFile(other), gameBytes = readWholeFile(game),
                      caveBytes = readWholeFile(cave);

    const std::string window = showEditor({other});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_EFFECTS), MENU_Y, TAB_PANEL)) << "the Effects tab never showed";
    // OK closes each: a refusal, not a question.
    const int ember = deleteBoxWidth(window, 1, "o");
    const int flame = deleteBoxWidth(window, 2, "o");
    const int smoke = deleteBoxWidth(window, 3, "o");
    EXPECT_EQ(quitEditor(window), 0);

    ASSERT_GT(flame, 0) << "Delete of flame showed no box";
    // The first line of each names the map; ' of the archive "game.kdc"' is 26 characters more,
    // 100 pixels and more in the box's font.
    EXPECT_GT(ember, flame + 100) << "the refusal for ember names no other archive than the one for flame";
    EXPECT_GT(smoke, flame + 100) << "the refusal for smoke names no other archive than the one for flame";
    EXPECT_EQ(readWholeFile(game), gameBytes) << "the archive beside was written";
    EXPECT_EQ(readWholeFile(cave), caveBytes) << "the archive of the folder beside was written";
    EXPECT_EQ(readWholeFile(other), otherBytes) << "a refused delete wrote the open archive";
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    for (const std::string& archive : {game, cave}) {
        const int map = scenes.load(archive.c_str(), "lvl.tmx", nullptr);
        ASSERT_GT(map, 0) << archive << ": " << scenes.getLoadError().c_str();
        Kestrova::SceneObject* torch = scenes.get(map)->accessLayerObject(1)->findFirstByName("torch");
        EXPECT_TRUE(torch && torch->getParticleEmitter()) << archive;
        scenes.close(map);
    }
    std::filesystem::remove_all(folder);
}

// The levels of a game made ready to ship, encrypted under a key the effects' archive does not
// hold, in the folder beside: EditorZov on the effects' archive cannot search their maps, so the
// Delete of an effect no map it can read places asks, its question naming that archive (wider by
// that line than the same question without it, once the archive is gone); No keeps the effect,
// Yes deletes it.
TEST_F(EffectsProgram, ADeleteAsksNamingTheArchiveBesideItCouldNotSearch) {
    const std::string folder = uniqueTempPath("shipped");
    std::filesystem::create_directories(folder + "/Effects");
    std::filesystem::create_directories(folder + "/Levels");
    const std::string effects = folder + "/Effects/fire.kdc", shipped = folder + "/Levels/game.kdc";
    Kestrova::Main& kit = Kestrova::Main::instance();
    {
        const int archive = kit.archiveMgr().create(effects.c_str());
        ASSERT_GT(archive, 0);
        const int effect = kit.particleMgr().create("smoke", 10);
        EXPECT_TRUE(kit.particleMgr().get(effect)->applyPreset(Kestrova::PEP_SMOKE));
        EXPECT_EQ(kit.particleMgr().get(effect)->save(archive, "smoke"), 0);
        kit.particleMgr().close(effect);
        kit.archiveMgr().close(archive);
        const int levels = kit.archiveMgr().create(shipped.c_str());
        ASSERT_GT(levels, 0);
        const std::string key = "shipping key";
        ASSERT_EQ(kit.archiveMgr().get(levels)->setKey(reinterpret_cast<const uint8_t*>(key.data()),
                                                       unsigned(key.size())),
                  0);
        ASSERT_EQ(kit.archiveMgr().get(levels)->encrypt(), 0);
        kit.archiveMgr().close(levels);
    }
    const auto askedWidth = [&](const char* answer) {
        const std::string window = showEditor({effects});
        if (window.empty()) return 0;
        EXPECT_TRUE(clickAndWait(window, tabX(TAB_EFFECTS), MENU_Y, TAB_PANEL)) << "the Effects tab never showed";
        const int width = deleteBoxWidth(window, 1, answer);
        EXPECT_EQ(quitEditor(window), 0);
        return width;
    };
    const int naming = askedWidth("n");
    EXPECT_TRUE(storedBlock(effects, "smoke", "ZOV_PARTICLE").has_value()) << "No deleted the effect";
    std::filesystem::remove(shipped);
    const int plain = askedWidth("y");
    EXPECT_FALSE(storedBlock(effects, "smoke", "ZOV_PARTICLE").has_value()) << "Yes kept the effect";
    ASSERT_GT(plain, 0) << "Delete asked nothing";
    // The line naming "game.kdc" is over 140 characters, the question alone under 50.
    EXPECT_GT(naming, plain + 200) << "the question names no archive it could not search";
    std::filesystem::remove_all(folder);
}

// Effects kept a folder further from the levels than the folder above them: sorted by theme
// beside the levels, and below a game's top archive, each placed by a map of the levels with the
// address the Scenes tab's "Open external KDC..." writes for it. EditorZov on the effects'
// archive: Delete of the effect is a box that OK closes (a refusal, not the question "Are you
// sure...?"), the effect and the levels stay as they were, and the kit loads the map with it.
TEST_F(EffectsProgram, AnEffectAMapFartherAwayPlacesStaysAndThatMapStillLoads) {
    const struct {
        const char* what;
        const char* effects;
        const char* level;
    } layouts[] = {
        {"by theme beside the levels", "Game/Effects/deep/deep.kdc", "Game/Levels/game.kdc"},
        {"below a game's top archive", "Game/Assets/FX/far.kdc", "Game/top.kdc"},
    };
    Kestrova::Main& kit = Kestrova::Main::instance();
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const std::string folder = uniqueTempPath("farther");
        const std::string effects = folder + "/" + layout.effects, level = folder + "/" + layout.level;
        std::filesystem::create_directories(std::filesystem::path(effects).parent_path());
        std::filesystem::create_directories(std::filesystem::path(level).parent_path());
        {
            const int archive = kit.archiveMgr().create(effects.c_str());
            ASSERT_GT(archive, 0);
            const int effect = kit.particleMgr().create("ember", 10);
            EXPECT_TRUE(kit.particleMgr().get(effect)->applyPreset(Kestrova::PEP_FIRE));
            EXPECT_EQ(kit.particleMgr().get(effect)->save(archive, "ember"), 0);
            kit.particleMgr().close(effect);
            kit.archiveMgr().close(archive);
        }
        Kestrova::string address;
        ASSERT_TRUE(CtrlScenes::makeRelativeKdcPath(level.c_str(), effects.c_str(), address));
        addTexts(level,
                 {{"lvl.tmx", "ZOV_XML",
                   "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" "
                   "height=\"4\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n"
                   "  <object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n   <properties>"
                   "<property name=\"zovscn_particle\" value=\"kdc://" +
                       std::string(address.c_str()) +
                       "/ember\"/></properties>\n   <point/>\n  </object>\n </objectgroup>\n</map>\n"}});
        const std::string effectsBytes = readWholeFile(effects), levelBytes = readWholeFile(level);

        const std::string window = showEditor({effects});
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(clickAndWait(window, tabX(TAB_EFFECTS), MENU_Y, TAB_PANEL)) << "the Effects tab never showed";
        // OK closes it: a refusal, not a question.
        const int refusal = deleteBoxWidth(window, 1, "o");
        EXPECT_EQ(quitEditor(window), 0);

        EXPECT_GT(refusal, 0) << "Delete of ember showed no box";
        EXPECT_EQ(readWholeFile(effects), effectsBytes) << "the effect was deleted";
        EXPECT_EQ(readWholeFile(level), levelBytes) << "the levels' archive was written";
        Kestrova::SceneMgr& scenes = kit.sceneMgr();
        const int map = scenes.load(level.c_str(), "lvl.tmx", nullptr);
        ASSERT_GT(map, 0) << scenes.getLoadError().c_str();
        Kestrova::SceneObject* torch = scenes.get(map)->accessLayerObject(1)->findFirstByName("torch");
        EXPECT_TRUE(torch && torch->getParticleEmitter()) << "the map lost its effect";
        scenes.close(map);
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
