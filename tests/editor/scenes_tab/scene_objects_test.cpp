// The Scenes tab's object editor and its layer and object commands as a user meets them: the
// dialog's layout for each kind of object, the defaults of a new light or particle effect and
// where its effect comes from, the properties an edit writes and reads back from the map's
// text, refusals that change nothing, and removing layers and objects.
#include <Kestrova/Particle.h>
#include <Kestrova/WidgetSlider.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include "../text_fit_faults.h"
#include "scene_objects_fixture.h"
#include "tabs/ctrl_images.h"

namespace {

using namespace Kestrova;
namespace Id = SceneObjectEditId;

std::string mixedObjects() {
    return "  <object id=\"1\" name=\"lamp\" type=\"ZovLight\" x=\"100\" y=\"60\"/>\n"
           "  <object id=\"2\" type=\"ZovParticle\" x=\"50\" y=\"50\">\n"
           "   <properties><property name=\"zovscn_particle_preset\" value=\"FIRE\"/></properties>\n"
           "  </object>\n"
           "  <object id=\"3\" type=\"ZovPortal\" x=\"40\" y=\"40\" width=\"8\" height=\"8\"/>\n"
           "  <object id=\"4\" name=\"wall\" type=\"ZovOccluder\" x=\"20\" y=\"20\" width=\"8\" height=\"8\"/>\n"
           "  <object id=\"5\" name=\"crate\" type=\"Door\" x=\"60\" y=\"40\" width=\"8\" height=\"8\">\n"
           "   <properties><property name=\"zovscn_occludes_light\" type=\"bool\" value=\"true\"/>\n"
           "    <property name=\"zovscn_shape_color\" value=\"#123456\"/></properties>\n"
           "  </object>\n"
           "  <object id=\"6\" name=\"odd\" type=\"zovlight\" x=\"70\" y=\"40\" width=\"8\" height=\"8\"/>\n";
}

TEST_F(SceneObjectsTest, TheDialogShowsTheGroupsAndHeightOfEachKindOfObject) {
    openMap(mixedObjects());
    struct Case {
        const char* entry;
        const char* title;
        int height;
        bool roles, light, particle, zEnabled;
        const char* name;
    };
    const Case cases[] = {
        {"lamp", "Edit light", Id::HEIGHT_LIGHT, false, true, false, false, "lamp"},
        {"FIRE", "Edit particle effect", Id::HEIGHT_PARTICLE, false, false, true, true, "FIRE"},
        {"#3", "Edit portal", Id::HEIGHT_OTHER, true, false, false, true, "#3"},
        {"wall", "Edit occluder", Id::HEIGHT_OTHER, true, false, false, true, "wall"},
        {"crate", "Edit object", Id::HEIGHT_OTHER, true, false, false, true, "crate"},
        // A class differing from a light's only in letter case is a plain object.
        {"odd", "Edit object", Id::HEIGHT_OTHER, true, false, false, true, "odd"},
    };
    for (const Case& c : cases) {
        selectContent(c.entry);
        pressTab(CtrlScenes::ID_EDIT_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen()) << c.entry;
        EXPECT_EQ(text(Id::TITLE), c.title) << c.entry;
        EXPECT_EQ(dialog()->baseWidget().getHeight(), c.height) << c.entry;
        EXPECT_EQ(text(Id::NAME), c.name) << c.entry;
        EXPECT_EQ(text(Id::LAYER), "things") << c.entry;
        EXPECT_EQ(text(Id::UPDATE), "Update") << c.entry;
        EXPECT_TRUE(shown(Id::INFO_FRAME) && shown(Id::X) && shown(Id::COLOR)) << c.entry;
        EXPECT_FALSE(shown(Id::SOURCE_FRAME) || shown(Id::SOURCE_BROWSE) || shown(Id::ADD_NAME)) << c.entry;
        EXPECT_EQ(shown(Id::BLOCKS) && shown(Id::MOVEMENT), c.roles) << c.entry;
        EXPECT_EQ(shown(Id::LIGHT_FRAME) && shown(Id::SECONDARY_SWATCH), c.light) << c.entry;
        EXPECT_EQ(shown(Id::BEHAVIOR_FRAME) && shown(Id::COLLISION_OBJECT), c.particle) << c.entry;
        EXPECT_EQ(enabled(dialog(), Id::Z), c.zEnabled) << c.entry;
        EXPECT_EQ(field<Widget>(Id::INFO_FRAME)->getY(), 38) << c.entry;
        EXPECT_EQ(field<Widget>(Id::UPDATE)->getY(), c.height - 11 - 21) << c.entry;
        if (c.light) {
            // The lowest rows sit where they belong, not pushed inside a shorter dialog.
            EXPECT_EQ(field<Widget>(Id::ANIMATION_FRAME)->getY(), 276);
            EXPECT_EQ(field<Widget>(Id::SECONDARY)->getY(), 392);
        }
    }
    // Only a portal's roles are all open; a plain object shows its light role unchecked and shut.
    selectContent("#3");
    EXPECT_TRUE(enabled(dialog(), Id::PORTAL_CLOSED) && enabled(dialog(), Id::OCCLUDES));
    EXPECT_TRUE(field<WidgetCheckBox>(Id::PORTAL_CLOSED)->isChecked());
    EXPECT_EQ(text(Id::COLOR), "#E040FBFF");
    selectContent("crate");
    EXPECT_FALSE(enabled(dialog(), Id::PORTAL_CLOSED) || enabled(dialog(), Id::OCCLUDES) ||
                 enabled(dialog(), Id::MOVEMENT));
    EXPECT_FALSE(field<WidgetCheckBox>(Id::OCCLUDES)->isChecked());
    // A stored colour of six digits is shown as it stands, on a grey swatch.
    EXPECT_EQ(text(Id::COLOR), "#123456");
    uint8_t r = 0, g = 0, b = 0;
    field<Widget>(Id::COLOR_SWATCH)->getBackgroundColor(&r, &g, &b, WS_NORMAL);
    EXPECT_EQ(r, 128);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 128);

