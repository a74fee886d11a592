// A question about unsaved changes answered No, or another action that asks and is refused,
// changes nothing and counts as nothing: in every tab, a value then typed back as the stored
// item has it (a typed character erased) is no change, and the next row click or "+" does not
// ask, also where the value is typed in a panel of the tab's own (the Effects tab's floating ones). Yes still lets the changes go. The archive is read back with the kit after each route:
// nothing was written.
#include <functional>
#include <memory>

#include "editors/effects_ids.h"
#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

class RefusedActions;

// A change a user makes to the open item, and the way they take it back.
struct Edit {
    const char* what;
    int tabId;
    const char* first;   // the stored item opened and changed
    const char* second;  // another stored item of the tab
    std::function<void(RefusedActions&, Panel*)> change;
    std::function<void(RefusedActions&, Panel*)> takeBack;
    // A map's Delete offers its modes in a choice box, which Cancel refuses.
    bool deleteOffersModes = false;
};

// An action that asks about the changes (or about itself) and is answered No.
struct Route {
    const char* what;
    std::function<std::string(RefusedActions&, Panel*, const Edit&, SDL_Keycode)> act;
};

class RefusedActions : public StoredItemsTest, public ::testing::WithParamInterface<std::tuple<Edit, Route>> {
public:
    using EditorTest::centreOf;
    using EditorTest::clickWidget;
    using EditorTest::deliverWidgetEvents;
    using EditorTest::driver;
    using EditorTest::typeInto;
    using MediaTabTest::clickAnswering;
};

void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.what; }
void PrintTo(const Route& route, std::ostream* out) { *out << route.what; }

void rename(RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlBase::ID_NAME_FIELD, "renamed"); }
Edit nameEdit(const char* what, int tabId, const char* first, const char* second) {
    return Edit{what, tabId, first, second, rename,
                [first](RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlBase::ID_NAME_FIELD, first); }};
}

// A value of one of the Effects tab's floating panels typed over, and typed back as it shows the
// stored value; the panel is opened for each and closed after, as it stands over the tab's rows.
Edit effectsPanelEdit(const char* what, int opener, int closer, bool advanced, int fieldId, const char* typed) {
    const auto original = std::make_shared<std::string>();
    const auto typing = [=](RefusedActions& t, Panel* panel, bool back) {
        t.clickWidget(panel, opener);
        CtrlEffects& effects = static_cast<CtrlEffects&>(t.tab(CtrlEffects::TAB_ID));
        Panel* floating = advanced ? effects.advancedPanel() : effects.appearancePanel();
        ASSERT_NE(floating, nullptr) << what;
        // Right of the notes the window shows in its middle.
        floating->baseWidget().setPosition(Position{1170, Position::ABSOLUTE}, Position{60, Position::ABSOLUTE});
        t.driver->runFrames(1);
        if (!back) {
            Kestrova::string shown;
            floating->getNumberEdit(fieldId)->getText(shown);
            *original = shown.c_str();
        }
        t.typeInto(floating, fieldId, back ? *original : typed);
        t.clickWidget(floating, closer);
    };
    return Edit{what, CtrlEffects::TAB_ID, "first", "second",
                [typing](RefusedActions& t, Panel* panel) { typing(t, panel, false); },
                [typing](RefusedActions& t, Panel* panel) { typing(t, panel, true); }};
}

std::vector<Edit> edits() {
    std::vector<Edit> all = {
        nameEdit("ImagesName", CtrlImages::TAB_ID, "first", "second"),
        nameEdit("SpritesName", CtrlSprites::TAB_ID, "first", "second"),
        nameEdit("CursorsName", CtrlCursors::TAB_ID, "first", "second"),
        nameEdit("TilesName", CtrlTiles::TAB_ID, "first", "second"),
        nameEdit("FontsName", CtrlFonts::TAB_ID, "first", "second"),
        nameEdit("EffectsName", CtrlEffects::TAB_ID, "first", "second"),
        nameEdit("XMLName", CtrlXML::TAB_ID, "first.xml", "second.xml"),
        nameEdit("FilesName", CtrlFiles::TAB_ID, "first", "second"),
        nameEdit("GUIName", CtrlGUI::TAB_ID, "first", "second"),
        nameEdit("AudioName", CtrlAudioTracks::TAB_ID, "first", "second"),
        nameEdit("VideosName", CtrlVideos::TAB_ID, "first", "second"),
        [] {
            Edit edit = nameEdit("ScenesName", CtrlScenes::TAB_ID, "first.tmx", "second.tmx");
            edit.deleteOffersModes = true;
            return edit;
        }(),
        // Where the widget list is scrolled is no value of the panel.
        Edit{"GUINameWidgetListScrolled", CtrlGUI::TAB_ID, "first", "second",
             [](RefusedActions& t, Panel* panel) {
                 rename(t, panel);
                 const Widget& slider = *panel->getWidgetByID(GuiTabIds::WIDGET_LIST_SLIDER);
                 const SDL_FPoint centre = t.centreOf(panel, panel->getWidgetByID(GuiTabIds::WIDGET_LIST_SLIDER));
                 t.driver->click(centre.x, centre.y + slider.getHeight() / 2 - 20);
                 t.deliverWidgetEvents();
                 ASSERT_GT(static_cast<const WidgetSlider&>(slider).getValue(), 0) << "the widget list did not scroll";
             },
             [](RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlBase::ID_NAME_FIELD, "first"); }},
        Edit{"ImagesAlphaMod", CtrlImages::TAB_ID, "first", "second",
             [](RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlImages::ID_ALPHA, "100"); },
             [](RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlImages::ID_ALPHA, "255"); }},
        // Stored as music.
        Edit{"AudioTag", CtrlAudioTracks::TAB_ID, "first", "second",
             [](RefusedActions& t, Panel* panel) { t.clickWidget(panel, CtrlAudioTracks::ID_SFX); },
             [](RefusedActions& t, Panel* panel) { t.clickWidget(panel, CtrlAudioTracks::ID_MUSIC); }},
        effectsPanelEdit("EffectsAdvancedGravityY", EffectsId::ADVANCED, EffectsId::CLOSE_ADVANCED, true,
                         EffectsId::GRAVITY_Y, "50"),
        effectsPanelEdit("EffectsAppearanceScaleKey", EffectsId::APPEARANCE, EffectsId::CLOSE_APPEARANCE, false,
                         EffectsId::SCALE_VALUE, "2.5"),
        Edit{"FilesTextTypedAndErased", CtrlFiles::TAB_ID, "first", "second",
             [](RefusedActions& t, Panel* panel) {
                 t.clickWidget(panel, CtrlFiles::DESCRIPTOR.textEditId);
                 t.driver->typeText("x");
                 t.driver->runFrames(1);
                 t.deliverWidgetEvents();
             },
             [](RefusedActions& t, Panel* panel) {
                 t.clickWidget(panel, CtrlFiles::DESCRIPTOR.textEditId);
                 t.driver->pressKey(SDLK_BACKSPACE);
                 t.driver->runFrames(1);
                 t.deliverWidgetEvents();
             }},
    };
    return all;
}

