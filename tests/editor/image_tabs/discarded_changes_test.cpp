// A discard goes back to the stored item: in each tab of the image family, an item renamed and
// given another alpha, then left for another tab once the user agreed to lose the changes,
// shows the stored item again on return, its name included, and Save stores nothing new.
#include <Kestrova/WidgetSimple.h>

#include <algorithm>

#include "image_tabs_fixture.h"
#include "tabs/ctrl_cursors.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"
#include "tabs/ctrl_undelete.h"

using namespace Kestrova;

namespace {

// The name does three jobs: it labels the parameter, ends the test's name, which allows only
// letters, digits and underscores, and must match the tab's name in the unsaved changes question.
struct FamilyTab {
    const char* name;
    int tabId;
    const char* blockType;
};

// GoogleTest finds this overload by the argument's type; without it a failure would print the
// struct as raw bytes.
void PrintTo(const FamilyTab& tab, std::ostream* out) { *out << tab.name; }

// The fixture base is already a GoogleTest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DiscardedChanges : public ImageTabsTest, public ::testing::WithParamInterface<FamilyTab> {
protected:
    CtrlImages& family() { return *controllerWithId(GetParam().tabId); }
    // The cast is unchecked, so the id must belong to a tab derived from CtrlImages, as those of
    // the four parameters do.
    CtrlImages* controllerWithId(int tabId) {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == tabId) return static_cast<CtrlImages*>(controller);
        throw std::runtime_error("no such tab");
    }
    std::string nameField() {
        Kestrova::string text;
        family().getPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD)->getText(text);
        return text.c_str();
    }
    float alpha() { return family().getPanel()->getNumberEdit(CtrlImages::ID_ALPHA)->getValue(); }
    // Sorted, so that two snapshots compare equal whatever order the archive lists its blocks in.
    std::vector<std::string> sortedBlocks() {
        std::vector<std::string> blocks = liveBlocks();
        std::sort(blocks.begin(), blocks.end());
        return blocks;
    }
};

TEST_P(DiscardedChanges, LeavingWithConsentShowsTheStoredItemAgainAndSaveStoresNothingNew) {
    const std::string picture = directory + "/logo.png";
    ASSERT_TRUE(make("convert -size 16x16 xc:white PNG24:'" + picture + "'"));
    clickTab(GetParam().tabId);
    importByClick(family(), picture);
    typeInto(family().getPanel(), CtrlBase::ID_NAME_FIELD, "logo");
    clickWidget(family().getPanel(), CtrlBase::ID_SAVE);
    const std::vector<std::string> stored = sortedBlocks();
    // Looks for the item's own block only, since a tab may store more than one: a cursor's image
    // has a block beside it.
    ASSERT_NE(std::find(stored.begin(), stored.end(), std::string("logo:") + GetParam().blockType), stored.end());
    ASSERT_FALSE(family().isModified());
    ASSERT_EQ(alpha(), 255);

    typeInto(family().getPanel(), CtrlImages::ID_ALPHA, "100");
    typeInto(family().getPanel(), CtrlBase::ID_NAME_FIELD, "logo9");
    ASSERT_EQ(alpha(), 100);
    ASSERT_TRUE(family().isModified());
    // The question comes up once the click on the other tab's box reaches the application.
    const SDL_FPoint otherTab = centreOf(menu(), menu()->getCheckBox(CtrlUndelete::TAB_ID));
    driver->click(otherTab.x, otherTab.y);
    std::string question;
    // The question waits for its answer inside the event delivery, so the delivery has to run
    // within answering(), which presses Y meanwhile. The 0 is just the callback's result.
    answering(SDLK_Y, question, [&] {
        deliverWidgetEvents();
        return 0;
    });
    // The question names the item as stored, "logo", although the field already reads "logo9".
    EXPECT_NE(question.find("Unsaved changes in the " + std::string(GetParam().name) + " tab (\"logo\")"),
              std::string::npos)
        << question;
    ASSERT_EQ(app->getCurrentTab(), CtrlUndelete::TAB_ID);

    clickTab(GetParam().tabId);
    EXPECT_EQ(nameField(), "logo");
    EXPECT_EQ(alpha(), 255);
    EXPECT_FALSE(family().isModified());
    clickWidget(family().getPanel(), CtrlBase::ID_SAVE);
    // Had the typed name outlived the discard, this save would have added a "logo9" block to the
    // list.
    EXPECT_EQ(sortedBlocks(), stored);
}

INSTANTIATE_TEST_SUITE_P(ImageFamily, DiscardedChanges,
                         ::testing::Values(FamilyTab{"Images", CtrlImages::TAB_ID, "ZOV_IMAGE"},
                                           FamilyTab{"Cursors", CtrlCursors::TAB_ID, "ZOV_CURSOR"},
                                           FamilyTab{"Tiles", CtrlTiles::TAB_ID, "ZOV_TILE"},
                                           FamilyTab{"Sprites", CtrlSprites::TAB_ID, "ZOV_SPRITE"}),
                         [](const ::testing::TestParamInfo<FamilyTab>& info) { return std::string(info.param.name); });

}  // namespace