    // Adding an effect puts the source rows on top and moves the groups under them.
    filterContents(CtrlScenes::KIND_EFFECTS);
    pressTab(CtrlScenes::ID_ADD_CONTENT);
    EXPECT_EQ(text(Id::TITLE), "Add particle effect");
    EXPECT_EQ(dialog()->baseWidget().getHeight(), Id::HEIGHT_PARTICLE_ADDING);
    EXPECT_EQ(field<Widget>(Id::INFO_FRAME)->getY(), 195);
    EXPECT_EQ(field<Widget>(Id::COLLISION_OBJECT)->getY(), 471);
    EXPECT_EQ(field<Widget>(Id::SOURCE_EXTERNAL)->getY(), 133);
    EXPECT_EQ(text(Id::UPDATE), "Add");
    EXPECT_TRUE(shown(Id::SOURCE_FRAME) && shown(Id::SOURCE_BROWSE) && shown(Id::ADD_NAME));
    EXPECT_FALSE(shown(Id::NAME));
    // Editing an object from there leaves the add.
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    EXPECT_EQ(tab()->getAddLayerId(), 0);
    EXPECT_FALSE(shown(Id::SOURCE_FRAME));
    EXPECT_EQ(text(Id::UPDATE), "Update");
    pressDialog(Id::CLOSE);
    EXPECT_FALSE(tab()->isObjectEditorOpen());
    EXPECT_EQ(dialog()->baseWidget().status(), GS_HIDDEN);
}

// Each layout of the dialog fits its texts, measured as every fixed layout of the editor is:
// the sections that share places are measured only as the layout shows them.
TEST_F(SceneObjectsTest, EveryLayoutOfTheDialogFitsItsTexts) {
    openMap(mixedObjects());
    std::set<std::string> faults;
    const auto measure = [&](const std::string& layout) {
        for (const std::string& fault : TextFitFaults::faultsOf(*dialog(), driver->screen().getHeight()))
            faults.insert(layout + ": " + fault);
        // A caption and the bare text of its value after it on its row read as two: a space's
        // width lies between them beyond the spacing the caption's measured width ends with. (A
        // field's own face keeps its text apart.)
        vector<Panel::WidgetInfo> infos;
        dialog()->getWidgetInfoList(infos);
        for (const Panel::WidgetInfo& info : infos) {
            WidgetLabel* caption = dialog()->getLabel(info.id);
            Kestrova::string said;
            if (!caption || caption->status() == GS_HIDDEN || !caption->getText(said) || said.empty() ||
                said.back() != ':')
                continue;
            const SDL_Rect at = TextFitFaults::rectOf(*caption);
            const int room = TextFitFaults::textWidth(*caption, " ") + TextFitFaults::SPACING;
            for (const Panel::WidgetInfo& other : infos) {
                Widget* value = dialog()->getWidgetByID(other.id);
                if (!value || value == caption || value->status() == GS_HIDDEN || other.type != WT_LABEL) continue;
                const SDL_Rect box = TextFitFaults::rectOf(*value);
                const int rowsShared = std::min(at.y + at.h, box.y + box.h) - std::max(at.y, box.y);
                if (rowsShared <= TextFitFaults::SPACING || box.x < at.x) continue;
                const int gap = box.x - (at.x + at.w);
                if (gap < room)
                    faults.insert(layout + ": \"" + said.c_str() + "\" has " + std::to_string(gap) + " of the " +
                                  std::to_string(room) + " pixels before " + other.name.c_str());
            }
        }
    };
    for (const char* entry : {"lamp", "FIRE", "#3"}) {
        selectContent(entry);
        pressTab(CtrlScenes::ID_EDIT_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen()) << entry;
        measure(entry);
    }
    for (const auto& [kind, layout] : {std::pair{CtrlScenes::KIND_EFFECTS, "adding an effect"},
                                       std::pair{CtrlScenes::KIND_LIGHTS, "adding a light"}}) {
        filterContents(kind);
        pressTab(CtrlScenes::ID_ADD_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen()) << layout;
        measure(layout);
    }
    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
}

TEST_F(SceneObjectsTest, ANewLightStartsFromItsDefaultsAndIsNamedAfterTheLightsThatExist) {
    openMap(mixedObjects());
    filterContents(CtrlScenes::KIND_LIGHTS);
    pressTab(CtrlScenes::ID_ADD_CONTENT);
    ASSERT_TRUE(tab()->isObjectEditorOpen());
    EXPECT_EQ(tab()->getAddLayerId(), 2);
    EXPECT_EQ(text(Id::TITLE), "Add light");
    EXPECT_EQ(text(Id::ADD_NAME), "Light 2");
    EXPECT_EQ(text(Id::LAYER), "things");
    EXPECT_EQ(text(Id::COLOR), "#FFD740FF");
    EXPECT_EQ(text(Id::LIGHT_COLOR), "#FFFFFFFF");
    EXPECT_EQ(text(Id::SECONDARY), "#00000000");
    EXPECT_EQ(number(Id::RANGE), 256);
    EXPECT_EQ(number(Id::INTENSITY), 1);
    EXPECT_EQ(number(Id::ANGLE), 360);
    EXPECT_EQ(number(Id::RATE), 1);
    EXPECT_FLOAT_EQ(number(Id::AMOUNT), 0.25f);
    EXPECT_TRUE(field<WidgetCheckBox>(Id::SHADOWS)->isChecked() && field<WidgetCheckBox>(Id::VISIBLE)->isChecked());
    EXPECT_TRUE(enabled(dialog(), Id::UPDATE));
    EXPECT_FALSE(enabled(dialog(), Id::RATE) || enabled(dialog(), Id::SECONDARY));
    // The centre of the viewport, in the layer's world.
    SDL_Rect viewport{};
    ASSERT_TRUE(scene()->getViewport(&viewport));
    float wx = 0, wy = 0;
    ASSERT_TRUE(scene()->screenToWorld(viewport.x + viewport.w / 2, viewport.y + viewport.h / 2, &wx, &wy, 2));
    EXPECT_FLOAT_EQ(number(Id::X), wx);
    EXPECT_FLOAT_EQ(number(Id::Y), wy);

    chooseRow(Id::MODE, 3);
    EXPECT_TRUE(enabled(dialog(), Id::RATE) && enabled(dialog(), Id::SECONDARY) && enabled(dialog(), Id::RADIUS_LABEL));
    chooseRow(Id::MODE, 1);
    EXPECT_FALSE(enabled(dialog(), Id::RATE));
    chooseRow(Id::MODE, 2);

    setText(Id::LIGHT_COLOR, "ff8000c0");
    setText(Id::SECONDARY, "#10203040");
    setNumber(Id::DIRECTION, 45);
    setNumber(Id::RANGE, 96.5f);
    pressDialog(Id::UPDATE);
    const std::string xml = objectXml("Light 2");
    ASSERT_FALSE(xml.empty()) << tab()->getSceneText();
    EXPECT_NE(xml.find("type=\"ZovLight\""), std::string::npos);
    EXPECT_NE(xml.find("rotation=\"45\""), std::string::npos) << xml;
    struct Expected {
        const char* property;
        const char* typeAndValue;
    };
    for (const Expected& e : {Expected{"zovscn_light_color", "color|#C0FF8000"},
                              Expected{"zovscn_light_secondary_color", "color|#40102030"},
                              Expected{"zovscn_shape_color", "color|#FFFFD740"},
                              Expected{"zovscn_light_range_px", "float|96.5"},
                              Expected{"zovscn_light_intensity", "float|1"},
                              Expected{"zovscn_light_animation", "|pulse"},
                              Expected{"zovscn_light_animation_amount", "float|0.25"},
                              Expected{"zovscn_light_shadows", "bool|true"},
                              Expected{"zovscn_z", "<none>"}})
        EXPECT_EQ(property(xml, e.property), e.typeAndValue) << e.property;
    EXPECT_TRUE(tab()->isModified());
    EXPECT_TRUE(tab()->isSceneChanged());
    // The dialog stays in its add mode, named for the next light.
    EXPECT_TRUE(tab()->isObjectEditorOpen());
    EXPECT_EQ(text(Id::ADD_NAME), "Light 3");
    EXPECT_EQ(text(Id::LIGHT_COLOR), "ff8000c0");
}

