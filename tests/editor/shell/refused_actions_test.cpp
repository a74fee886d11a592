// A question about unsaved changes answered No, or another action that asks and is refused,
// changes nothing and counts as nothing: in every tab, a value then typed back as the stored
// item has it (a typed character erased) is no change, and the next row click or "+" does not
// ask. Yes still lets the changes go. The archive is read back with the kit after each route:
// nothing was written.
#include <Kestrova/Font.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "../media_tabs/media_fixture.h"
#include "editors/ctrl_effects.h"
#include "editors/ctrl_gui.h"
#include "editors/gui_tab_ids.h"
#include "scenes/ctrl_scenes.h"
#include "stored_image_family_item.h"
#include "tabs/ctrl_files.h"
#include "tabs/ctrl_xml.h"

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

class RefusedActions : public MediaTabTest, public ::testing::WithParamInterface<std::tuple<Edit, Route>> {
public:
    using EditorTest::centreOf;
    using EditorTest::clickWidget;
    using EditorTest::deliverWidgetEvents;
    using EditorTest::driver;
    using EditorTest::typeInto;
    using MediaTabTest::clickAnswering;

    CtrlBase& tab(int tabId) {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == tabId) return *controller;
        throw std::runtime_error("no such tab");
    }
    Panel* panelOf(int tabId) { return panelNamed(tab(tabId).getName().c_str()); }

    void storeBlock(const std::string& name, const char* type, const std::string& bytes) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_GE(kit().archiveMgr().get(status->archiveId)->blockAdd(block), 0) << name;
    }
    // Stores an item of the tab's kind under `name`, made by the kit as a game would.
    void storeItem(int tabId, const std::string& name) {
        const int archiveId = status->archiveId;
        switch (tabId) {
        case CtrlImages::TAB_ID:
        case CtrlSprites::TAB_ID:
        case CtrlCursors::TAB_ID:
        case CtrlTiles::TAB_ID:
        case CtrlFonts::TAB_ID: storeImageFamilyItem(archiveId, tabId, name); break;
        case CtrlEffects::TAB_ID: {
            const int id = kit().particleMgr().create(name.c_str());
            ASSERT_TRUE(kit().particleMgr().get(id)->applyPreset(PEP_SMOKE));
            ASSERT_EQ(kit().particleMgr().get(id)->save(archiveId, name.c_str()), 0);
            kit().particleMgr().close(id);
            break;
        }
        case CtrlGUI::TAB_ID: {
            const int id = kit().guiMgr().create(name.c_str(), GUIMgr::KIND_PANEL);
            // More widgets than the tab's widget list shows at once, so that it scrolls.
            for (int button = 1; button <= 10; ++button)
                ASSERT_NE(kit().guiMgr().getPanel(id)->createButton(("Play" + std::to_string(button)).c_str(), button),
                          nullptr);
            ASSERT_EQ(kit().guiMgr().getPanel(id)->save(archiveId), 0);
            kit().guiMgr().close(id);
            break;
        }
        case CtrlFiles::TAB_ID: storeBlock(name, "ZOV_FILE", "one\ntwo\n"); break;
        case CtrlXML::TAB_ID: storeBlock(name, "ZOV_XML", "<notes>\n <line/>\n</notes>\n"); break;
        case CtrlAudioTracks::TAB_ID: {
            const int id = kit().audioTrackMgr().loadFromFile(kAlsaWav, name.c_str(), ATT_MUSIC);
            ASSERT_GT(id, 0) << kAlsaWav;
            ASSERT_EQ(kit().audioTrackMgr().get(id)->save(archiveId, name.c_str()), 0);
            kit().audioTrackMgr().close(id);
            break;
        }
        case CtrlVideos::TAB_ID: {
            const int id = kit().videoMgr().loadFromFile(media("red.mp4").c_str(), name.c_str());
            ASSERT_GT(id, 0) << media("red.mp4");
            ASSERT_EQ(kit().videoMgr().get(id)->save(archiveId, name.c_str()), 0);
            kit().videoMgr().close(id);
            break;
        }
        case CtrlScenes::TAB_ID: {
            const int id = kit().sceneMgr().create(name.c_str(), 0);
            ASSERT_EQ(kit().sceneMgr().get(id)->createLayer("things", SLT_OBJECT, 1, 32, 0), 1);
            ASSERT_EQ(kit().sceneMgr().get(id)->save(name.c_str(), name.c_str(), status->filePath, true), 0);
            kit().sceneMgr().close(id);
            break;
        }
        }
    }

    // Every live block of the archive as "name:type", read back with the kit.
    std::vector<std::string> storedBlocks() {
        std::vector<std::string> blocks;
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted)
                blocks.push_back(std::string(block.name) + ":" + block.type);
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }

    // Clicks the list row showing `name`; a box the click raises is answered with `key`. The
    // box's text, "" when none opened.
    std::string clickRow(Panel* panel, const std::string& name, SDL_Keycode key) {
        WidgetList* rows = panel->getList(CtrlBase::ID_LIST);
        int index = 0;
        for (int i = 1; i <= rows->getItemCount() && index == 0; ++i) {
            Kestrova::string text;
            rows->getItemText(i, &text);
            if (name == text.c_str()) index = i;
        }
        EXPECT_GT(index, 0) << name << " is not listed";
        const Font* font = kit().fontMgr().get(rows->getFont(WS_NORMAL));
        int top = 0;
        rows->getMargin(&top, nullptr, nullptr, nullptr);
        const int height = font ? font->getHeight() : 0;
        const Widget& base = panel->baseWidget();
        driver->click(static_cast<float>(base.getX() + rows->getX() + rows->getWidth() / 2),
                      static_cast<float>(base.getY() + rows->getY() + top + (index - 1) * height + height / 2));
        return answering(key, [this] { deliverWidgetEvents(); });
    }
    // Clicks a widget whose action offers a choice box and cancels it. The box's name, "" when
    // none opened.
    std::string cancelChoice(Panel* panel, int widgetId) {
        const SDL_FPoint at = centreOf(panel, panel->getWidgetByID(widgetId));
        driver->click(at.x, at.y);
        std::string seen;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { seen = frontPanel() ? frontPanel()->getName().c_str() : ""; }).key(SDLK_C);
        deliverWidgetEvents();
        return seen;
    }
    std::string nameShown(Panel* panel) { return fieldText(panel, CtrlBase::ID_NAME_FIELD); }
};

void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.what; }
void PrintTo(const Route& route, std::ostream* out) { *out << route.what; }

void rename(RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlBase::ID_NAME_FIELD, "renamed"); }
Edit nameEdit(const char* what, int tabId, const char* first, const char* second) {
    return Edit{what, tabId, first, second, rename,
                [first](RefusedActions& t, Panel* panel) { t.typeInto(panel, CtrlBase::ID_NAME_FIELD, first); }};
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
    status->listsChanged = true;
    app->updateFrame();
    clickTab(edit.tabId);
    ASSERT_EQ(app->getCurrentTab(), edit.tabId);
    CtrlBase& on = tab(edit.tabId);
    Panel* panel = panelOf(edit.tabId);
    ASSERT_NE(panel, nullptr);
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
