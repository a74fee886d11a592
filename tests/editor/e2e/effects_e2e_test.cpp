// The built EditorZov's Effects tab on a real X server: an effect saved by the kit is picked
// from the tab's list with a click, Play starts it, and the preview moves from frame to frame
// while the rest of the window stays as it was; a value typed into one field and saved reaches
// the stored record without changing its neighbours.
#include <Kestrova/Particle.h>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// The Play button at the tab panel's foot.
constexpr int PLAY_X = 44, PLAY_Y = 951;
// The live-particle and renderer labels of the tab panel change while an effect plays.
constexpr SDL_Rect INFO_LABELS{0, 275, 200, 45};
// The Life max field and the Save button of the tab panel.
constexpr int LIFE_MAX_X = 164, LIFE_MAX_Y = 677;
constexpr int SAVE_X = 100, SAVE_Y = 230;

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
    static bool inRect(const SDL_Rect& rect, int px, int py) {
        return px >= rect.x && px < rect.x + rect.w && py >= rect.y && py < rect.y + rect.h;
    }
};

TEST_F(EffectsProgram, APlayingEffectChangesThePreviewOnly) {
    const std::string window = showEditor({makeEffectArchive()});
    ASSERT_FALSE(window.empty());

    click(window, tabX(TAB_EFFECTS), MENU_Y, 400ms);
    click(window, FIRST_ROW_X, FIRST_ROW_Y, 400ms);
    click(window, PLAY_X, PLAY_Y, 400ms);
    run(x("xdotool mousemove --window " + window + " 1350 950"));
    std::this_thread::sleep_for(1500ms);

    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);
    std::this_thread::sleep_for(150ms);
    SDL_Surface* after = screenshot(window);
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(before->w, after->w);
    ASSERT_EQ(before->h, after->h);

    int insidePreview = 0, outsidePreview = 0;
    for (int py = 0; py < before->h; ++py)
        for (int px = 0; px < before->w; ++px) {
            if (sameColour(at(before, px, py), at(after, px, py))) continue;
            if (px >= 200 && py >= 40) {
                ++insidePreview;
            } else if (!inRect(INFO_LABELS, px, py)) {
                ++outsidePreview;
            }
        }
    EXPECT_GT(insidePreview, 50) << "the effect did not move in the preview";
    EXPECT_EQ(outsidePreview, 0) << "something outside the preview changed while the effect played";
    // The preview's black background is behind the flames.
    EXPECT_TRUE(grey(at(after, 1390, 990), 0));
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);

    // The editor still ends normally: Yes (its shortcut y) to the close question.
    EXPECT_EQ(quitEditor(window), 0);
}

TEST_F(EffectsProgram, AValueTypedIntoOneFieldIsStoredWithItsNeighboursAsTheyWere) {
    const std::string path = makeEffectArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    click(window, tabX(TAB_EFFECTS), MENU_Y, 400ms);
    click(window, FIRST_ROW_X, FIRST_ROW_Y, 400ms);
    click(window, LIFE_MAX_X, LIFE_MAX_Y, 200ms);
    key(window, "ctrl+a");
    key(window, "Delete");
    run(x("xdotool type --delay 80 1.2"));
    key(window, "Return");
    click(window, SAVE_X, SAVE_Y, 400ms);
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

}  // namespace