TEST_F(SceneObjectsTest, ANewParticleEffectTakesItsNameAndSourceFromTheChosenEntry) {
    openMap(mixedObjects());
    filterContents(CtrlScenes::KIND_EFFECTS);
    pressTab(CtrlScenes::ID_ADD_CONTENT);
    ASSERT_TRUE(tab()->isObjectEditorOpen());
    const std::vector<std::string> presets = rows(Id::SOURCE_PRESETS);
    ASSERT_GE(presets.size(), 2u);
    EXPECT_EQ(presets.front(), "CLOUD") << "the blank preset is not offered";
    EXPECT_EQ(tab()->getParticleSource(), 1);
    EXPECT_EQ(text(Id::ADD_NAME), "CLOUD");
    EXPECT_EQ(text(Id::COLOR), "#00E5FFFF");
    EXPECT_TRUE(field<WidgetCheckBox>(Id::AUTOPLAY)->isChecked() && field<WidgetCheckBox>(Id::FOLLOW)->isChecked());
    EXPECT_EQ(rows(Id::TILE), (std::vector<std::string>{"None", "Ground"}));
    EXPECT_EQ(rows(Id::COLLISION_OBJECT), (std::vector<std::string>{"None", "things"}));
    EXPECT_EQ(field<WidgetComboBox>(Id::TILE)->getSelectedIndex(), 1);

    // The slider beside a source list scrolls it; the wheel's scrolling of the list moves it.
    WidgetSlider* slider = field<WidgetSlider>(Id::SOURCE_PRESETS_SCROLL);
    WidgetList* list = field<WidgetList>(Id::SOURCE_PRESETS);
    int low = -1, high = -1, visible = 0, first = -1;
    slider->getRange(&low, &high);
    list->getVisibleItems(&visible);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, int(presets.size()) - visible);
    const SDL_FPoint track = centreOf(dialog(), slider);
    click(track.x, track.y + 18);
    ASSERT_GT(slider->getValue(), 0);
    ASSERT_TRUE(list->getScroll(&first));
    EXPECT_EQ(first, slider->getValue());
    list->setScroll(2, nullptr);
    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    app->handleEvent(wheel);
    EXPECT_EQ(slider->getValue(), first + 2);

    // The name follows the chosen preset until the user types one.
    chooseRow(Id::SOURCE_PRESETS, 2);
    EXPECT_EQ(text(Id::ADD_NAME), presets[1]);
    chooseRow(Id::SOURCE_PRESETS, 0);
    EXPECT_FALSE(enabled(dialog(), Id::UPDATE));
    EXPECT_EQ(tab()->getParticleSource(), 0);
    chooseRow(Id::SOURCE_PRESETS, 6);
    EXPECT_TRUE(enabled(dialog(), Id::UPDATE));
    EXPECT_EQ(text(Id::ADD_NAME), "FIRE");
    setText(Id::ADD_NAME, "torch");
    chooseRow(Id::SOURCE_PRESETS, 1);
    EXPECT_EQ(text(Id::ADD_NAME), "torch");
    chooseRow(Id::TILE, 2);
    setNumber(Id::OFFSET_X, 2.5f);
    setNumber(Id::OFFSCREEN, 7.9f);
    pressDialog(Id::UPDATE);
    const std::string xml = objectXml("torch");
    ASSERT_FALSE(xml.empty()) << tab()->getSceneText();
    for (const auto& [name, expected] : {std::pair{"zovscn_particle_preset", "|CLOUD"},
                                         std::pair{"zovscn_particle", "<none>"},
                                         std::pair{"zovscn_particle_collision_tile_layer", "|Ground"},
                                         std::pair{"zovscn_particle_offset_x", "float|2.5"},
                                         std::pair{"zovscn_particle_offscreen_update_rate", "int|7"},
                                         std::pair{"zovscn_particle_autoplay", "bool|true"},
                                         std::pair{"zovscn_z", "int|0"}})
        EXPECT_EQ(property(xml, name), expected) << name;
    // Ready for the next one: the name comes from the chosen entry again.
    EXPECT_EQ(text(Id::ADD_NAME), "CLOUD");

    // A light add right after shows its button enabled again.
    chooseRow(Id::SOURCE_PRESETS, 0);
    filterContents(CtrlScenes::KIND_LIGHTS);
    pressTab(CtrlScenes::ID_ADD_CONTENT);
    EXPECT_TRUE(enabled(dialog(), Id::UPDATE));
}

