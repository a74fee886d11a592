// The Effects tab as a user meets it: values typed into its fields reach the emitter or are
// replaced by the emitter's own, lists stop at their limits, presets play in the preview,
// effects survive a save and a reload, and the appearance panel previews the colours.
#include <Kestrova/Image.h>
#include <Kestrova/Archive.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "../tabs/tab_test_fixture.h"
#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "particles/emitter_pimpl.h"
#include "shell/editor_app.h"
#include "tabs/ctrl_images.h"

using namespace Kestrova;
namespace Id = EffectsId;

namespace {

// Bytes no record of any kind reads.
const std::string kNoRecord = "\x01\x02\x03\x04";

constexpr float PREVIEW_CENTRE_X = (1400 - 200) * 0.5f + 200;
constexpr float PREVIEW_CENTRE_Y = (1000 - 40) * 0.5f + 40;

class EffectsTab : public TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        app->updateFrame();
        clickTab(CtrlEffects::TAB_ID);
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlEffects::TAB_ID) tab = dynamic_cast<CtrlEffects*>(controller);
        ASSERT_NE(tab, nullptr);
        ASSERT_NE(tab->emitter(), nullptr);
    }

    ParticleEmitter& effect() { return *tab->emitter(); }
    Panel* mainPanel() { return tab->tabPanel(); }
    Panel* advanced() { return tab->advancedPanel(); }
    Panel* appearance() { return tab->appearancePanel(); }

    // Clicks a widget whose action waits on a message box, answers the box with `key` and
    // gives back its text ("" when no box came).
    std::string clickAnswering(Panel* owner, int id, SDL_Keycode key) {
        Widget* widget = owner->getWidgetByID(id);
        EXPECT_NE(widget, nullptr) << id;
        if (!widget) return {};
        const SDL_FPoint at = centreOf(owner, widget);
        driver->click(at.x, at.y);
        std::string text;
        answering(key, text, [this] {
            deliverWidgetEvents();
            return 0;
        });
        return text;
    }
    // Picks a combo entry and hands the selection to the application as its event would.
    void choose(Panel* owner, int id, int entry) {
        WidgetComboBox* box = owner->getComboBox(id);
        ASSERT_NE(box, nullptr) << id;
        box->setSelectedIndex(entry);
        app->onAction(id, entry);
    }
    void choosePreset(eParticleEffectPreset preset) {
        WidgetComboBox* box = mainPanel()->getComboBox(Id::PRESET);
        for (int entry = 1; entry <= box->getItemCount(); ++entry) {
            Kestrova::string name;
            box->setSelectedIndex(entry);
            box->getSelectedText(&name);
            if (name == kit().particleMgr().getPresetDesc(preset)->name) {
                app->onAction(Id::PRESET, entry);
                return;
            }
        }
        ADD_FAILURE() << "no preset " << preset;
    }
    void showAdvanced() {
        if (!tab->isAdvancedShown()) clickWidget(mainPanel(), Id::ADVANCED);
        ASSERT_TRUE(tab->isAdvancedShown());
    }
    // The advanced panel dragged to the window's right edge, where the notes shown in the
    // middle of the window leave its fields free to click into.
    void showAdvancedBesideTheNotes() {
        showAdvanced();
        advanced()->baseWidget().setPosition(Position{1170, Position::ABSOLUTE}, Position{60, Position::ABSOLUTE});
        runFrames(1);
    }
    void showAppearance() {
        if (tab->isAdvancedShown()) clickWidget(advanced(), Id::CLOSE_ADVANCED);
        if (!tab->isAppearanceShown()) clickWidget(mainPanel(), Id::APPEARANCE);
        ASSERT_TRUE(tab->isAppearanceShown());
    }
    bool isEnabled(Panel* owner, int id) { return owner->getWidgetByID(id)->getState() != WS_DEACTIVATED; }
    float fieldValue(Panel* owner, int id) { return owner->getNumberEdit(id)->getValue(); }
    // The text a text or number field shows.
    std::string text(Panel* owner, int id) {
        Kestrova::string out;
        WidgetTextEdit* field = owner->getTextEdit(id);
        if (!field) field = owner->getNumberEdit(id);
        field->getText(out);
        return out.c_str();
    }
    SDL_Color swatch(int id) {
        SDL_Color colour{0, 0, 0, 255};
        appearance()->getFrame(id)->getBackgroundColor(&colour.r, &colour.g, &colour.b, WS_NORMAL);
        return colour;
    }
    std::vector<std::string> comboEntries(Panel* owner, int id) {
        std::vector<std::string> names;
        WidgetComboBox* box = owner->getComboBox(id);
        const int selected = box->getSelectedIndex();
        for (int entry = 1; entry <= box->getItemCount(); ++entry) {
            Kestrova::string name;
            box->setSelectedIndex(entry);
            box->getSelectedText(&name);
            names.push_back(name.c_str());
        }
        box->setSelectedIndex(selected);
        return names;
    }
    // A square image block of the archive, saved through the image manager.
    void addImage(const char* name, int width, int height) {
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(surface, nullptr);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF8000FF);
        const int id = kit().imageMgr().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        ASSERT_GT(id, 0);
        ASSERT_EQ(kit().imageMgr().get(id)->save(status->archiveId, name), 0);
        kit().imageMgr().close(id);
    }
    // A sprite block of `frames` square frames (16 pixels by default) in one animation, saved
    // through the sprite manager.
    void addSprite(const char* name, int frames, int frameSize = 16) {
        SDL_Surface* sheet = SDL_CreateSurface(frameSize * frames, frameSize, SDL_PIXELFORMAT_RGBA8888);
        ASSERT_NE(sheet, nullptr);
        SDL_FillSurfaceRect(sheet, nullptr, 0x00FF80FF);
        const int image = kit().imageMgr().loadFromSurface(sheet, (std::string(name) + "Sheet").c_str());
        SDL_DestroySurface(sheet);
        ASSERT_GT(image, 0);
        const int id = kit().spriteMgr().create(name);
        ASSERT_GT(id, 0);
        Sprite* sprite = kit().spriteMgr().get(id);
        ASSERT_EQ(sprite->assignImage(image, 1), 0);
        ASSERT_TRUE(sprite->setOffset(frameSize, frameSize));
        ASSERT_EQ(sprite->save(status->archiveId, ""), 0);
        kit().spriteMgr().close(id);
    }
    // The live blocks that belong to the effect beside its record: its companion and, for a
    // sprite, the companion's sheet.
    std::vector<std::string> companionsOf(const std::string& effect) {
        std::vector<std::string> names;
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) != 0 || block.deleted) continue;
            const std::string name(block.name, strnlen(block.name, sizeof block.name));
            if (name.rfind(effect + "_", 0) == 0 || name.rfind("#S_" + effect + "_", 0) == 0) names.push_back(name);
        }
        return names;
    }
    void selectListEntry(const std::string& name) {
        WidgetList* list = mainPanel()->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string entry;
            list->getItemText(i, &entry);
            if (entry == name.c_str()) {
                list->setSelectedIndex(i);
                app->onAction(CtrlBase::ID_LIST, i);
                return;
            }
        }
        ADD_FAILURE() << "not listed: " << name;
    }
    // Saves under `name` and waits for the self-closing note to go.
    void saveAs(const std::string& name) {
        typeInto(mainPanel(), CtrlBase::ID_NAME_FIELD, name);
        clickWidget(mainPanel(), CtrlBase::ID_SAVE);
        runFrames(100);
    }
    // Frames of the program's loop: the application's pass (the tab's preview step), then a frame.
    void playFrames(int count) {
        for (int i = 0; i < count; ++i) {
            app->updateFrame();
            runFrames(1);
        }
    }

    CtrlEffects* tab = nullptr;
};

