#pragma once
// The editor with an archive in which items of any tab are stored as a game would store them,
// the tabs reached and their list rows clicked as a user does, and the archive's blocks read
// back with the kit.
#include <Kestrova/Font.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "../media_tabs/media_fixture.h"
#include "editors/ctrl_effects.h"
#include "editors/ctrl_gui.h"
#include "editors/gui_tab_ids.h"
#include "scenes/ctrl_scenes.h"
#include "stored_image_family_item.h"
#include "tabs/ctrl_files.h"
#include "tabs/ctrl_undelete.h"
#include "tabs/ctrl_xml.h"

class StoredItemsTest : public MediaTabTest {
public:
    using EditorTest::clickWidget;
    using EditorTest::driver;
    using EditorTest::typeInto;

    // Closes the archive through the shell, which has nothing unsaved to ask about.
    void closeTheArchive() {
        const std::string question = answering(SDLK_Y, [this] { ASSERT_EQ(app->closeArchive(), 0); });
        EXPECT_NE(question.find("Do you want to close it?"), std::string::npos) << question;
    }
    // Closes the archive and opens it again through the shell, as the editor started again on
    // it does.
    void startAgainOnTheArchive() {
        ASSERT_NO_FATAL_FAILURE(closeTheArchive());
        ASSERT_EQ(app->openArchive(archivePath.c_str()), 0);
        ASSERT_GT(status->archiveId, 0);
        app->updateFrame();
    }
    // Every live block of the archive as "name:type:hash", read back with the kit.
    std::vector<std::string> storedContents() {
        std::vector<std::string> blocks;
        Kestrova::Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted)
                blocks.push_back(std::string(block.name) + ":" + block.type + ":" + std::to_string(block.hash));
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }
    // Types over a text tab's text, the click putting the caret in it.
    void typeText(Kestrova::Panel* panel, int id, const std::string& text) {
        clickWidget(panel, id);
        driver->typeText(text);
        driver->runFrames(1);
        deliverWidgetEvents();
    }
    CtrlBase& tab(int tabId) {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == tabId) return *controller;
        throw std::runtime_error("no such tab");
    }
    Kestrova::Panel* panelOf(int tabId) { return panelNamed(tab(tabId).getName().c_str()); }
    // The tab clicked once the shell has read the archive's lists again, as after items were
    // stored behind its back; the tab's panel, null (with a failure) when the tab is not shown.
    Kestrova::Panel* showTabWithStoredItems(int tabId) {
        status->listsChanged = true;
        app->updateFrame();
        clickTab(tabId);
        EXPECT_EQ(app->getCurrentTab(), tabId);
        return app->getCurrentTab() == tabId ? panelOf(tabId) : nullptr;
    }

    void storeBlock(const std::string& name, const char* type, const std::string& bytes) {
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_GE(kit().archiveMgr().get(status->archiveId)->blockAdd(block), 0) << name;
    }
    // Stores an item of the tab's kind under `name`, made by the kit as a game would.
    void storeItem(int tabId, const std::string& name) {
        using namespace Kestrova;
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
            // With sound, so that the tab offers its tags.
            const int id = kit().videoMgr().loadFromFile(media("clip.mov").c_str(), name.c_str());
            ASSERT_GT(id, 0);
            ASSERT_EQ(kit().videoMgr().get(id)->save(archiveId), 0);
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
        default: FAIL() << "no stored item for the tab " << tabId;
        }
    }

    // Every live block of the archive as "name:type", read back with the kit.
    std::vector<std::string> storedBlocks() {
        std::vector<std::string> blocks;
        Kestrova::Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted)
                blocks.push_back(std::string(block.name) + ":" + block.type);
        }
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }

    // Clicks the list row showing `name`; a box the click raises is answered with `key`. The
    // box's text, "" when none opened.
    std::string clickRow(Kestrova::Panel* panel, const std::string& name, SDL_Keycode key) {
        Kestrova::WidgetList* rows = panel->getList(CtrlBase::ID_LIST);
        int index = 0;
        for (int i = 1; i <= rows->getItemCount() && index == 0; ++i) {
            Kestrova::string text;
            rows->getItemText(i, &text);
            if (name == text.c_str()) index = i;
        }
        EXPECT_GT(index, 0) << name << " is not listed";
        const Kestrova::Font* font = kit().fontMgr().get(rows->getFont(Kestrova::WS_NORMAL));
        int top = 0;
        rows->getMargin(&top, nullptr, nullptr, nullptr);
        const int height = font ? font->getHeight() : 0;
        const Kestrova::Widget& base = panel->baseWidget();
        driver->click(static_cast<float>(base.getX() + rows->getX() + rows->getWidth() / 2),
                      static_cast<float>(base.getY() + rows->getY() + top + (index - 1) * height + height / 2));
        return answering(key, [this] { deliverWidgetEvents(); });
    }
    // Clicks a widget whose action offers a choice box and cancels it. The box's name, "" when
    // none opened.
    std::string cancelChoice(Kestrova::Panel* panel, int widgetId) {
        const SDL_FPoint at = centreOf(panel, panel->getWidgetByID(widgetId));
        driver->click(at.x, at.y);
        std::string seen;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { seen = frontPanel() ? frontPanel()->getName().c_str() : ""; }).key(SDLK_C);
        deliverWidgetEvents();
        return seen;
    }
    std::string nameShown(Kestrova::Panel* panel) { return fieldText(panel, CtrlBase::ID_NAME_FIELD); }
    // Restores in the Undelete tab the oldest deleted entry of that name and type, as a user
    // picks its row and clicks Undelete. The tab's box.
    std::string undeleteOldest(const std::string& block) {
        const std::string name = block.substr(0, block.find(':'));
        const std::string type = block.substr(block.find(':') + 1);
        clickTab(CtrlUndelete::TAB_ID);
        CtrlUndelete* undelete = controller<CtrlUndelete>();
        Kestrova::Panel* panel = panelNamed("Undelete");
        EXPECT_TRUE(undelete && panel);
        if (!undelete || !panel) return "";
        undelete->refreshList();
        Kestrova::WidgetList* rows = panel->getList(CtrlBase::ID_LIST);
        for (int row = 1; row <= rows->getItemCount(); ++row) {
            rows->setSelectedIndex(row);
            undelete->onAction(CtrlBase::ID_LIST, row);
            if (labelText(panel, CtrlUndelete::ID_TYPE) != type) continue;
            Kestrova::string text;
            rows->getItemText(row, &text);
            if (std::string(text.c_str()).rfind(name, 0) != 0) continue;
            return answering(SDLK_O, [&] { undelete->restoreBlock(); });
        }
        ADD_FAILURE() << block << " is not listed in the Undelete tab";
        return "";
    }
};