// Archives of particle effects beside the open one, through the file dialog.
TEST_F(SceneObjectsTest, EffectsOfAnExternalArchiveAreReferencedRelativeToTheOpenOne) {
    openMap(mixedObjects());
    const std::filesystem::path home = std::filesystem::path(archivePath).parent_path();
    const std::string stem = std::filesystem::path(archivePath).stem().string();
    const std::filesystem::path sibling = home / (stem + "_fx");
    std::filesystem::create_directories(sibling);
    const std::string effects = (sibling / "effects.kdc").string();
    const std::string empty = (home / (stem + "_empty.kdc")).string();
    const std::string beside = (home / (stem + "_beside.kdc")).string();
    for (const std::string& path : {effects, empty, beside}) {
        std::filesystem::remove(path);
        const int id = kit().archiveMgr().create(path.c_str());
        ASSERT_GT(id, 0) << path;
        if (path != empty) {
            const int emitter = kit().particleMgr().create("smoke");
            ASSERT_GT(emitter, 0);
            ASSERT_TRUE(kit().particleMgr().get(emitter)->applyPreset(PEP_SMOKE));
            ASSERT_EQ(kit().particleMgr().get(emitter)->save(id, "Smoke"), 0);
            kit().particleMgr().close(emitter);
        }
        kit().archiveMgr().close(id);
    }

    // Effects encrypted with their index, and effects beside blocks stored encrypted under a plain
    // index ("Set key"), each under a key; and a file that is no archive.
    const std::string sealed = (sibling / "sealed.kdc").string(), stored = (sibling / "stored.kdc").string();
    const std::string notes = (sibling / "notes.kdc").string();
    for (const std::string& path : {sealed, stored}) {
        const int id = kit().archiveMgr().create(path.c_str());
        ASSERT_GT(id, 0) << path;
        Archive& archive = *kit().archiveMgr().get(id);
        const std::string key = path == sealed ? "pw" : "another key";
        ASSERT_EQ(archive.setKey(reinterpret_cast<const uint8_t*>(key.data()), unsigned(key.size())), 0);
        const int emitter = kit().particleMgr().create("smoke");
        ASSERT_TRUE(kit().particleMgr().get(emitter)->applyPreset(PEP_SMOKE));
        ASSERT_EQ(kit().particleMgr().get(emitter)->save(id, "Smoke"), 0);
        kit().particleMgr().close(emitter);
        if (path == sealed) {
            ASSERT_EQ(archive.encrypt(), 0);
        } else {
            Archive::Block block;
            block.store = ABS_ENCRYPTED;
            std::snprintf(block.name, sizeof block.name, "notes.txt");
            std::snprintf(block.type, sizeof block.type, "ZOV_FILE");
            std::string secret = "kept secret";
            block.data = reinterpret_cast<uint8_t*>(secret.data());
            block.size = secret.size();
            ASSERT_GE(archive.blockAdd(block), 0);
        }
        kit().archiveMgr().close(id);
    }
    std::ofstream(notes) << "not an archive\n";

    filterContents(CtrlScenes::KIND_EFFECTS);
    pressTab(CtrlScenes::ID_ADD_CONTENT);
    struct Case {
        std::string path;
        std::string box;
        std::vector<std::string> rows;
        int source;
        std::string caption;
    };
    const std::string refused = "Add particle effect|The external KDC could not be opened.|";
    const std::string encrypted = refused + "It is encrypted, and a map loads an effect of an external KDC without a "
                                            "key, whatever key this KDC has.";
    const Case cases[] = {
        {effects, "", {"Smoke"}, 3, "effects.kdc"},
        // A file that cannot be opened keeps what the last one gave, and the box says why.
        {effects + ".missing", refused + "It does not exist, or it cannot be read.", {"Smoke"}, 3, "effects.kdc"},
        {sealed, encrypted, {"Smoke"}, 3, "effects.kdc"},
        {stored, encrypted, {"Smoke"}, 3, "effects.kdc"},
        {notes, refused + "It is not a KDC file, or its header is damaged.", {"Smoke"}, 3, "effects.kdc"},
        {empty, "Add particle effect|The external KDC contains no particle effects.", {}, 0,
         stem + "_empty.kdc"},
    };
    for (const Case& c : cases) {
        dialogAnswer() = c.path;
        std::string box;
        pressDialog(Id::SOURCE_BROWSE, c.box.empty() ? SDLK_UNKNOWN : SDLK_O, &box);
        EXPECT_EQ(box, c.box) << c.path;
        EXPECT_EQ(rows(Id::SOURCE_EXTERNAL), c.rows) << c.path;
        EXPECT_EQ(tab()->getParticleSource(), c.source) << c.path;
        EXPECT_EQ(text(Id::SOURCE_EXTERNAL_LABEL), c.caption) << c.path;
        EXPECT_EQ(enabled(dialog(), Id::UPDATE), c.source != 0) << c.path;
    }

    struct Added {
        std::string archive;
        std::string reference;
    };
    for (const Added& a : {Added{effects, "kdc://" + stem + "_fx/effects.kdc/Smoke"},
                           Added{beside, "kdc://" + stem + "_beside.kdc/Smoke"}}) {
        dialogAnswer() = a.archive;
        pressDialog(Id::SOURCE_BROWSE);
        EXPECT_EQ(text(Id::ADD_NAME), "Smoke");
        setText(Id::ADD_NAME, "");
        const int before = int(rows(Id::SOURCE_EXTERNAL).size());
        ASSERT_EQ(before, 1);
        pressDialog(Id::UPDATE);
        const std::string xml = objectXml("Smoke");
        EXPECT_EQ(property(xml, "zovscn_particle"), "|" + a.reference) << tab()->getSceneText();
        // The next one of the same name is told apart by removing this one from the text.
        choose(CtrlScenes::ID_LAYERS, 2);
        filterContents(CtrlScenes::KIND_EFFECTS);
        selectContent("Smoke");
        pressTab(CtrlScenes::ID_REMOVE_CONTENT, SDLK_Y);
        EXPECT_TRUE(objectXml("Smoke").empty());
        filterContents(CtrlScenes::KIND_EFFECTS);
        pressTab(CtrlScenes::ID_ADD_CONTENT);
        // Opened once, the external effects are offered again without reopening the file.
        EXPECT_EQ(rows(Id::SOURCE_EXTERNAL), (std::vector<std::string>{"Smoke"}));
    }
    std::filesystem::remove_all(sibling);
    std::filesystem::remove(empty);
    std::filesystem::remove(beside);
}

