// What every tab does the same way: which blocks it lists, what a click on its list opens, and
// the pulse of the frame around Save while the open item has unsaved changes.
#include <Kestrova/Image.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include "editor_fixture.h"
#include "shell/ctrl_base.h"

using namespace Kestrova;

namespace {

class CtrlBaseTest : public EditorTest {
protected:
    CtrlBase* images() { return app->getControllers().front(); }
    Panel* imagesPanel() {
        for (int id = 0x42000000; id < 0x42000200; ++id) {
            Panel* tab = kit().guiMgr().getPanel(id);
            if (tab && tab->getName() == "Images") return tab;
        }
        return nullptr;
    }
    void addBlock(Archive& archive, const char* name, const char* type) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name);
        std::snprintf(block.type, sizeof block.type, "%s", type);
        uint8_t bytes[4] = {1, 2, 3, 4};
        block.data = bytes;
        block.size = sizeof bytes;
        ASSERT_GE(archive.blockAdd(block), 0) << name;
    }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        WidgetList* list = imagesPanel()->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            names.push_back(text.c_str());
        }
        return names;
    }
};

TEST_F(CtrlBaseTest, DeletedAndCompanionBlocksAndOtherTypesAreNeverListed) {
    createArchive(uniqueTempPath("list") + ".kdc");
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    ASSERT_NE(archive, nullptr);
    addBlock(*archive, "beta", "ZOV_IMAGE");
    addBlock(*archive, "#companion", "ZOV_IMAGE");
    addBlock(*archive, "alpha", "ZOV_IMAGE");
    addBlock(*archive, "gone", "ZOV_IMAGE");
    addBlock(*archive, "alphabet", "ZOV_IMAGEX");
    addBlock(*archive, "doc", "ZOV_XML");
    Archive::Block gone;
    std::snprintf(gone.name, sizeof gone.name, "gone");
    std::snprintf(gone.type, sizeof gone.type, "ZOV_IMAGE");
    ASSERT_EQ(archive->blockDelete(gone), 0);

    EXPECT_EQ(images()->refreshList(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"alpha", "beta"}));

    // The selection survives a re-listing while its name is there, and is cleared when not.
    WidgetList* list = imagesPanel()->getList(CtrlBase::ID_LIST);
    list->setSelectedIndex(2);
    images()->refreshList();
    Kestrova::string selected;
    list->getSelectedText(&selected);
    EXPECT_EQ(selected, "beta");
    Archive::Block beta;
    std::snprintf(beta.name, sizeof beta.name, "beta");
    std::snprintf(beta.type, sizeof beta.type, "ZOV_IMAGE");
    ASSERT_EQ(archive->blockDelete(beta), 0);
    images()->refreshList();
    EXPECT_EQ(listed(), (std::vector<std::string>{"alpha"}));
    EXPECT_EQ(list->getSelectedIndex(), 0);
}

// The empty part of a tab's list, below its last row, holds no item: a click there selects
// nothing and opens nothing, where a click on a row opens that row's item.
TEST_F(CtrlBaseTest, AClickBelowTheLastRowOfTheListSelectsNothing) {
    createArchive(uniqueTempPath("rows") + ".kdc");
    for (const char* name : {"alpha", "beta"}) {
        SDL_Surface* surface = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
        const int image = kit().imageMgr().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        ASSERT_GT(image, 0);
        ASSERT_EQ(kit().imageMgr().get(image)->save(status->archiveId), 0);
        kit().imageMgr().close(image);
    }
    ASSERT_EQ(images()->refreshList(), 0);
    runFrames(1);
    Panel* panel = imagesPanel();
    WidgetList* list = panel->getList(CtrlBase::ID_LIST);
    ASSERT_EQ(listed(), (std::vector<std::string>{"alpha", "beta"}));
    const float x = static_cast<float>(panel->baseWidget().getX() + list->getX() + 10);
    const float top = static_cast<float>(panel->baseWidget().getY() + list->getY());
    const auto openName = [panel] {
        Kestrova::string name;
        panel->getTextEdit(CtrlBase::ID_NAME_FIELD)->getText(name);
        return std::string(name.c_str());
    };

    click(x, top + static_cast<float>(list->getHeight()) - 5);
    EXPECT_EQ(list->getSelectedIndex(), 0);
    EXPECT_EQ(openName(), "");

    int margin = 0;
    list->getMargin(&margin, nullptr, nullptr, nullptr);
    click(x, top + static_cast<float>(margin) + 2);
    EXPECT_EQ(list->getSelectedIndex(), 1);
    EXPECT_EQ(openName(), "alpha");
    click(x, top + static_cast<float>(list->getHeight()) - 5);
    EXPECT_EQ(list->getSelectedIndex(), 1) << "the open item's row stays selected";
    EXPECT_EQ(openName(), "alpha");
}

TEST_F(CtrlBaseTest, TheUnsavedFramePulsesFrom68AtTheFirstFrameTo255AtTheFortieth) {
    createArchive(uniqueTempPath("pulse") + ".kdc");
    Panel* panel = imagesPanel();
    WidgetFrame* frame = panel->getFrame(CtrlBase::ID_SAVE_DIRTY_FRAME);
    ASSERT_NE(frame, nullptr);

    // No selection and no name: Save is disabled and the frame stays hidden though modified.
    images()->updateControls();
    images()->setModified(true);
    EXPECT_NE(frame->status(), GS_SHOWN);

    panel->getTextEdit(CtrlBase::ID_NAME_FIELD)->setText("hero");
    images()->updateControls();
    images()->setModified(false);
    images()->setModified(true);
    EXPECT_EQ(frame->status(), GS_SHOWN);
    EXPECT_EQ(frame->getAlphaMod(), 68);
    for (int counter = 2; counter <= 40; ++counter) images()->updateModifiedIndicator();
    EXPECT_EQ(frame->getAlphaMod(), 255);
    for (int counter = 41; counter <= 80; ++counter) images()->updateModifiedIndicator();
    EXPECT_EQ(frame->getAlphaMod(), 64);
    EXPECT_EQ(frame->getWidth(), 34);
    EXPECT_EQ(frame->getBorderWidth(WS_NORMAL), 2);

    images()->setModified(false);
    EXPECT_NE(frame->status(), GS_SHOWN);
}

TEST_F(CtrlBaseTest, NamesAreCutTo63Characters) {
    createArchive(uniqueTempPath("names") + ".kdc");
    WidgetTextEdit* field = imagesPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD);
    for (size_t length : {63u, 64u, 80u}) {
        field->setText(std::string(length, 'n').c_str());
        images()->updateControls();
        Kestrova::string text;
        field->getText(text);
        EXPECT_EQ(text.size(), 63u) << length;
    }
}

}  // namespace
