// Deleting an item another stored item uses, in each tab of the image family: the question
// names the panels and setup layouts that use it, which load without it; No keeps every block;
// Yes deletes the item and leaves its users stored. (What a stored map needs is not deleted at
// all: tests/editor/scenes_tab/map_dependency_routes_test.cpp.)
#include <Kestrova/Font.h>

#include <algorithm>

#include "../shell/stored_image_family_item.h"
#include "image_tabs_fixture.h"

using namespace Kestrova;

namespace {

class DeleteNamesUsers : public ImageTabsTest {
protected:
    CtrlImages& tabWithId(int id) {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == id) return *static_cast<CtrlImages*>(controller);
        throw std::runtime_error("no such tab");
    }
    // Stores a resource of the tab's kind under `name`, made by the kit as a game would.
    void storeItem(int tab, const std::string& name) { storeImageFamilyItem(status->archiveId, tab, name); }
    // Stores the panel `name` whose button shows what `dress` gives it.
    void storePanel(const std::string& name, const std::function<void(WidgetButton&)>& dress) {
        const int id = kit().guiMgr().create(name.c_str(), GUIMgr::KIND_PANEL);
        ASSERT_GT(id, 0);
        WidgetButton* play = kit().guiMgr().getPanel(id)->createButton("Play", 1);
        ASSERT_NE(play, nullptr);
        dress(*play);
        ASSERT_EQ(kit().guiMgr().getPanel(id)->save(status->archiveId), 0);
        kit().guiMgr().close(id);
    }
    void storeDocument(const std::string& name, const std::string& text) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "ZOV_XML");
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        block.size = text.size();
        ASSERT_GE(archive().blockAdd(block), 0);
    }
};

TEST_F(DeleteNamesUsers, EveryTabsQuestionNamesTheStoredItemsThatUseIt) {
    const struct {
        int tab;
        const char* noun;
        const char* name;
        const char* type;
        const char* users;  // the question's added line, "" when nothing uses the item
    } cases[] = {
        {CtrlImages::TAB_ID, "Image", "pic", "ZOV_IMAGE",
         "\nIt is used by the panel \"HudI\", which will lose it."},
        {CtrlSprites::TAB_ID, "Sprite", "walker", "ZOV_SPRITE",
         "\nIt is used by the panel \"HudS\" and the setup layout \"look.xml\", which will lose it."},
        {CtrlFonts::TAB_ID, "Font", "big", "ZOV_FONT",
         "\nIt is used by the panel \"HudF\" and the setup layout \"look.xml\", which will lose it."},
        {CtrlCursors::TAB_ID, "Cursor", "arrow", "ZOV_CURSOR",
         "\nIt is used by the setup layout \"look.xml\", which will lose it."},
        // No kind of stored item here names a tile of this tab.
        {CtrlTiles::TAB_ID, "Tile", "wall", "ZOV_TILE", ""},
    };
    for (const auto& c : cases) ASSERT_NO_FATAL_FAILURE(storeItem(c.tab, c.name));
    storePanel("HudI", [&](WidgetButton& play) {
        ASSERT_EQ(play.setBackgroundImage(status->archiveId, "pic", WS_NORMAL), 0);
    });
    storePanel("HudS", [&](WidgetButton& play) {
        ASSERT_EQ(play.setBackgroundSprite(status->archiveId, "walker", WS_HOVERED, 0), 0);
    });
    const int font = kit().fontMgr().load(status->archiveId, "big");
    ASSERT_GT(font, 0);
    storePanel("HudF", [&](WidgetButton& play) { ASSERT_EQ(play.setFont(font, WS_NORMAL), 0); });
    // An open font cannot be deleted: the panel's font is let go of as the panel is.
    kit().fontMgr().close(font);
    storeDocument("look.xml", "<zov_setup cursor=\"arrow\" font=\"big\"><main name=\"walker\"/></zov_setup>");
    status->listsChanged = true;
    app->updateFrame();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.noun);
        clickTab(c.tab);
        CtrlImages& on = tabWithId(c.tab);
        ASSERT_EQ(select(on, c.name), 0);
        const std::vector<std::string> before = liveBlocks();
        const std::string question = std::string("Delete ") + c.noun + "\nAre you sure you want to delete \"" + c.name +
                                     "\" " + c.noun + "?" + c.users;
        std::string box;
        EXPECT_EQ(answering(SDLK_N, box, [&] { return on.onAction(CtrlBase::ID_DELETE, 0); }), -1);
        EXPECT_EQ(box, question);
        EXPECT_EQ(liveBlocks(), before) << "No keeps everything";

        answering(SDLK_Y, box, [&] { return on.onAction(CtrlBase::ID_DELETE, 0); });
        EXPECT_EQ(box, question);
        const std::vector<std::string> after = liveBlocks();
        const std::string item = std::string(c.name) + ":" + c.type;
        EXPECT_EQ(std::count(after.begin(), after.end(), item), 0) << "Yes deletes the item";
        for (const char* user : {"HudI/Play:ZOV_GUIWIDGET", "HudS/Play:ZOV_GUIWIDGET", "look.xml:ZOV_XML"})
            EXPECT_EQ(std::count(after.begin(), after.end(), user), 1) << user << " stays";
    }
}

// Many users with long names: the question names eight at most and says how many more, and the
// box, at the smallest window, shows all it names: the long line goes on below, nothing is cut.
TEST_F(DeleteNamesUsers, AQuestionNamingManyLongNamedUsersShowsThemWhole) {
    ASSERT_NO_FATAL_FAILURE(storeItem(CtrlImages::TAB_ID, "pic"));
    std::string users;
    for (char n = 'A'; n <= 'J'; ++n) {
        const std::string panel = std::string("Hud") + n + "_a_panel_with_a_rather_long_name_of_its_own";
        storePanel(panel, [&](WidgetButton& play) {
            ASSERT_EQ(play.setBackgroundImage(status->archiveId, "pic", WS_NORMAL), 0);
        });
        if (n <= 'G') users += std::string(n == 'A' ? "" : ", ") + "the panel \"" + panel + "\"";
    }
    status->listsChanged = true;
    app->updateFrame();
    clickTab(CtrlImages::TAB_ID);
    CtrlImages& images = tabWithId(CtrlImages::TAB_ID);
    ASSERT_EQ(select(images, "pic"), 0);

    std::string box;
    EXPECT_EQ(answering(SDLK_N, box, [&] { return images.onAction(CtrlBase::ID_DELETE, 0); }), -1);
    EXPECT_EQ(box.find("..."), std::string::npos) << box;
    // The lines after the question's own, read as one.
    const size_t usedBy = box.find("\nIt is used by");
    ASSERT_NE(usedBy, std::string::npos) << box;
    std::string read = box.substr(usedBy + 1);
    std::replace(read.begin(), read.end(), '\n', ' ');
    EXPECT_EQ(read, "It is used by " + users + " and 3 more, which will lose it.");
    EXPECT_GT(std::count(box.begin(), box.end(), '\n'), 2) << box;
}

}  // namespace