TEST(KdcRelativePath, IsRelativeToTheOpenArchivesDirectory) {
    struct Case {
        const char* current;
        const char* external;
        bool ok;
        const char* relative;
    };
    const Case cases[] = {
        {"/games/demo/main.kdc", "/games/demo/fire.kdc", true, "fire.kdc"},
        {"/games/demo/main.kdc", "/games/effects/fire.kdc", true, "../effects/fire.kdc"},
        {"/games/demo/main.kdc", "/games/demo/fx/deep/fire.kdc", true, "fx/deep/fire.kdc"},
        {"/games/demo/level/main.kdc", "/other/fire.kdc", true, "../../../other/fire.kdc"},
        {"/main.kdc", "/fx/fire.kdc", true, "fx/fire.kdc"},
        {"/games/demo/main.kdc", "/games/demo/main.kdc", true, "main.kdc"},
    };
    for (const Case& c : cases) {
        Kestrova::string out;
        EXPECT_EQ(CtrlScenes::makeRelativeKdcPath(c.current, c.external, out), c.ok) << c.external;
        EXPECT_EQ(out, c.relative) << c.external;
    }
}

TEST_F(SceneObjectsTest, AnEditWritesTheKindsPropertiesAndReadsThemBack) {
    openMap(mixedObjects());
    selectContent("#3");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    setText(Id::COLOR, "a0b1c2d3");
    setNumber(Id::Z, -4.7f);
    field<WidgetCheckBox>(Id::BLOCKS)->setChecked(true);
    field<WidgetCheckBox>(Id::PORTAL_CLOSED)->setChecked(false);
    field<WidgetCheckBox>(Id::OCCLUDES)->setChecked(true);
    setNumber(Id::MOVEMENT, 12);
    setNumber(Id::X, 41.5f);
    field<WidgetCheckBox>(Id::VISIBLE)->setChecked(false);
    pressDialog(Id::UPDATE);
    std::string xml = objectElement("id=\"3\"");
    for (const auto& [name, expected] : {std::pair{"zovscn_shape_color", "color|#D3A0B1C2"},
                                         std::pair{"zovscn_z", "int|-4"},
                                         std::pair{"zovscn_blocks_particles", "bool|true"},
                                         std::pair{"zovscn_portal_closed", "bool|false"},
                                         std::pair{"zovscn_occludes_light", "bool|true"},
                                         std::pair{"zovscn_movement_cost", "int|12"}})
        EXPECT_EQ(property(xml, name), expected) << name << "\n" << xml;
    EXPECT_NE(xml.find("x=\"41.5\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("visible=\"0\""), std::string::npos) << xml;
    // The dialog shows the object as it now is.
    EXPECT_EQ(text(Id::COLOR), "#A0B1C2D3");
    EXPECT_EQ(number(Id::Z), -4);

    // Dragging the object in the preview shows its new place in the dialog, so Update keeps it.
    SDL_FPoint from{};
    ASSERT_TRUE(scene()->worldToScreen(41.5f, 40, &from.x, &from.y, 2));
    // A press on the dialog is the dialog's: the user moves it off the preview first.
    mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, from.x, from.y, SDL_BUTTON_RIGHT);
    mouse(SDL_EVENT_MOUSE_BUTTON_UP, from.x, from.y, SDL_BUTTON_RIGHT);
    EXPECT_EQ(widget<WidgetList>(CtrlScenes::ID_CONTENTS)->getItemCount(), 6) << "nothing was picked under the dialog";
    dialog()->baseWidget().setPosition(Position{1000, Position::ABSOLUTE}, Position{60, Position::ABSOLUTE});
    rightDrag(from.x, from.y, from.x + 10, from.y);
    EXPECT_FLOAT_EQ(number(Id::X), 51.5f);
    pressDialog(Id::UPDATE);
    EXPECT_NE(objectElement("id=\"3\"").find("x=\"51.5\""), std::string::npos);

    // A plain object keeps the light role it had; only its own roles are written.
    filterContents(CtrlScenes::KIND_ALL);
    selectContent("crate");
    setText(Id::COLOR, "#123456FF");
    pressDialog(Id::UPDATE);
    xml = objectXml("crate");
    EXPECT_EQ(property(xml, "zovscn_occludes_light"), "bool|true") << xml;
    EXPECT_EQ(property(xml, "zovscn_movement_cost"), "<none>") << xml;
    EXPECT_EQ(property(xml, "zovscn_blocks_particles"), "bool|false") << xml;
}