std::vector<Route> routes() {
    return {
        Route{"RowClick",
              [](RefusedActions& t, Panel* panel, const Edit& edit, SDL_Keycode key) {
                  return t.clickRow(panel, edit.second, key);
              }},
        Route{"New",
              [](RefusedActions& t, Panel* panel, const Edit&, SDL_Keycode key) {
                  return t.clickAnswering(panel, CtrlBase::ID_NEW, key);
              }},
        Route{"Delete",
              [](RefusedActions& t, Panel* panel, const Edit& edit, SDL_Keycode key) {
                  if (edit.deleteOffersModes) return t.cancelChoice(panel, CtrlBase::ID_DELETE);
                  return t.clickAnswering(panel, CtrlBase::ID_DELETE, key);
              }},
    };
}

TEST_P(RefusedActions, ARefusedActionCountsAsNothingAndYesStillDiscards) {
    const auto& [edit, route] = GetParam();
    ASSERT_NO_FATAL_FAILURE(storeItem(edit.tabId, edit.first));
    ASSERT_NO_FATAL_FAILURE(storeItem(edit.tabId, edit.second));
    Panel* panel = showTabWithStoredItems(edit.tabId);
    ASSERT_NE(panel, nullptr);
    CtrlBase& on = tab(edit.tabId);
    const std::vector<std::string> stored = storedBlocks();

    EXPECT_EQ(clickRow(panel, edit.first, SDLK_O), "");
    ASSERT_EQ(nameShown(panel), edit.first);
    ASSERT_FALSE(on.isModified());
    edit.change(*this, panel);
    ASSERT_TRUE(on.isModified()) << "the edit made no change";
    const std::string refused = route.act(*this, panel, edit, SDLK_N);
    driver->catchUpWithRunningClock();
    EXPECT_NE(refused, "") << "the " << route.what << " asked nothing";
    EXPECT_TRUE(on.isModified()) << "No keeps the change";
    EXPECT_EQ(storedBlocks(), stored);

    edit.takeBack(*this, panel);
    EXPECT_FALSE(on.isModified()) << "the change taken back still counts";
    EXPECT_EQ(clickRow(panel, edit.second, SDLK_N), "") << "a row click asked about no change";
    EXPECT_EQ(nameShown(panel), edit.second);
    EXPECT_EQ(clickAnswering(panel, CtrlBase::ID_NEW, SDLK_N), "") << "\"+\" asked about no change";
    EXPECT_EQ(nameShown(panel), "");

    // Yes lets the changes go: the stored item opens as it was stored, and nothing is written.
    EXPECT_EQ(clickRow(panel, edit.first, SDLK_O), "");
    edit.change(*this, panel);
    ASSERT_TRUE(on.isModified());
    EXPECT_NE(clickRow(panel, edit.second, SDLK_Y), "");
    EXPECT_EQ(nameShown(panel), edit.second);
    EXPECT_FALSE(on.isModified());
    EXPECT_EQ(clickRow(panel, edit.first, SDLK_N), "");
    EXPECT_EQ(nameShown(panel), edit.first);
    EXPECT_FALSE(on.isModified());
    EXPECT_EQ(storedBlocks(), stored);
}

INSTANTIATE_TEST_SUITE_P(EveryTab, RefusedActions, ::testing::Combine(::testing::ValuesIn(edits()), ::testing::ValuesIn(routes())),
                         [](const ::testing::TestParamInfo<std::tuple<Edit, Route>>& info) {
                             return std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
                         });

}  // namespace