TEST_F(EffectsTab, RefusedValuesAreReplacedByTheEmittersAndLeaveTheEffectUnmodified) {
    showAdvancedBesideTheNotes();
    struct Case {
        const char* what;
        bool onAdvanced;
        int field;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        // A minimum above the maximum is taken, the maximum with it.
        {"life min above max", false, Id::LIFE_MIN, "5", true},
        {"speed min above max", false, Id::SPEED_MIN, "50", true},
        {"seed with a letter", true, Id::SEED, "12a", false},
        {"life max raised", false, Id::LIFE_MAX, "7", true},
        {"largest seed", true, Id::SEED, "4294967295", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab->newItem();
        ASSERT_FALSE(tab->isModified());
        Panel* owner = c.onAdvanced ? advanced() : mainPanel();
        typeInto(owner, c.field, c.typed);
        EXPECT_EQ(tab->isModified(), c.accepted);
        float low = 0, high = 0;
        effect().getLifeSpan(&low, &high);
        EXPECT_EQ(fieldValue(mainPanel(), Id::LIFE_MIN), low);
        EXPECT_EQ(fieldValue(mainPanel(), Id::LIFE_MAX), high);
        effect().getSpeed(&low, &high);
        EXPECT_EQ(fieldValue(mainPanel(), Id::SPEED_MIN), low);
        EXPECT_EQ(text(advanced(), Id::SEED), std::to_string(effect().getSeed()));
    }
    EXPECT_EQ(effect().getSeed(), 4294967295u);
}

TEST_F(EffectsTab, ListsStopAtTheirLimitsWithThePlusButtonDisabled) {
    choose(mainPanel(), Id::VISUAL, 2);  // Rect, so that scale keys can be edited
    showAdvanced();
    struct Case {
        const char* what;
        bool onAdvanced;
        int add;
        size_t limit;
        std::function<size_t()> count;
    };
    const Case cases[] = {
        {"bursts", true, Id::ADD_TIMED_BURST, 16, [this] { return effect().getBursts().size(); }},
        {"sub-emitters", true, Id::ADD_SUB_EMITTER, 8, [this] { return effect().getSubEmitters().size(); }},
        {"colour keys", false, Id::ADD_COLOUR_KEY, 8, [this] { return effect().getColorKeys().size(); }},
        {"tints", false, Id::ADD_TINT, 16, [this] { return effect().getTintPalette().size(); }},
        {"scale keys", false, Id::ADD_SCALE_KEY, 8, [this] { return effect().getScaleKeys().size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.onAdvanced) showAppearance();
        Panel* owner = c.onAdvanced ? advanced() : appearance();
        while (c.count() < c.limit) {
            const size_t before = c.count();
            ASSERT_TRUE(isEnabled(owner, c.add));
            clickWidget(owner, c.add);
            ASSERT_EQ(c.count(), before + 1);
        }
        EXPECT_FALSE(isEnabled(owner, c.add));
        clickWidget(owner, c.add);
        EXPECT_EQ(c.count(), c.limit);
    }
    EXPECT_TRUE(tab->isModified());
}

TEST_F(EffectsTab, ABurstAddedAfterTheSelectedOneFollowsItAndAnEditedOneStaysSelected) {
    showAdvanced();
    clickWidget(advanced(), Id::ADD_TIMED_BURST);
    typeInto(advanced(), Id::TIMED_TIME, "12");
    typeInto(advanced(), Id::TIMED_COUNT, "40");
    clickWidget(advanced(), Id::ADD_TIMED_BURST);
    ASSERT_EQ(effect().getBursts().size(), 2u);
    EXPECT_FLOAT_EQ(effect().getBursts()[1].time, 12.1f);
    EXPECT_EQ(effect().getBursts()[1].count, 40);

    // The second burst moved before the first is still the selected one after the sort.
    typeInto(advanced(), Id::TIMED_TIME, "3");
    EXPECT_EQ(effect().getBursts()[0].time, 3.0f);
    EXPECT_EQ(comboEntries(advanced(), Id::TIMED_ENTRY), (std::vector<std::string>{"1: 3.00s / 40", "2: 12.00s / 40"}));
    EXPECT_EQ(advanced()->getComboBox(Id::TIMED_ENTRY)->getSelectedIndex(), 1);

    // A sub-emitter left without a trigger gets "On death" back and stays as it was.
    clickWidget(advanced(), Id::ADD_SUB_EMITTER);
    clickWidget(advanced(), Id::SUB_DEATH);
    EXPECT_TRUE(advanced()->getCheckBox(Id::SUB_DEATH)->isChecked());
    EXPECT_EQ(effect().getSubEmitters()[0].trigger, PSE_ON_DEATH);
}

TEST_F(EffectsTab, APresetPlaysAtThePreviewsCentreWithEveryWidgetShowingIt) {
    effect().setPosition(300, 300);
    choosePreset(PEP_FIRE);
    EXPECT_EQ(effect().getPreset(), PEP_FIRE);
    EXPECT_EQ(tab->previewState(), EffectPreviewState::PLAYING);
    EXPECT_EQ(effect().getX(), PREVIEW_CENTRE_X);
    EXPECT_EQ(effect().getY(), PREVIEW_CENTRE_Y);
    EXPECT_EQ(fieldValue(mainPanel(), Id::RATE), effect().getEmissionRate());
    EXPECT_EQ(fieldValue(mainPanel(), Id::MAX), effect().getMaxParticles());
    EXPECT_TRUE(tab->isModified());

    playFrames(30);
    ASSERT_GT(effect().getLiveCount(), 0);
    for (const Particle& particle : effect().getParticles()) {
        EXPECT_LT(std::fabs(particle.x - PREVIEW_CENTRE_X), 300.0f);
        EXPECT_LT(std::fabs(particle.y - PREVIEW_CENTRE_Y), 400.0f);
    }
    // The particles are drawn inside the preview, over its black background.
    const int lit = driver->countPixels({600, 200, 400, 400}, [](SDL_Color c) { return c.r + c.g + c.b > 60; });
    EXPECT_GT(lit, 0);

    clickWidget(mainPanel(), Id::PAUSE);
    EXPECT_EQ(tab->previewState(), EffectPreviewState::PAUSED);
    clickWidget(mainPanel(), Id::STOP);
    EXPECT_EQ(tab->previewState(), EffectPreviewState::STOPPED);
    EXPECT_EQ(effect().getLiveCount(), 0);
}

// A preview heavier than a frame (hundreds of particles, each a faint 64-pixel picture scaled
// over much of the preview) shows the whole effect, however long the drawing takes: its pixels
// are those the kit's own render of the same particles gives a game.
TEST_F(EffectsTab, AHeavyPreviewShowsTheWholeEffectAsTheKitDrawsIt) {
    addImage("puff", 64, 64);
    const int image = kit().imageMgr().load(status->archiveId, "puff");
    ASSERT_GT(image, 0);
    choosePreset(PEP_STEAM);
    ASSERT_TRUE(effect().setVisual(PV_IMAGE, image, -1));
    ASSERT_TRUE(effect().setMaxParticles(60));
    ASSERT_TRUE(effect().setEmissionRate(0));
    ASSERT_TRUE(effect().setLifeSpan(600, 600));
    ASSERT_TRUE(effect().setSpeed(0, 0));
    ASSERT_TRUE(effect().setShape(PES_RECT, 900, 700));
    ASSERT_TRUE(effect().setScaleKeys({{0, 6}}));
    // So faint that every particle left out would show.
    ASSERT_TRUE(effect().setColorKeys({{0, {255, 255, 255, 20}}}));
    clickWidget(mainPanel(), Id::PAUSE);
    ASSERT_EQ(tab->previewState(), EffectPreviewState::PAUSED);
    effect().clear();
    ASSERT_EQ(effect().burst(60), 60);
    const auto previewPixels = [this] {
        runFrames(1);
        SDL_Surface* frame = driver->screen().getSnapshot();
        std::vector<SDL_Color> pixels;
        for (int y = 60; y < 1000; y += 9)
            for (int x = 220; x < 1400; x += 9) {
                SDL_Color c{};
                SDL_ReadSurfacePixel(frame, x, y, &c.r, &c.g, &c.b, &c.a);
                pixels.push_back(c);
            }
        SDL_DestroySurface(frame);
        return pixels;
    };
    const std::vector<SDL_Color> shown = previewPixels();
    EXPECT_EQ(emitterPart(effect()).drawnCount, 60u) << "every particle is drawn";

    // The kit alone draws the same particles over the preview's black background.
    Screen& screen = driver->screen();
    screen.setRenderCallback([&screen, this](int) {
        screen.clear(0, 0, 0, 255);
        SDL_Rect preview{200, 40, 1200, 960};
        screen.setClipRect(&preview);
        const int drawn = kit().particleMgr().render(0);
        screen.setClipRect(nullptr);
        return drawn;
    });
    const std::vector<SDL_Color> byTheKit = previewPixels();
    screen.setRenderCallback([this](int ticked) { return app->render(ticked); });
    ASSERT_EQ(shown.size(), byTheKit.size());
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        if (std::memcmp(&shown[i], &byTheKit[i], sizeof(SDL_Color)) != 0) ++differing;
    EXPECT_EQ(differing, 0) << "of " << shown.size() << " pixels";
}

TEST_F(EffectsTab, ARightClickInThePreviewBurstsTheFieldsCountThereAndADragMovesTheEmitter) {
    typeInto(mainPanel(), Id::BURST, "50");
    SDL_Event press{};
    press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 700;
    press.button.y = 500;
    app->handleEvent(press);
    EXPECT_EQ(effect().getLiveCount(), 50);
    EXPECT_EQ(effect().getX(), 700.0f);
    EXPECT_EQ(tab->previewState(), EffectPreviewState::PLAYING);

    press.button.button = SDL_BUTTON_LEFT;
    app->handleEvent(press);
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.x = 900;
    motion.motion.y = 600;
    app->handleEvent(motion);
    EXPECT_EQ(effect().getX(), 900.0f);

    // Over a shown floating panel a press ends the drag and moves nothing.
    showAdvanced();
    Widget& base = advanced()->baseWidget();
    press.button.x = static_cast<float>(base.getX() + 10);
    press.button.y = static_cast<float>(base.getY() + 100);
    app->handleEvent(press);
    motion.motion.x = 1300;
    app->handleEvent(motion);
    EXPECT_EQ(effect().getX(), 900.0f);
}

struct Snapshot {
    std::vector<float> numbers;
    std::vector<int> integers;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* out) {
    *out << "numbers";
    for (float n : s.numbers) *out << ' ' << n;
    *out << ", integers";
    for (int n : s.integers) *out << ' ' << n;
}

Snapshot snapshotOf(ParticleEmitter& e) {
    Snapshot s;
    float a = 0, b = 0, c = 0;
    int id = 0, anim = 0;
    eParticleVisual visual = PV_PIXEL;
    e.getVisual(&visual, &id, &anim);
    s.integers = {visual, anim, e.getSpriteAnimation(), static_cast<int>(e.getBlendMode()), e.getDirectionMode(),
                  e.getMaxParticles(), e.getLoop(), e.getLocalSpace(), e.getDrawOrder(), static_cast<int>(e.getSeed()),
                  e.getPreset()};
    auto add = [&s](std::initializer_list<float> values) { s.numbers.insert(s.numbers.end(), values); };
    bool glow = e.getGlowRender(&a);
    add({static_cast<float>(glow), a});
    eParticleEmitterShape shape = PES_POINT;
    e.getShape(&shape, &a, &b);
    add({static_cast<float>(shape), a, b, e.getEmissionRate(), e.getEmissionDistance(), e.getDuration()});
    e.getLifeSpan(&a, &b);
    add({a, b});
    e.getDirection(&a, &b);
    add({a, b});
    e.getSpeed(&a, &b);
    add({a, b, e.getVelocityLimit(), e.getVelocityInheritance()});
    e.getPhysics(&a, &b, &c);
    add({a, b, c, e.getTurbulence()});
    e.getAttraction(&a, &b, &c);
    add({a, b, c});
    e.getOrbit(&a, &b, &c);
    add({a, b, c});
    e.getRotation(&a, &b);
    add({a, b});
    bool align = false;
    e.getStretch(&a, &align);
    add({a, static_cast<float>(align), e.getSimulationScale(), e.getWarmUp()});
    eParticleCollisionMode mode = PCM_NONE;
    e.getCollision(nullptr, &mode, &a);
    add({static_cast<float>(mode), a});
    for (const ParticleBurst& burst : e.getBursts()) add({burst.time, static_cast<float>(burst.count)});
    for (const ParticleSubEmitter& sub : e.getSubEmitters())
        add({static_cast<float>(sub.preset), static_cast<float>(sub.trigger), sub.probability, sub.velocityInheritance});
    for (const ParticleColorKey& key : e.getColorKeys())
        add({key.time, float(key.color.r), float(key.color.g), float(key.color.b), float(key.color.a)});
    for (const ParticleScaleKey& key : e.getScaleKeys()) add({key.time, key.scale});
    for (const SDL_Color& tint : e.getTintPalette()) add({float(tint.r), float(tint.g), float(tint.b), float(tint.a)});
    return s;
}

TEST_F(EffectsTab, ASavedEffectReloadsWithEveryValueItHad) {
    const eParticleEffectPreset presets[] = {PEP_FIRE, PEP_SNOW, PEP_EXPLOSION, PEP_PORTAL, PEP_CONFETTI};
    showAdvanced();
    for (eParticleEffectPreset preset : presets) {
        const std::string name = kit().particleMgr().getPresetDesc(preset)->name;
        SCOPED_TRACE(name);
        tab->newItem();
        choosePreset(preset);
        clickWidget(advanced(), Id::ADD_TIMED_BURST);
        clickWidget(advanced(), Id::ADD_SUB_EMITTER);
        typeInto(advanced(), Id::SEED, "77");
        const Snapshot saved = snapshotOf(effect());
        saveAs("fx_" + name);
        EXPECT_FALSE(tab->isModified());

        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        ASSERT_NE(snapshotOf(effect()), saved);
        selectListEntry("fx_" + name);
        ASSERT_NE(tab->emitter(), nullptr);
        EXPECT_EQ(snapshotOf(effect()), saved);
        EXPECT_EQ(tab->previewState(), EffectPreviewState::STOPPED);
        EXPECT_EQ(text(advanced(), Id::SEED), "77");
    }
    EXPECT_EQ(mainPanel()->getList(CtrlBase::ID_LIST)->getItemCount(), 5);
}

TEST_F(EffectsTab, DeletedAndHashNamedBlocksAreNeitherListedNorOffered) {
    addBlock("kept", "ZOV_PARTICLE", kNoRecord);
    addBlock("#companion", "ZOV_PARTICLE", kNoRecord);
    addBlock("gone", "ZOV_PARTICLE", kNoRecord);
    deleteBlock("gone", "ZOV_PARTICLE");
    addImage("picture", 16, 16);
    addBlock("#picture", "ZOV_IMAGE", kNoRecord);
    addBlock("old", "ZOV_IMAGE", kNoRecord);
    deleteBlock("old", "ZOV_IMAGE");
    addSprite("walker", 2);
    addBlock("#walker", "ZOV_SPRITE", kNoRecord);

    tab->refreshList();
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    WidgetList* list = mainPanel()->getList(CtrlBase::ID_LIST);
    ASSERT_EQ(list->getItemCount(), 1);
    Kestrova::string only;
    list->getItemText(1, &only);
    EXPECT_EQ(only, "kept");
    EXPECT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None", "picture"}));
    EXPECT_EQ(comboEntries(mainPanel(), Id::SPRITE), (std::vector<std::string>{"None", "walker"}));
}

TEST_F(EffectsTab, AFailedLoadKeepsTheOpenEffectItsNameAndItsChanges) {
    addBlock("broken", "ZOV_PARTICLE", kNoRecord);
    tab->refreshList();
    choosePreset(PEP_SNOW);
    const int open = tab->emitter() ? effect().getPreset() : -1;
    ASSERT_TRUE(tab->isModified());
    WidgetList* list = mainPanel()->getList(CtrlBase::ID_LIST);
    list->setSelectedIndex(1);
    const int result = answeringBox(SDLK_O, [this] { return tab->loadItem(); });
    EXPECT_EQ(result, -1);
    ASSERT_NE(tab->emitter(), nullptr);
    EXPECT_EQ(effect().getPreset(), open);
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(text(mainPanel(), CtrlBase::ID_NAME_FIELD), "");
    EXPECT_EQ(list->getSelectedIndex(), 0);
    EXPECT_NE(logText().find("[CtrlEffects] Error: could not load particle effect 'broken'"), std::string::npos);
}

// An effect cannot load without the picture block it is stored with: with that block gone, the
// box of the refused load names it.
TEST_F(EffectsTab, AnEffectWhosePictureBlockIsGoneNamesItInTheLoadBox) {
    addImage("spark", 16, 16);
    addSprite("walker", 2);
    const struct {
        const char* effect;
        int visualEntry;
        const char* picture;
        const char* type;
    } cases[] = {{"fxm", 3, "fxm_im0", "ZOV_IMAGE"}, {"fxs", 4, "fxs_sp0", "ZOV_SPRITE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        choose(mainPanel(), Id::VISUAL, c.visualEntry);
        saveAs(c.effect);
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        deleteBlock(c.picture, c.type);
        std::string box;
        answering(SDLK_O, box, [&] {
            selectListEntry(c.effect);
            return 0;
        });
        const std::string expected = std::string("Loading resource|Particle effect '") + c.effect +
                                     "' could not be loaded.||It is stored with blocks the archive does not hold:|- \"" +
                                     c.picture + "\" (" + c.type + ")||Error code: ";
        EXPECT_EQ(box.rfind(expected, 0), 0u) << box;
    }
}

TEST_F(EffectsTab, ABlankEffectNamedLikeABlockStillLetsThatBlockLoad) {
    choosePreset(PEP_RAIN);
    saveAs("Effect");
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    selectListEntry("Effect");
    ASSERT_NE(tab->emitter(), nullptr);
    EXPECT_EQ(effect().getPreset(), PEP_RAIN);
}

// Each stored picture is loaded to be measured for the lists and closed again; the one the
// effect shows is held while it does.
TEST_F(EffectsTab, PicturesMeasuredForTheListsAreClosedAgain) {
    addImage("small", 16, 16);
    addImage("wide", 65, 64);
    addSprite("walker", 2);
    const int imagesBefore = kit().imageMgr().getCount();
    const int spritesBefore = kit().spriteMgr().getCount();
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    EXPECT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None", "small"}));
    EXPECT_EQ(kit().imageMgr().getCount(), imagesBefore);
    EXPECT_EQ(kit().spriteMgr().getCount(), spritesBefore);

    choose(mainPanel(), Id::VISUAL, 3);  // Image: the first image that fits is picked at once
    eParticleVisual visual = PV_PIXEL;
    int id = 0;
    effect().getVisual(&visual, &id, nullptr);
    ASSERT_EQ(visual, PV_IMAGE);
    EXPECT_EQ(kit().imageMgr().get(id)->getName(), "small");
    EXPECT_EQ(kit().imageMgr().getCount(), imagesBefore + 1);

    choose(mainPanel(), Id::VISUAL, 1);
    EXPECT_EQ(kit().imageMgr().getCount(), imagesBefore) << "the tab's image goes with the visual";
}

// Choosing Image or Sprite shows the first picture the emitter takes, past larger ones listed
// before it, and leaves its list open for another choice; with none that fits a box says why.
// Pictures stored while the tab is away (in another tab, or with another archive) are offered
// when it shows again, without a New first.
TEST_F(EffectsTab, PicturesStoredWhileTheTabIsAwayAreOfferedWhenItShows) {
    clickTab(app->getControllers().front()->getTabId());
    addImage("bg", 320, 240);
    addImage("spark", 16, 16);
    clickTab(CtrlEffects::TAB_ID);
    choose(mainPanel(), Id::VISUAL, 3);
    eParticleVisual visual = PV_PIXEL;
    int id = 0;
    effect().getVisual(&visual, &id, nullptr);
    ASSERT_EQ(visual, PV_IMAGE);
    EXPECT_EQ(kit().imageMgr().get(id)->getName(), "spark");
    EXPECT_TRUE(isEnabled(mainPanel(), Id::IMAGE));
}

TEST_F(EffectsTab, APictureTypeShowsTheFirstPictureSmallEnoughForIt) {
    addImage("bg", 320, 240);
    addImage("spark", 16, 16);
    addSprite("giant", 2, 80);
    addSprite("walker", 4);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    const struct {
        int visualEntry, combo;
        eParticleVisual visual;
        const char* picture;
    } cases[] = {{3, Id::IMAGE, PV_IMAGE, "spark"}, {4, Id::SPRITE, PV_SPRITE, "walker"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        choose(mainPanel(), Id::VISUAL, c.visualEntry);
        eParticleVisual visual = PV_PIXEL;
        int id = 0;
        effect().getVisual(&visual, &id, nullptr);
        ASSERT_EQ(visual, c.visual);
        const Kestrova::string shown =
            visual == PV_IMAGE ? kit().imageMgr().get(id)->getName() : kit().spriteMgr().get(id)->getName();
        EXPECT_EQ(shown, c.picture);
        Kestrova::string selected;
        mainPanel()->getComboBox(c.combo)->getSelectedText(&selected);
        EXPECT_EQ(selected, c.picture);
        EXPECT_TRUE(isEnabled(mainPanel(), c.combo));
        choose(mainPanel(), Id::VISUAL, 1);
    }

    ASSERT_EQ(kit().imageMgr().remove(status->archiveId, "spark"), 0);
    tab->newItem();
    eParticleVisual before = PV_IMAGE;
    effect().getVisual(&before, nullptr, nullptr);
    std::string why;
    answering(SDLK_O, why, [this] {
        choose(mainPanel(), Id::VISUAL, 3);
        return 0;
    });
    EXPECT_EQ(why, "Particle visual|No image of the archive is 64 by 64 pixels or smaller, as particle images must be.");
    eParticleVisual visual = PV_IMAGE;
    effect().getVisual(&visual, nullptr, nullptr);
    EXPECT_EQ(visual, before);
}

// The Image and Sprite lists offer only the pictures the emitter takes, whichever way they are
// filled (New, the tab shown again after pictures were stored elsewhere, a save), and say why
// when none fits; a picture picked from them is the one the stored effect shows.
TEST_F(EffectsTab, ThePictureListsOfferOnlyWhatTheEmitterTakes) {
    addImage("bg", 320, 240);
    addSprite("giant", 2, 80);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    EXPECT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None"}));
    EXPECT_EQ(comboEntries(mainPanel(), Id::SPRITE), (std::vector<std::string>{"None"}));
    const struct {
        int visualEntry;
        const char* why;
    } none[] = {
        {3, "Particle visual|No image of the archive is 64 by 64 pixels or smaller, as particle images must be."},
        {4, "Particle visual|No sprite of the archive has frames of 64 by 64 pixels or smaller, as particle "
            "sprites must."},
    };
    for (const auto& c : none) {
        std::string why;
        answering(SDLK_O, why, [&] {
            choose(mainPanel(), Id::VISUAL, c.visualEntry);
            return 0;
        });
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(tab->isModified());
    }

    clickTab(app->getControllers().front()->getTabId());
    addImage("edge", 64, 64);
    addImage("wide", 65, 64);
    addImage("spark", 16, 16);
    addSprite("tall", 1, 65);
    addSprite("runner", 2, 8);
    clickTab(CtrlEffects::TAB_ID);
    EXPECT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None", "edge", "spark"}));
    EXPECT_EQ(comboEntries(mainPanel(), Id::SPRITE), (std::vector<std::string>{"None", "runner"}));

    const struct {
        const char* effect;
        int visualEntry, combo, entry;
        eParticleVisual visual;
        int width;
    } picks[] = {{"fxi", 3, Id::IMAGE, 3, PV_IMAGE, 16}, {"fxs", 4, Id::SPRITE, 2, PV_SPRITE, 8}};
    for (const auto& c : picks) {
        SCOPED_TRACE(c.effect);
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        choose(mainPanel(), Id::VISUAL, c.visualEntry);
        choose(mainPanel(), c.combo, c.entry);
        EXPECT_TRUE(isEnabled(mainPanel(), c.combo));
        saveAs(c.effect);
        EXPECT_FALSE(tab->isModified());
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        const int loaded = kit().particleMgr().load(status->archiveId, c.effect);
        ASSERT_GT(loaded, 0);
        eParticleVisual visual = PV_PIXEL;
        int id = 0;
        kit().particleMgr().get(loaded)->getVisual(&visual, &id, nullptr);
        EXPECT_EQ(visual, c.visual);
        int width = 0, height = 0;
        if (visual == PV_IMAGE) width = kit().imageMgr().get(id)->getWidth();
        if (visual == PV_SPRITE) kit().spriteMgr().get(id)->getOffset(&width, &height);
        EXPECT_EQ(width, c.width);
        kit().particleMgr().close(loaded);
    }
    // The saves' own pictures fit as well; the large ones stay out.
    EXPECT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None", "edge", "spark", "fxi_im0"}));
    EXPECT_EQ(comboEntries(mainPanel(), Id::SPRITE), (std::vector<std::string>{"None", "runner", "fxs_sp0"}));
}

// A picture stored larger under the name of the one the effect shows (in the Images tab, while
// this tab keeps its effect) leaves the effect showing its picture and the list naming it; once
// the effect lets go of it, the list no longer offers it.
TEST_F(EffectsTab, APictureStoredLargerUnderTheShownNameIsOfferedNoMoreOnceLetGo) {
    addImage("spark", 16, 16);
    addImage("dot", 4, 4);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    choose(mainPanel(), Id::VISUAL, 3);
    ASSERT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None", "spark", "dot"}));

    clickTab(app->getControllers().front()->getTabId());
    SDL_Surface* surface = SDL_CreateSurface(128, 128, SDL_PIXELFORMAT_RGBA8888);
    ASSERT_NE(surface, nullptr);
    const int larger = kit().imageMgr().loadFromSurface(surface, "larger");
    SDL_DestroySurface(surface);
    ASSERT_GT(larger, 0);
    ASSERT_EQ(kit().imageMgr().get(larger)->save(status->archiveId, "spark"), 0);
    kit().imageMgr().close(larger);
    clickTab(CtrlEffects::TAB_ID);

    eParticleVisual visual = PV_PIXEL;
    int id = 0;
    effect().getVisual(&visual, &id, nullptr);
    ASSERT_EQ(visual, PV_IMAGE);
    EXPECT_EQ(kit().imageMgr().get(id)->getWidth(), 16);
    Kestrova::string shown;
    mainPanel()->getComboBox(Id::IMAGE)->getSelectedText(&shown);
    EXPECT_EQ(shown, "spark");

    choose(mainPanel(), Id::VISUAL, 1);
    EXPECT_EQ(comboEntries(mainPanel(), Id::IMAGE), (std::vector<std::string>{"None", "dot"}));
    std::string box;
    answering(SDLK_O, box, [this] {
        choose(mainPanel(), Id::VISUAL, 3);
        return 0;
    });
    EXPECT_EQ(box, "") << "no refused picture is tried";
    effect().getVisual(&visual, &id, nullptr);
    ASSERT_EQ(visual, PV_IMAGE);
    EXPECT_EQ(kit().imageMgr().get(id)->getName(), "dot");
}

// Only a change the emitter took marks the effect unsaved: a combo opened and closed again
// hands the emitter what it holds, and a type with no picture that fits is refused.
TEST_F(EffectsTab, AComboOpenedAndClosedOrARefusedTypeLeavesTheEffectUnmarked) {
    addImage("spark", 16, 16);
    addImage("bg", 320, 240);
    addSprite("giant", 2, 80);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    choose(mainPanel(), Id::VISUAL, 3);
    saveAs("fx");
    ASSERT_FALSE(tab->isModified());
    const Snapshot saved = snapshotOf(effect());
    // (A preset chosen again puts back its own values, the Pixel visual among them: a change.)
    for (const int combo : {Id::VISUAL, Id::IMAGE, Id::SHAPE, Id::DIRECTION}) {
        SCOPED_TRACE(combo);
        const int shown = mainPanel()->getComboBox(combo)->getSelectedIndex();
        clickWidget(mainPanel(), combo);
        clickWidget(mainPanel(), combo);
        EXPECT_FALSE(tab->isModified());
        EXPECT_EQ(mainPanel()->getComboBox(combo)->getSelectedIndex(), shown);
        // The entry it shows handed to the tab once more, as a pick of it is.
        choose(mainPanel(), combo, shown);
        EXPECT_FALSE(tab->isModified());
        EXPECT_EQ(snapshotOf(effect()), saved);
    }
    std::string why;
    answering(SDLK_O, why, [this] {
        choose(mainPanel(), Id::VISUAL, 4);  // Sprite: none fits
        return 0;
    });
    EXPECT_NE(why.find("No sprite of the archive"), std::string::npos) << why;
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(snapshotOf(effect()), saved);

    typeInto(mainPanel(), Id::RATE, "55");
    EXPECT_TRUE(tab->isModified()) << "a change the emitter took";
}

TEST_F(EffectsTab, TheRampShowsATwoKeyGradientAndThePaletteFillsTheSwatchesInThirds) {
    showAppearance();
    choose(appearance(), Id::COLOUR_KEY, 1);
    typeInto(appearance(), Id::COLOUR_VALUE, "#000000FF");
    choose(appearance(), Id::COLOUR_KEY, 2);
    typeInto(appearance(), Id::COLOUR_VALUE, "FFFFFFFF");
    ASSERT_EQ(effect().getColorKeys().size(), 2u);
    EXPECT_EQ(effect().getColorKeys()[0].color.r, 0);
    EXPECT_EQ(effect().getColorKeys()[1].color.a, 255);
    EXPECT_TRUE(tab->isModified());
    const struct {
        int swatch;
        uint8_t grey;
    } ramp[] = {{0, 0}, {5, 116}, {11, 255}};
    for (const auto& row : ramp) {
        const SDL_Color colour = swatch(Id::RAMP_SWATCH_FIRST + row.swatch);
        EXPECT_EQ(colour.r, row.grey) << row.swatch;
        EXPECT_EQ(colour.g, row.grey) << row.swatch;
        EXPECT_EQ(colour.b, row.grey) << row.swatch;
    }

    // Six digits carry no alpha and are refused: the field shows the key's colour again.
    typeInto(appearance(), Id::COLOUR_VALUE, "#FF0000");
    EXPECT_EQ(text(appearance(), Id::COLOUR_VALUE), "#FFFFFFFF");
    EXPECT_EQ(effect().getColorKeys()[1].color.g, 255);

    // "+" on the first key adds one half-way to the next, with the first key's colour.
    choose(appearance(), Id::COLOUR_KEY, 1);
    clickWidget(appearance(), Id::ADD_COLOUR_KEY);
    ASSERT_EQ(effect().getColorKeys().size(), 3u);
    EXPECT_EQ(effect().getColorKeys()[1].time, 0.5f);
    EXPECT_EQ(effect().getColorKeys()[1].color.r, 0);

    typeInto(appearance(), Id::TINT_COLOUR, "#FF0000FF");
    clickWidget(appearance(), Id::ADD_TINT);
    typeInto(appearance(), Id::TINT_COLOUR, "#00FF00FF");
    clickWidget(appearance(), Id::ADD_TINT);
    typeInto(appearance(), Id::TINT_COLOUR, "#0000FFFF");
    ASSERT_EQ(effect().getTintPalette().size(), 3u);
    for (int i = 0; i < 12; ++i) {
        const SDL_Color expected = effect().getTintPalette()[i / 4];
        const SDL_Color shown = swatch(Id::TINT_PREVIEW_FIRST + i);
        EXPECT_EQ(shown.r, expected.r) << i;
        EXPECT_EQ(shown.g, expected.g) << i;
        EXPECT_EQ(shown.b, expected.b) << i;
    }
}

TEST_F(EffectsTab, AScaleKeyEditUpdatesTheScaleFieldsOfTheAdvancedPanel) {
    choose(mainPanel(), Id::VISUAL, 2);
    showAppearance();
    choose(appearance(), Id::SCALE_KEY, 2);
    typeInto(appearance(), Id::SCALE_VALUE, "3");
    ASSERT_EQ(effect().getScaleKeys().back().scale, 3.0f);
    EXPECT_EQ(fieldValue(advanced(), Id::SCALE_END), 3.0f);

    // A key moved past its neighbour stays selected after the emitter sorts the keys.
    choose(appearance(), Id::SCALE_KEY, 1);
    clickWidget(appearance(), Id::ADD_SCALE_KEY);
    choose(appearance(), Id::SCALE_KEY, 1);
    typeInto(appearance(), Id::SCALE_VALUE, "5");
    typeInto(appearance(), Id::SCALE_TIME, "0.75");
    ASSERT_EQ(effect().getScaleKeys().size(), 3u);
    EXPECT_EQ(effect().getScaleKeys()[1].time, 0.75f);
    EXPECT_EQ(effect().getScaleKeys()[1].scale, 5.0f);
    EXPECT_EQ(appearance()->getComboBox(Id::SCALE_KEY)->getSelectedIndex(), 2);
    EXPECT_EQ(fieldValue(advanced(), Id::SCALE_START), effect().getScaleKeys()[0].scale);

    // And back: the scale at birth is the first key's, the keys after it stay listed.
    showAdvanced();
    typeInto(advanced(), Id::SCALE_START, "4");
    ASSERT_EQ(effect().getScaleKeys().size(), 3u);
    EXPECT_EQ(effect().getScaleKeys()[0].scale, 4.0f);
    EXPECT_EQ(effect().getScaleKeys()[1].scale, 5.0f);
    EXPECT_EQ(appearance()->getComboBox(Id::SCALE_KEY)->getItemCount(), 3);
}

TEST_F(EffectsTab, LeavingTheTabPausesAPlayingEffectAndComingBackResumesIt) {
    choosePreset(PEP_FIRE);
    showAdvanced();
    clickTab(app->getControllers().front()->getTabId());
    EXPECT_EQ(effect().status(), GS_PAUSED);
    EXPECT_EQ(advanced()->baseWidget().status(), GS_HIDDEN);
    clickTab(CtrlEffects::TAB_ID);
    EXPECT_EQ(tab->previewState(), EffectPreviewState::PLAYING);
    EXPECT_EQ(effect().status(), GS_ENABLED);
    EXPECT_NE(advanced()->baseWidget().status(), GS_HIDDEN);
}

TEST_F(EffectsTab, DeletingAsksFirstAndRemovesTheBlock) {
    choosePreset(PEP_SMOKE);
    saveAs("smoke");
    ASSERT_EQ(tab->getListCount(), 1);
    EXPECT_EQ(answeringBox(SDLK_N, [this] { return tab->deleteItem(); }), -1);
    EXPECT_EQ(tab->getListCount(), 1);
    EXPECT_EQ(answeringBox(SDLK_Y, [this] { return tab->deleteItem(); }), 0);
    EXPECT_EQ(tab->getListCount(), 0);
    EXPECT_FALSE(kit().particleMgr().exists(status->archiveId, "smoke"));
    ASSERT_NE(tab->emitter(), nullptr);
    EXPECT_EQ(effect().getPreset(), PEP_BLANK);
}


// A stored map loads whole or not at all, so an effect a map or a template places is not
// deleted: the box names them, and the map still loads. Only a particle object of this archive
// names the effect: one of another class, another archive's effect and a preset of the same
// name leave the ordinary question.
TEST_F(EffectsTab, AnEffectAStoredMapPlacesIsKeptAndTheBoxNamesWhoPlacesIt) {
    choosePreset(PEP_SMOKE);
    saveAs("sparks");
    // A map whose object "fire" has the attributes and the property given.
    const auto level = [](const std::string& attributes, const std::string& property, const std::string& value) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
               "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n  <object id=\"1\" name=\"fire\" " +
               attributes + " x=\"4\" y=\"4\">\n   <properties><property name=\"" + property + "\" value=\"" + value +
               "\"/></properties>\n   <point/>\n  </object>\n </objectgroup>\n</map>\n";
    };
    const std::string particle = "type=\"ZovParticle\"";
    struct Case {
        const char* what;
        std::string name, text;
        const char* placedBy;  // the user the box names, null for the plain question
    } cases[] = {
        {"a particle object", "lvl.tmx", level(particle, "zovscn_particle", "sparks"), "the map \"lvl.tmx\""},
        {"an object of no class, by this archive's address", "addr.tmx",
         level("", "zovscn_particle", "kdc://tabs.kdc/sparks"), "the map \"addr.tmx\""},
        {"a template", "fx.tx",
         "<?xml version=\"1.0\"?>\n<template>\n <object type=\"ZovParticle\"><properties><property "
         "name=\"zovscn_particle\" value=\"sparks\"/></properties><point/></object>\n</template>\n",
         "the template \"fx.tx\""},
        {"a light", "light.tmx", level("type=\"ZovLight\"", "zovscn_particle", "sparks"), nullptr},
        {"a preset of that name", "preset.tmx", level(particle, "zovscn_particle_preset", "sparks"), nullptr},
        {"another archive's effect", "other.tmx", level(particle, "zovscn_particle", "kdc://other.kdc/sparks"),
         nullptr},
    };
    const auto plain = [](std::string text) {
        std::replace(text.begin(), text.end(), '|', ' ');
        const auto doubled = [](char a, char b) { return a == ' ' && b == ' '; };
        text.erase(std::unique(text.begin(), text.end(), doubled), text.end());
        return text;
    };
    for (const Case& c : cases) {
        addBlock(c.name, "ZOV_XML", c.text);
        select(tab, mainPanel(), "sparks");
        // The box is answered with its key; a box left open (a question where a refusal was due)
        // is closed, so that the test fails instead of waiting.
        std::string box, leftOpen;
        int deleted = 0;
        {
            RunningClock running;
            ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
            script.then([&box] { box = boxText(frontPanel()); }).key(c.placedBy ? SDLK_O : SDLK_N);
            script.wait(2).then([&leftOpen] { leftOpen = boxText(frontPanel()); }).quit();
            deleted = tab->deleteItem();
        }
        EXPECT_EQ(deleted, -1) << c.what;
        EXPECT_EQ(leftOpen, "") << c.what << ": a box stayed open";
        if (c.placedBy) {
            EXPECT_NE(plain(box).find("\"sparks\" cannot be deleted: it is placed by " + std::string(c.placedBy) +
                                      ", which would no longer load without it."),
                      std::string::npos)
                << c.what << "\n" << box;
        } else {
            EXPECT_EQ(plain(box), "Delete Particle Are you sure you want to delete \"sparks\" Particle?") << c.what;
        }
        EXPECT_TRUE(kit().particleMgr().exists(status->archiveId, "sparks")) << c.what;
        if (c.name == "lvl.tmx") {
            const int map = kit().sceneMgr().load(status->archiveId, "lvl.tmx", nullptr);
            EXPECT_GT(map, 0) << kit().sceneMgr().getLoadError().c_str();
            if (map > 0) {
                SceneObject* fire = kit().sceneMgr().get(map)->accessLayerObject(1)->findFirstByName("fire");
                EXPECT_TRUE(fire && fire->getParticleEmitter());
                kit().sceneMgr().close(map);
            }
        }
        deleteBlock(c.name, "ZOV_XML");
    }
}

TEST_F(EffectsTab, AReturnInOneFieldChangesOnlyTheValueOfThatField) {
    showAdvanced();
    struct Case {
        const char* what;
        bool onAdvanced;
        int field;
        std::vector<const char*> typed;  // in turn, each ended by a Return
        std::function<void(ParticleEmitter&)> change;  // the one change the user asked for
    };
    const Case cases[] = {
        {"life max", false, Id::LIFE_MAX, {"1.2"}, [](ParticleEmitter& e) { e.setLifeSpan(0.35f, 1.2f); }},
        {"speed max", false, Id::SPEED_MAX, {"90.5"}, [](ParticleEmitter& e) { e.setSpeed(26.0f, 90.5f); }},
        {"gravity x", true, Id::GRAVITY_X, {"5"}, [](ParticleEmitter& e) { e.setPhysics(5.0f, -28.0f, 0.18f); }},
        {"spin", true, Id::SPIN, {"12"}, [](ParticleEmitter& e) { e.setRotation(0.0f, 12.0f); }},
        // The scale fields are the curve's ends: the keys between them stay.
        {"scale at birth", true, Id::SCALE_START, {"2.5"},
         [](ParticleEmitter& e) { e.setScaleKeys({{0.0f, 2.5f}, {0.18f, 1.8f}, {0.62f, 1.0f}, {1.0f, 0.28f}}); }},
        {"scale at death", true, Id::SCALE_END, {"0.5"},
         [](ParticleEmitter& e) { e.setScaleKeys({{0.0f, 1.1f}, {0.18f, 1.8f}, {0.62f, 1.0f}, {1.0f, 0.5f}}); }},
        {"scale at birth typed back", true, Id::SCALE_START, {"2.5", "1.1"}, [](ParticleEmitter&) {}},
    };
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tab->newItem();
        choosePreset(PEP_FIRE);
        ParticleEmitter& model = *kit().particleMgr().get(kit().particleMgr().create("model", 10));
        ASSERT_TRUE(model.applyPreset(PEP_FIRE));
        ASSERT_TRUE(model.setSeed(effect().getSeed()));
        c.change(model);
        const Snapshot expected = snapshotOf(model);
        kit().particleMgr().close(model.getID());

        Panel* owner = c.onAdvanced ? advanced() : mainPanel();
        for (const char* typed : c.typed) typeInto(owner, c.field, typed);
        EXPECT_EQ(snapshotOf(effect()), expected);

        // What is stored is what was asked for, and the same value typed again is no change.
        const std::string name = "fx_" + std::to_string(++saved);
        saveAs(name);
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        selectListEntry(name);
        ASSERT_NE(tab->emitter(), nullptr);
        EXPECT_EQ(snapshotOf(effect()), expected);
        typeInto(owner, c.field, c.typed.back());
        EXPECT_FALSE(tab->isModified());
        EXPECT_EQ(snapshotOf(effect()), expected);
    }
}

TEST_F(EffectsTab, TypedNumbersAreReadAsWrittenAndStoredFractionsShown) {
    showAdvanced();
    clickWidget(advanced(), Id::ADD_TIMED_BURST);
    struct Case {
        bool onAdvanced;
        int field;
        const char* typed;
        const char* shown;
        std::function<float()> stored;
    };
    const auto angle = [this] {
        float base = 0, spread = 0;
        effect().getDirection(&base, &spread);
        return base;
    };
    const Case cases[] = {
        {false, Id::RATE, "2.5", "2", [this] { return effect().getEmissionRate(); }},
        {false, Id::RATE, "1e3", "1000", [this] { return effect().getEmissionRate(); }},
        {false, Id::ANGLE, "-0.5", "0", angle},
        {false, Id::ANGLE, "-4.5E1", "-45", angle},
        {true, Id::GRAVITY_X, "-0.5", "-0.5",
         [this] {
             float x = 0, y = 0, damping = 0;
             effect().getPhysics(&x, &y, &damping);
             return x;
         }},
        {false, Id::MAX, "40.7", "40", [this] { return static_cast<float>(effect().getMaxParticles()); }},
        {false, Id::LIFE_MAX, "0.9", "0.9",
         [this] {
             float low = 0, high = 0;
             effect().getLifeSpan(&low, &high);
             return high;
         }},
        {true, Id::TIMED_TIME, "1.5", "1.5", [this] { return effect().getBursts()[0].time; }},
        {true, Id::DAMPING, "0.25", "0.25",
         [this] {
             float x = 0, y = 0, damping = 0;
             effect().getPhysics(&x, &y, &damping);
             return damping;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Panel* owner = c.onAdvanced ? advanced() : mainPanel();
        typeInto(owner, c.field, c.typed);
        EXPECT_EQ(text(owner, c.field), c.shown);
        EXPECT_EQ(c.stored(), std::stof(c.shown));
    }

    // A text that is no number leaves the value as it was, and a note says so naming the field.
    for (const char* typed : {"2,5", "1e", "4-2"}) {
        SCOPED_TRACE(typed);
        typeInto(mainPanel(), Id::RATE, typed);
        EXPECT_EQ(text(mainPanel(), Id::RATE), "1000");
        EXPECT_EQ(effect().getEmissionRate(), 1000.0f);
        const std::string note = lastNote();
        EXPECT_NE(note.find(std::string("\"") + typed + "\""), std::string::npos) << note;
        EXPECT_NE(note.find("Rate keeps 1000"), std::string::npos) << note;
    }

    choosePreset(PEP_FIRE);
    EXPECT_EQ(text(mainPanel(), Id::LIFE_MIN), "0.35");
    EXPECT_EQ(text(mainPanel(), Id::LIFE_MAX), "0.95");
    EXPECT_EQ(text(advanced(), Id::DAMPING), "0.18");
}

// On a blank effect (speed 0 to 0, life 0.25 to 1) each pair typed left to right, the minimum
// above the maximum it has then, is kept as typed, whether the field is left by Return or by
// Tab; the stored effect reads back with it. Typed right to left, below the minimum, likewise.
TEST_F(EffectsTab, APairOfMinimumAndMaximumIsKeptAsTypedInEitherOrder) {
    const struct {
        const char* label;
        bool byTab;
        std::vector<std::pair<int, const char*>> typing;
        float speedMin, speedMax, lifeMin, lifeMax;
    } cases[] = {
        {"left to right, Return", false,
         {{Id::SPEED_MIN, "40"}, {Id::SPEED_MAX, "80"}, {Id::LIFE_MIN, "3"}, {Id::LIFE_MAX, "5"}}, 40, 80, 3, 5},
        {"left to right, Tab", true,
         {{Id::SPEED_MIN, "40"}, {Id::SPEED_MAX, "80"}, {Id::LIFE_MIN, "3"}, {Id::LIFE_MAX, "5"}}, 40, 80, 3, 5},
        {"right to left", false,
         {{Id::LIFE_MAX, "0.1"}, {Id::LIFE_MIN, "0.05"}, {Id::SPEED_MAX, "30"}, {Id::SPEED_MIN, "10"}}, 10, 30, 0.05f,
         0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        tab->newItem();
        for (const auto& [field, typed] : c.typing) {
            if (!c.byTab) {
                typeInto(mainPanel(), field, typed);
                continue;
            }
            clickWidget(mainPanel(), field);
            driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
            driver->typeText(typed);
            driver->runFrames(1);
            driver->pressKey(SDLK_TAB);
            deliverWidgetEvents();
        }
        for (const auto& [field, typed] : c.typing) EXPECT_EQ(text(mainPanel(), field), typed) << field;
        const std::string name = std::string("pair_") + (c.byTab ? "tab" : c.typing[0].first == Id::SPEED_MIN ? "return" : "back");
        saveAs(name);
        tab->newItem();
        const int stored = kit().particleMgr().load(status->archiveId, name.c_str());
        ASSERT_GT(stored, 0);
        float low = 0, high = 0;
        kit().particleMgr().get(stored)->getSpeed(&low, &high);
        EXPECT_FLOAT_EQ(low, c.speedMin);
        EXPECT_FLOAT_EQ(high, c.speedMax);
        kit().particleMgr().get(stored)->getLifeSpan(&low, &high);
        EXPECT_FLOAT_EQ(low, c.lifeMin);
        EXPECT_FLOAT_EQ(high, c.lifeMax);
        kit().particleMgr().close(stored);
    }
}

// Every field shows what the effect keeps: a value the emitter turns into another shows that
// one, an emptied field keeps its value as any text that is no number does, a number beyond a
// float's reach is limited, a number finer than the field's step or than a whole number is
// rounded, and the seed reads what is typed as the number fields do. A note names the field
// whenever what was typed is not what it keeps.
TEST_F(EffectsTab, FieldsShowWhatTheEffectKeepsAndANoteSaysWhenThatIsNotWhatWasTyped) {
    showAdvancedBesideTheNotes();
    // Soft particles glow; Glow opens its intensity field, which takes hundredths.
    choose(mainPanel(), Id::VISUAL, 5);
    clickWidget(mainPanel(), Id::GLOW);
    const auto glow = [this] {
        float intensity = 0;
        effect().getGlowRender(&intensity);
        return double(intensity);
    };
    const auto duration = [this] { return double(effect().getDuration()); };
    const auto lifeMax = [this] {
        float low = 0, high = 0;
        effect().getLifeSpan(&low, &high);
        return double(high);
    };
    const auto speedMax = [this] {
        float low = 0, high = 0;
        effect().getSpeed(&low, &high);
        return double(high);
    };
    const auto rate = [this] { return double(effect().getEmissionRate()); };
    const auto maxParticles = [this] { return double(effect().getMaxParticles()); };
    const auto seed = [this] { return double(effect().getSeed()); };
    struct Case {
        bool onAdvanced;
        int field;
        const char* typed;
        const char* shown;
        std::function<double()> stored;
        const char* note;  // null when the field kept what was typed
    };
    const Case cases[] = {
        {false, Id::DURATION, "2.5", "2.5", duration, nullptr},
        {false, Id::DURATION, "-0.5", "-1", duration,
         "\"-0.5\" became -1 in Duration: the value it keeps for it.|Emission duration in seconds, -1 for unlimited."},
        {false, Id::DURATION, "", "-1", duration, "An empty field is not a number."},
        {false, Id::LIFE_MAX, "7", "7", lifeMax, nullptr},
        {false, Id::LIFE_MAX, "", "7", lifeMax, "An empty field is not a number."},
        {false, Id::MAX, "", "128", maxParticles, "An empty field is not a number."},
        {false, Id::RATE, "1e39", "1000000", rate, "\"1e39\" is beyond what Rate takes."},
        {false, Id::RATE, "2.5", "2", rate,
         "\"2.5\" is finer than Rate takes.|Rate took 2; it takes "
         "whole numbers from 0 to 1000000."},
        {false, Id::RATE, "1e3", "1000", rate, nullptr},
        {false, Id::MAX, "40.7", "40", maxParticles, "\"40.7\" is finer than Max takes."},
        {false, Id::GLOW_VALUE, "0.25", "0.25", glow, nullptr},
        {false, Id::GLOW_VALUE, "0.745", "0.75", glow,
         "\"0.745\" is finer than Int takes.|Int took 0.75; it takes numbers from 0 to 1 in "
         "steps of 0.01."},
        {false, Id::SPEED_MAX, "12.5", "12.5", speedMax, nullptr},
        {false, Id::SPEED_MAX, "1e-50", "0", speedMax, nullptr},
        {true, Id::SEED, "1e3", "1000", seed, nullptr},
        {true, Id::SEED, "100.5", "100", seed, "\"100.5\" is finer than Seed takes."},
        {true, Id::SEED, "0", "1", seed, "\"0\" is beyond what Seed takes.|Seed took 1; it takes whole numbers from 1 to 4294967295."},
        {true, Id::SEED, "-5", "1", seed, "\"-5\" is beyond what"},
        {true, Id::SEED, "4294967296", "4294967295", seed, "\"4294967296\" is beyond what"},
        {true, Id::SEED, "12a", "4294967295", seed, "\"12a\" is not a number."},
        {true, Id::SEED, "", "4294967295", seed, "An empty field is not a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " \"" + c.typed + "\"");
        Panel* owner = c.onAdvanced ? advanced() : mainPanel();
        typeInto(owner, c.field, c.typed);
        EXPECT_EQ(text(owner, c.field), c.shown);
        EXPECT_EQ(c.stored(), std::stod(c.shown));
        const std::string note = lastNote();
        if (c.note) {
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        } else {
            EXPECT_EQ(note.find(std::string("\"") + c.typed + "\""), std::string::npos) << note;
        }
    }
}

TEST_F(EffectsTab, ClosingTheArchiveClosesTheFloatingPanels) {
    showAdvanced();
    clickWidget(mainPanel(), Id::APPEARANCE);
    ASSERT_TRUE(tab->isAppearanceShown());
    const std::string question = clickAnswering(menu(), EditorApp::ID_CLOSE_KDC, SDLK_Y);
    ASSERT_EQ(status->archiveId, 0) << question;
    EXPECT_EQ(advanced()->baseWidget().status(), GS_HIDDEN);
    EXPECT_EQ(appearance()->baseWidget().status(), GS_HIDDEN);
    EXPECT_FALSE(tab->isAdvancedShown());
    EXPECT_FALSE(tab->isAppearanceShown());
}

TEST_F(EffectsTab, ANameLeavingNoRoomForTheImagesBlockIsRefusedWithTheLimit) {
    addImage("small", 16, 16);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    choose(mainPanel(), Id::VISUAL, 3);  // Image: the first image
    const struct {
        size_t length;
        bool saved;
    } cases[] = {{60, false}, {63, false}, {59, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string name(c.length, 'e');
        typeInto(mainPanel(), CtrlBase::ID_NAME_FIELD, name);
        clickWidget(mainPanel(), CtrlBase::ID_SAVE);
        const std::string note = lastNote();
        runFrames(100);
        EXPECT_EQ(kit().particleMgr().exists(status->archiveId, name.c_str()), c.saved);
        if (!c.saved) {
            EXPECT_NE(note.find("at most 59 characters"), std::string::npos) << note;
        }
    }
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    const int loaded = kit().particleMgr().load(status->archiveId, std::string(59, 'e').c_str());
    ASSERT_GT(loaded, 0);
    eParticleVisual visual = PV_PIXEL;
    kit().particleMgr().get(loaded)->getVisual(&visual, nullptr, nullptr);
    EXPECT_EQ(visual, PV_IMAGE);
    kit().particleMgr().close(loaded);
}

// The Images tab leaves the effect's image out, so it cannot be opened there and deleted alone.
TEST_F(EffectsTab, AnEffectsImageCannotBeDeletedAloneFromTheImagesTab) {
    addImage("small", 16, 16);
    addImage("unused", 16, 16);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    choose(mainPanel(), Id::VISUAL, 3);
    saveAs("flame");
    ASSERT_TRUE(kit().imageMgr().exists(status->archiveId, "flame_im0"));
    clickTab(CtrlImages::TAB_ID);
    app->updateFrame();
    CtrlImages* images = TabTest::tab<CtrlImages>(CtrlImages::TAB_ID);
    ASSERT_NE(images, nullptr);
    Panel* imagesPanel = panelNamed("Images");
    ASSERT_NE(imagesPanel, nullptr);

    EXPECT_EQ(listed(imagesPanel), (std::vector<std::string>{"small", "unused"}));

    // An image no effect stands on is asked about and deleted as before.
    select(images, imagesPanel, "unused");
    const std::string box = clickAnswering(imagesPanel, CtrlBase::ID_DELETE, SDLK_Y);
    EXPECT_NE(box.find("Are you sure"), std::string::npos) << box;
    EXPECT_FALSE(kit().imageMgr().exists(status->archiveId, "unused"));

    clickTab(CtrlEffects::TAB_ID);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    const int loaded = kit().particleMgr().load(status->archiveId, "flame");
    EXPECT_GT(loaded, 0) << "the effect still loads";
    if (loaded > 0) kit().particleMgr().close(loaded);
}

// The loaded effect holds its stored picture open; saving it again, unchanged or with another
// picture, still says it was saved and keeps one companion, and Delete leaves none behind.
TEST_F(EffectsTab, ResavingALoadedEffectKeepsOneCompanionAndDeleteLeavesNone) {
    addImage("small", 16, 16);
    addImage("other", 8, 8);
    addSprite("walker", 4);
    addSprite("runner", 2);
    const struct {
        const char* effect;
        int visualEntry, pictureCombo;
        size_t blocks;  // a sprite's companion has its sheet beside it
    } cases[] = {{"imgfx", 3, Id::IMAGE, 1}, {"sprfx", 4, Id::SPRITE, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        choose(mainPanel(), Id::VISUAL, c.visualEntry);  // the first picture
        saveAs(c.effect);
        ASSERT_EQ(companionsOf(c.effect).size(), c.blocks);
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        selectListEntry(c.effect);
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(changed ? "another picture" : "unchanged");
            if (changed) choose(mainPanel(), c.pictureCombo, 3);  // the second picture
            clickWidget(mainPanel(), CtrlBase::ID_SAVE);
            EXPECT_EQ(lastNote(), "Particle: save to KDC|Particle saved.");
            runFrames(100);
            EXPECT_FALSE(tab->isModified());
            const std::vector<std::string> kept = companionsOf(c.effect);
            EXPECT_EQ(kept.size(), c.blocks) << (kept.empty() ? "" : kept.front() + ", " + kept.back());
        }
        // The stored effect loads with the second picture.
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        selectListEntry(c.effect);
        eParticleVisual visual = PV_PIXEL;
        int picture = 0;
        effect().getVisual(&visual, &picture, nullptr);
        const int width = visual == PV_IMAGE ? kit().imageMgr().get(picture)->getWidth()
                                             : kit().imageMgr().get(kit().spriteMgr().get(picture)->getImage())->getWidth();
        EXPECT_EQ(width, visual == PV_IMAGE ? 8 : 32);
        EXPECT_EQ(answeringBox(SDLK_Y, [this] { return tab->deleteItem(); }), 0);
        EXPECT_TRUE(companionsOf(c.effect).empty());
    }
}

// An item stored while it showed an effect's picture keeps that picture: saving the effect again
// and deleting it leave the block the item names, and the item still shows it, while the tab
// holds the effect's picture open too. The items are those the kit reads pictures into by name:
// a panel's skins, a map's image layer, a tile set inside a map, and a tile set document naming
// its sheet by address.
TEST_F(EffectsTab, APictureAStoredItemShowsOutlivesTheEffectsSaveAndDelete) {
    addImage("spark", 16, 16);
    // The stored panel's Play button shows the picture in every state.
    const auto storePanel = [this](const std::string& picture) {
        const int hud = kit().guiMgr().create("Hud", GUIMgr::KIND_PANEL);
        ASSERT_GT(hud, 0);
        WidgetButton* play = kit().guiMgr().getPanel(hud)->createButton("Play", 1);
        for (int state = 0; state < 5; ++state)
            ASSERT_EQ(play->setBackgroundImage(status->archiveId, picture.c_str(), state), 0) << state;
        ASSERT_EQ(kit().guiMgr().getPanel(hud)->save(status->archiveId), 0);
        kit().guiMgr().close(hud);
    };
    const auto panelShows = [this] {
        const int id = kit().guiMgr().load(status->archiveId, "Hud");
        if (id <= 0) return false;
        bool shown = true;
        for (int state = 0; state < 5; ++state)
            shown = shown && kit().guiMgr().getPanel(id)->getButton(1)->getBackgroundImage(state) > 0;
        kit().guiMgr().close(id);
        return shown;
    };
    const auto isSpark = [this](int imageId) {
        const Image* image = imageId > 0 ? kit().imageMgr().get(imageId) : nullptr;
        Uint8 r = 0, g = 0, b = 0, a = 0;
        return image && image->getSurface() && SDL_ReadSurfacePixel(image->getSurface(), 1, 1, &r, &g, &b, &a) &&
               r == 0xFF && g == 0x80 && b == 0;
    };
    // The stored map `level` loads and draws the picture through its image layer 1, or through
    // its tile 1.
    const auto mapShows = [this, isSpark](const std::string& level, bool layer) {
        const int id = kit().sceneMgr().load(status->archiveId, level.c_str(), nullptr);
        Scene* scene = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        if (!scene) return false;
        const Tile* tile = layer ? nullptr : kit().tileMgr().get(scene->getTileResourceID(1));
        const int picture =
            layer ? (scene->accessLayerImage(1) ? scene->accessLayerImage(1)->getImageID() : 0) : tile ? tile->getImage() : 0;
        const bool shown = isSpark(picture);
        kit().sceneMgr().close(id);
        return shown;
    };
    const auto storeDocument = [this](const std::string& name, const std::string& text) {
        addBlock(name, "ZOV_XML", "<?xml version=\"1.0\"?>\n" + text);
    };
    const std::string tiles = "<layer id=\"2\" name=\"g\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,2,3,4</data>"
                              "</layer>";
    const auto map = [](const std::string& body) {
        return "<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"8\" "
               "tileheight=\"8\">" + body + "</map>";
    };
    const auto sheet = [](const std::string& source) {
        return "<image source=\"" + source + "\" width=\"16\" height=\"16\"/>";
    };
    const auto tileSet = [](const std::string& attributes, const std::string& image) {
        return "<tileset" + attributes + " name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">" +
               image + "</tileset>";
    };
    const struct {
        const char* effect;
        std::function<void(const std::string&)> store;
        std::function<bool()> shows;
    } cases[] = {
        {"fxp", storePanel, panelShows},
        {"fxl",
         [&](const std::string& picture) {
             storeDocument("sky.tmx", map("<imagelayer id=\"1\" name=\"sky\">" + sheet(picture) + "</imagelayer>"));
         },
         [&] { return mapShows("sky.tmx", true); }},
        {"fxt",
         [&](const std::string& picture) {
             storeDocument("ground.tmx", map(tileSet(" firstgid=\"1\"", sheet(picture)) + tiles));
         },
         [&] { return mapShows("ground.tmx", false); }},
        {"fxd",
         [&](const std::string& picture) {
             storeDocument("set.tsx", tileSet("", sheet("kdc://tabs.kdc/" + picture)));
             storeDocument("hall.tmx", map("<tileset firstgid=\"1\" source=\"set.tsx\"/>" + tiles));
         },
         [&] { return mapShows("hall.tmx", false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        const std::string picture = std::string(c.effect) + "_im0";
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        choose(mainPanel(), Id::VISUAL, 3);
        saveAs(c.effect);
        ASSERT_TRUE(kit().imageMgr().exists(status->archiveId, picture.c_str()));
        c.store(picture);
        ASSERT_TRUE(c.shows());

        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        selectListEntry(c.effect);
        typeInto(mainPanel(), Id::RATE, "55");
        clickWidget(mainPanel(), CtrlBase::ID_SAVE);
        EXPECT_EQ(lastNote(), "Particle: save to KDC|Particle saved.");
        runFrames(100);
        EXPECT_TRUE(kit().imageMgr().exists(status->archiveId, picture.c_str()));
        EXPECT_TRUE(c.shows()) << "while the tab holds the effect's picture open";

        EXPECT_EQ(answeringBox(SDLK_Y, [this] { return tab->deleteItem(); }), 0);
        Archive::Block record = descriptor(c.effect, "ZOV_PARTICLE");
        EXPECT_LT(archive().blockSearch(record), 0);
        EXPECT_TRUE(kit().imageMgr().exists(status->archiveId, picture.c_str()));
        EXPECT_TRUE(c.shows());
    }
}

TEST_F(EffectsTab, SavingUnderAnotherStoredEffectsNameAsksFirst) {
    choosePreset(PEP_SMOKE);
    saveAs("smoke");
    const auto storedPreset = [this] {
        const int loaded = kit().particleMgr().load(status->archiveId, "smoke");
        if (loaded <= 0) return loaded;
        const int preset = kit().particleMgr().get(loaded)->getPreset();
        kit().particleMgr().close(loaded);
        return preset;
    };
    const struct {
        SDL_Keycode answer;
        int stored;
    } cases[] = {{SDLK_N, PEP_SMOKE}, {SDLK_Y, PEP_FIRE}};
    for (const auto& c : cases) {
        clickWidget(mainPanel(), CtrlBase::ID_NEW);
        choosePreset(PEP_FIRE);
        typeInto(mainPanel(), CtrlBase::ID_NAME_FIELD, "smoke");
        const std::string question = clickAnswering(mainPanel(), CtrlBase::ID_SAVE, c.answer);
        runFrames(100);
        EXPECT_NE(question.find("\"smoke\""), std::string::npos) << question;
        // After No the refused effect is still unsaved: New asks before it drops it.
        clickAnswering(mainPanel(), CtrlBase::ID_NEW, SDLK_Y);
        EXPECT_EQ(storedPreset(), c.stored);
    }

    // The open effect saved again under its own name asks nothing.
    selectListEntry("smoke");
    EXPECT_EQ(clickAnswering(mainPanel(), CtrlBase::ID_SAVE, SDLK_N), "");
    runFrames(100);
}

// Return keeps Rate's keyboard; a quick click into the empty name field (press and release
// read in one frame, as on a busy machine) moves it there, and Rate's loss of it follows in
// the queue. What is typed next is all in the name field, and Save stores the effect under it.
TEST_F(EffectsTab, EveryCharacterTypedAfterAQuickClickFromAnotherFieldIsTaken) {
    typeInto(mainPanel(), Id::RATE, "25");
    Widget* name = mainPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD);
    const SDL_FPoint at = centreOf(mainPanel(), name);
    driver->moveMouse(at.x, at.y);
    driver->press(at.x, at.y);
    driver->release(at.x, at.y);
    runFrames(1);
    driver->typeText("spark");
    runFrames(1);
    // The program's loop lets typed text enable Save.
    app->updateControls();
    ASSERT_EQ(text(mainPanel(), CtrlBase::ID_NAME_FIELD), "spark");

    clickWidget(mainPanel(), CtrlBase::ID_SAVE);
    runFrames(100);
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    const int loaded = kit().particleMgr().load(status->archiveId, "spark");
    ASSERT_GT(loaded, 0) << "nothing stored under the typed name";
    EXPECT_EQ(kit().particleMgr().get(loaded)->getEmissionRate(), 25.0f);
    kit().particleMgr().close(loaded);
}

// A spread typed and not yet committed is what the tab holds: the quit question names the
// tab, No leaves it in the field, and Save stores it.
TEST_F(EffectsTab, AValueStillBeingTypedCountsForTheQuitQuestionAndIsSaved) {
    typeInto(mainPanel(), Id::SPREAD, "90");
    saveAs("spray");
    ASSERT_FALSE(tab->isModified());

    clickWidget(mainPanel(), Id::SPREAD);
    driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
    driver->typeText("45");
    runFrames(1);
    std::string question;
    EXPECT_EQ(answering(SDLK_N, question, [this] { return app->onQuit(); }), 0);
    EXPECT_NE(question.find("the Effects tab (\"spray\")"), std::string::npos) << question;
    EXPECT_EQ(text(mainPanel(), Id::SPREAD), "45");

    clickWidget(mainPanel(), CtrlBase::ID_SAVE);
    runFrames(100);
    EXPECT_FALSE(tab->isModified());
    clickWidget(mainPanel(), CtrlBase::ID_NEW);
    const int loaded = kit().particleMgr().load(status->archiveId, "spray");
    ASSERT_GT(loaded, 0);
    float angle = 0, spread = 0;
    kit().particleMgr().get(loaded)->getDirection(&angle, &spread);
    EXPECT_EQ(spread, 45.0f);
    kit().particleMgr().close(loaded);
}

}  // namespace