TEST_F(SceneObjectsTest, ARefusedValueNamesTheFirstRefusalAndLeavesTheTextAsItWas) {
    openMap(mixedObjects());
    selectContent("lamp");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    const std::string before = tab()->getSceneText().c_str();

    // A colour that is not #RRGGBBAA writes nothing at all.
    setText(Id::COLOR, "#FFD740");
    setNumber(Id::INTENSITY, 0.5f);
    std::string box;
    pressDialog(Id::UPDATE, SDLK_O, &box);
    EXPECT_EQ(box, "Edit light|Shape color must use #RRGGBBAA hexadecimal format.");
    EXPECT_EQ(scene()->accessLayerObject(2)->findFirstByName("lamp")->getPropertyFloat("zovscn_light_intensity", 1), 1);

    // Values beyond what the kit takes: the first is named, the others still written, the text
    // and the change flags left alone and the dialog refilled from the object.
    setText(Id::COLOR, "#FFD740FF");
    field<WidgetNumberEdit>(Id::RANGE)->setRange(-10, 10);
    setNumber(Id::RANGE, 0);
    field<WidgetNumberEdit>(Id::ANGLE)->setRange(0, 720);
    setNumber(Id::ANGLE, 400);
    pressDialog(Id::UPDATE, SDLK_O, &box);
    EXPECT_EQ(box, "Edit light|The object property 'zovscn_light_range_px' could not be updated with value '0'.");
    SceneObject* lamp = scene()->accessLayerObject(2)->findFirstByName("lamp");
    EXPECT_FLOAT_EQ(lamp->getPropertyFloat("zovscn_light_intensity", 1), 0.5f);
    EXPECT_FALSE(lamp->hasProperty("zovscn_light_range_px"));
    EXPECT_EQ(tab()->getSceneText(), before.c_str());
    EXPECT_FALSE(tab()->isSceneChanged());
    EXPECT_FALSE(tab()->isModified());
    EXPECT_EQ(number(Id::RANGE), 10) << "refilled from the default 256, within the widened range";
    EXPECT_FLOAT_EQ(number(Id::INTENSITY), 0.5f);
}

// A colour typed into the dialog and left by a click on Update reaches the dialog's checks.
TEST_F(SceneObjectsTest, AColourTypedThatDoesNotReadIsNamedAndNothingIsApplied) {
    openMap(mixedObjects());
    selectContent("lamp");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    chooseRow(Id::MODE, 2);
    const std::string before = tab()->getSceneText().c_str();
    const struct {
        int field;
        const char* box;
    } cases[] = {{Id::COLOR, "Edit light|Shape color must use #RRGGBBAA hexadecimal format."},
                 {Id::LIGHT_COLOR, "Edit light|Light color must use #RRGGBBAA hexadecimal format."},
                 {Id::SECONDARY, "Edit light|Secondary color must use #RRGGBBAA hexadecimal format."}};
    for (const auto& c : cases) {
        const std::string shown = text(c.field);
        setNumber(Id::INTENSITY, 0.25f);
        typeInto(c.field, "#12345");
        std::string box;
        pressDialog(Id::UPDATE, SDLK_O, &box);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(text(c.field), "#12345") << "the field keeps what was typed";
        EXPECT_EQ(scene()->accessLayerObject(2)->findFirstByName("lamp")->getPropertyFloat("zovscn_light_intensity", 1), 1)
            << c.box;
        EXPECT_EQ(tab()->getSceneText(), before.c_str());
        setText(c.field, shown);
    }
}

// A number beyond a field's range is taken as the field's bound, which the field then shows
// (and its note says so): Update applies what the dialog shows.
TEST_F(SceneObjectsTest, ANumberBeyondAFieldIsAppliedAsTheBoundTheFieldShows) {
    openMap(mixedObjects());
    selectContent("lamp");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    setNumber(Id::INTENSITY, 0.5f);
    typeInto(Id::X, "1e12", true);
    std::string box = "<no box>";
    pressDialog(Id::UPDATE, SDLK_O, &box);
    EXPECT_EQ(box, "") << "nothing is refused";
    EXPECT_EQ(number(Id::X), 1000000.0f);
    SceneObject* lamp = scene()->accessLayerObject(2)->findFirstByName("lamp");
    EXPECT_FLOAT_EQ(lamp->getX(), 1000000);
    EXPECT_FLOAT_EQ(lamp->getPropertyFloat("zovscn_light_intensity", 1), 0.5f);
}

// A field left by Return, Tab or a click elsewhere shows, and its note says, the value it took
// in place of the number typed: Add applies that value, as stored and read back by the kit.
TEST_F(SceneObjectsTest, AddAppliesTheValueAFieldTookWhenItWasLeft) {
    enum class Leave { RETURN, TAB, CLICK_ELSEWHERE };
    openMap(mixedObjects());
    filterContents(CtrlScenes::KIND_LIGHTS);
    int added = 0;
    for (const Leave leave : {Leave::RETURN, Leave::TAB, Leave::CLICK_ELSEWHERE}) {
        SCOPED_TRACE(int(leave));
        pressTab(CtrlScenes::ID_ADD_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen());
        const std::string name = text(Id::ADD_NAME);
        typeInto(Id::INTENSITY, "1.5", leave == Leave::RETURN);
        if (leave == Leave::TAB) {
            driver->pressKey(SDLK_TAB);
            deliverWidgetEvents();
        }
        if (leave == Leave::CLICK_ELSEWHERE) pressDialog(Id::POSITION_LABEL);
        ASSERT_EQ(text(Id::INTENSITY), "1.00");
        std::string box = "<no box>";
        pressDialog(Id::UPDATE, SDLK_O, &box);
        EXPECT_EQ(box, "") << "Add applies what the dialog shows";
        ++added;
        pressDialog(Id::CLOSE);
        ASSERT_FALSE(objectXml(name).empty()) << name;
    }
    app->onAction(CtrlBase::ID_SAVE, 0);
    const int id = kit().sceneMgr().load(status->filePath.c_str(), "level.tmx", nullptr);
    Scene* stored = id > 0 ? kit().sceneMgr().get(id) : nullptr;
    ASSERT_NE(stored, nullptr);
    for (int light = 2; light < 2 + added; ++light) {
        SceneObject* object = stored->accessLayerObject(2)->findFirstByName(("Light " + std::to_string(light)).c_str());
        ASSERT_NE(object, nullptr) << light;
        EXPECT_FLOAT_EQ(object->getPropertyFloat("zovscn_light_intensity", 0), 1.0f) << light;
    }
    kit().sceneMgr().close(id);
}

// A decimal typed into a field with a step is the decimal the field shows and the one Save
// stores, whatever the field's range, and not the nearest point of a float grid beside it; one
// finer than the step is rounded to it, shown and stored so.
TEST_F(SceneObjectsTest, DecimalsTypedIntoSteppedFieldsAreStoredAsTheFieldShowsThem) {
    openMap(mixedObjects());
    struct Case {
        const char* entry;
        const char* idAttribute;
        int field;
        const char* typed;
        const char* stored;  // an attribute of the object's element, or one of its properties
        const char* shown;   // null when the field shows what was typed
    };
    const Case cases[] = {
        {"lamp", "id=\"1\"", Id::X, "30.7", "x", nullptr},
        {"lamp", "id=\"1\"", Id::Y, "100.3", "y", nullptr},
        {"lamp", "id=\"1\"", Id::INTENSITY, "0.37", "zovscn_light_intensity", nullptr},
        {"lamp", "id=\"1\"", Id::RATE, "10.1", "zovscn_light_animation_rate", nullptr},
        {"lamp", "id=\"1\"", Id::AMOUNT, "0.07", "zovscn_light_animation_amount", nullptr},
        {"lamp", "id=\"1\"", Id::RADIUS, "0.15", "zovscn_light_animation_radius_amount", nullptr},
        {"lamp", "id=\"1\"", Id::RANGE, "12.46", "zovscn_light_range_px", "12"},
        {"FIRE", "id=\"2\"", Id::X, "-30.7", "x", nullptr},
        {"FIRE", "id=\"2\"", Id::OFFSET_X, "0.3", "zovscn_particle_offset_x", nullptr},
        {"FIRE", "id=\"2\"", Id::OFFSET_Y, "-999.94", "zovscn_particle_offset_y", "-999.9"},
        {"FIRE", "id=\"2\"", Id::Y, "47.36", "y", "47.4"},
    };
    const char* editing = "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.typed);
        if (std::string(editing) != c.entry) {
            if (*editing) pressDialog(Id::UPDATE);
            filterContents(CtrlScenes::KIND_ALL);
            selectContent(c.entry);
            pressTab(CtrlScenes::ID_EDIT_CONTENT);
            // The animated mode opens the animation's fields.
            if (std::string(c.entry) == "lamp") chooseRow(Id::MODE, 3);
            editing = c.entry;
        }
        typeInto(c.field, c.typed);
    }
    pressDialog(Id::UPDATE);
    app->onAction(CtrlBase::ID_SAVE, 0);
    const std::string stored = loadBlock("level.tmx");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.typed);
        const std::string xml = objectElement(c.idAttribute, stored);
        const std::string shown = c.shown ? c.shown : c.typed;
        if (std::string(c.stored).rfind("zovscn_", 0) == 0) {
            EXPECT_EQ(property(xml, c.stored), "float|" + shown) << xml;
        } else {
            EXPECT_NE(xml.find(std::string(" ") + c.stored + "=\"" + shown + "\""), std::string::npos) << xml;
        }
    }
    // The dialog, refilled from the object Update changed, shows the values stored.
    for (const Case& c : cases) {
        if (std::string(c.entry) != editing) continue;
        SCOPED_TRACE(c.typed);
        const std::string shown = c.shown ? c.shown : c.typed;
        EXPECT_EQ(text(c.field), shown);
        EXPECT_EQ(number(c.field), std::strtof(shown.c_str(), nullptr));
    }
}

TEST_F(SceneObjectsTest, RemovingALayerOrAnObjectAsksFirstAndRewritesTheText) {
    std::string map = mapText(32, 20, mixedObjects());
    map.insert(map.find("</map>"), " <objectgroup id=\"3\" name=\"\">\n  <object id=\"9\" name=\"far\" x=\"5\" y=\"5\"/>\n </objectgroup>\n");
    openMap("", map);
    ASSERT_EQ(scene()->getLayerCount(SLT_NONE), 3);

    // No keeps the object; yes removes it from the scene and the text.
    selectContent("wall");
    std::string box;
    pressTab(CtrlScenes::ID_REMOVE_CONTENT, SDLK_N, &box);
    EXPECT_EQ(box, "Remove object|Remove object \"wall\"?");
    EXPECT_FALSE(objectXml("wall").empty());
    EXPECT_FALSE(tab()->isModified());
    // An editor open on the removed object goes on with the list's new first entry.
    selectContent("wall");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    pressTab(CtrlScenes::ID_REMOVE_CONTENT, SDLK_Y);
    EXPECT_TRUE(objectXml("wall").empty());
    EXPECT_TRUE(tab()->isObjectEditorOpen());
    EXPECT_EQ(text(Id::NAME), "lamp");
    EXPECT_FALSE(objectXml("crate").empty());
    EXPECT_TRUE(tab()->isModified());

    // The last layer has no name: the question calls it "Layer"; its slot stays, empty and selected.
    choose(CtrlScenes::ID_LAYERS, 3);
    pressTab(CtrlScenes::ID_REMOVE_LAYER, SDLK_Y, &box);
    EXPECT_EQ(box, "Remove layer|Remove layer \"Layer\"?");
    WidgetList* layers = widget<WidgetList>(CtrlScenes::ID_LAYERS);
    EXPECT_EQ(layers->getItemCount(), 3);
    EXPECT_EQ(layers->getSelectedIndex(), 3);
    EXPECT_EQ(scene()->getLayerType(3), SLT_NONE);
    EXPECT_TRUE(objectXml("far").empty());
    EXPECT_FALSE(enabled(tabPanel(), CtrlScenes::ID_REMOVE_LAYER));

    // With no object layer selected, adding does nothing.
    filterContents(CtrlScenes::KIND_LIGHTS);
    EXPECT_FALSE(enabled(tabPanel(), CtrlScenes::ID_ADD_CONTENT));
    app->onAction(CtrlScenes::ID_ADD_CONTENT, 0);
    EXPECT_FALSE(tab()->isObjectEditorOpen());
}

}  // namespace

// A value typed into the object editor and not applied by Update, however the field was left:
// the tab counts it as unsaved, so closing, opening another map or starting a new one asks
// about it, and Save stores what the dialog shows. Read back with the kit from the archive.
enum class Leave { RETURN, TAB, CLICK_ELSEWHERE, NONE };
enum class Then { QUIT, SAVE, OPEN, NEW };

class PendingObjectEdit : public SceneObjectsTest, public ::testing::WithParamInterface<std::tuple<Leave, Then>> {
protected:
    // Types 55.5 into the lamp's X and leaves the field as `leave` says.
    void typeX(Leave leave) {
        typeInto(Id::X, "55.5", leave == Leave::RETURN);
        if (leave == Leave::TAB) {
            driver->pressKey(SDLK_TAB);
            deliverWidgetEvents();
        }
        if (leave == Leave::CLICK_ELSEWHERE) pressDialog(Id::POSITION_LABEL);
    }
    // Runs `call`; the box it opens is read and answered with `key`: its title and lines.
    template <class Call>
    std::string answered(SDL_Keycode key, Call call) {
        std::string said = "<no box>";
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&said] {
            said.clear();
            Kestrova::Panel* box = frontPanel();
            for (int id = 10; box && box->getLabel(id); id += id == 10 ? 2 : 1) {
                Kestrova::string line;
                box->getLabel(id)->getText(line);
                said += std::string(line.c_str()) + "|";
            }
        }).key(key);
        call();
        return said;
    }
    // The lamp's x in the stored map, as the kit loads it.
    float storedLampX() {
        const std::string stored = loadBlock("level.tmx");
        const int id = kit().sceneMgr().loadFromBuffer(stored.data(), int(stored.size()), "stored_check.tmx",
                                                       status->filePath, nullptr);
        if (id <= 0) {
            ADD_FAILURE() << "the stored map does not load:\n" << stored;
            return -1;
        }
        Kestrova::SceneObject* lamp = kit().sceneMgr().get(id)->accessLayerObject(2)->findFirstByName("lamp");
        const float x = lamp ? lamp->getX() : -1;
        kit().sceneMgr().close(id);
        return x;
    }
};

TEST_P(PendingObjectEdit, IsAskedAboutAndSaveStoresWhatTheDialogShows) {
    const auto [leave, then] = GetParam();
    storeBlock("other.tmx", "ZOV_XML", mapText(8, 8, ""));
    openMap(mixedObjects());
    selectContent("lamp");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    ASSERT_FALSE(tab()->isModified()) << "opening the dialog changes nothing";
    typeX(leave);

    const std::string unsaved = "the Scenes tab (\"level.tmx\")";
    std::string said;
    switch (then) {
    case Then::QUIT: said = answered(SDLK_N, [this] { app->onQuit(); }); break;
    case Then::OPEN: said = answered(SDLK_N, [this] { openBlock("other.tmx"); }); break;
    case Then::NEW: pressTab(CtrlBase::ID_NEW, SDLK_N, &said); break;
    case Then::SAVE: break;
    }
    if (then != Then::SAVE) {
        EXPECT_NE(said.find("Unsaved changes"), std::string::npos) << said;
        EXPECT_NE(said.find(unsaved), std::string::npos) << said;
        EXPECT_GT(status->archiveId, 0);
        EXPECT_TRUE(tab()->isModified());
        EXPECT_EQ(text(Id::X), "55.5") << "No leaves the typed value in the dialog";
    }
    pressTab(CtrlBase::ID_SAVE);
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FLOAT_EQ(storedLampX(), 55.5f);
    EXPECT_EQ(text(Id::X), "55.5");
}

std::string routeName(const ::testing::TestParamInfo<PendingObjectEdit::ParamType>& info) {
    static const char* const leaves[] = {"Return", "Tab", "ClickElsewhere", "NoLeave"};
    static const char* const thens[] = {"Quit", "Save", "Open", "New"};
    return std::string(leaves[int(std::get<0>(info.param))]) + "Then" + thens[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, PendingObjectEdit,
                         ::testing::Combine(::testing::Values(Leave::RETURN, Leave::TAB, Leave::CLICK_ELSEWHERE,
                                                              Leave::NONE),
                                            ::testing::Values(Then::QUIT, Then::SAVE, Then::OPEN, Then::NEW)),
                         routeName);

// The answer Yes loses the typed value: the stored map keeps its x, and nothing is marked.
TEST_F(PendingObjectEdit, YesToTheQuestionLosesTheTypedValue) {
    openMap(mixedObjects());
    selectContent("lamp");
    pressTab(CtrlScenes::ID_EDIT_CONTENT);
    typeX(Leave::NONE);
    std::string said;
    pressTab(CtrlBase::ID_NEW, SDLK_Y, &said);
    EXPECT_NE(said.find("Unsaved changes"), std::string::npos) << said;
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FALSE(tab()->isObjectEditorOpen());
    EXPECT_FLOAT_EQ(storedLampX(), 100);
}

// The dialog moving on to another object, the tab left for another and the preview turned off
// each apply what was typed to the object it was typed for; the dialog's Close drops it.
TEST_F(PendingObjectEdit, LeavingTheDialogAppliesTheEditAndCloseDropsIt) {
    openMap(mixedObjects());
    const auto lampX = [this] { return scene()->accessLayerObject(2)->findFirstByName("lamp")->getX(); };
    struct Case {
        const char* what;
        std::function<void()> leave;
        float x;  // the lamp's x afterwards
    };
    const Case cases[] = {
        {"another object chosen", [this] { selectContent("crate"); }, 55.5f},
        {"another tab", [this] { clickTab(CtrlImages::TAB_ID); clickTab(CtrlScenes::TAB_ID); }, 55.5f},
        {"the preview turned off", [this] { check(CtrlScenes::ID_RENDER, false); }, 55.5f},
        {"the dialog's Close", [this] { pressDialog(Id::CLOSE); }, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!tab()->getSceneId() || !tab()->isRenderEnabled()) check(CtrlScenes::ID_RENDER, true);
        ASSERT_NE(scene(), nullptr);
        scene()->accessLayerObject(2)->findFirstByName("lamp")->setPosition(100, 60, false);
        ASSERT_EQ(tab()->serializeSceneToText(), 0);
        choose(CtrlScenes::ID_LAYERS, 2);
        filterContents(CtrlScenes::KIND_ALL);
        selectContent("lamp");
        pressTab(CtrlScenes::ID_EDIT_CONTENT);
        ASSERT_TRUE(tab()->isObjectEditorOpen());
        typeX(Leave::RETURN);
        c.leave();
        ASSERT_NE(scene(), nullptr);
        EXPECT_FLOAT_EQ(lampX(), c.x);
        if (c.x != 100) {
            EXPECT_NE(objectXml("lamp").find("x=\"55.5\""), std::string::npos) << objectXml("lamp");
        }
    }
}
