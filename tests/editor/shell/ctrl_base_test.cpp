// What every tab does the same way: which blocks it lists, what a click on its list opens, and
// the pulse of the frame around Save while the open item has unsaved changes.
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

// Two stored names that differ only in a letter beyond ASCII ("Caf" and "Café") are drawn
// differently in the block list: the letter the editor's font lacks shows as a stand-in.
TEST_F(CtrlBaseTest, NamesThatDifferInALetterTheFontLacksAreToldApartInTheList) {
    createArchive(uniqueTempPath("letters") + ".kdc");
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    ASSERT_NE(archive, nullptr);
    addBlock(*archive, "Caf", "ZOV_IMAGE");
    addBlock(*archive, "Caf\xC3\xA9", "ZOV_IMAGE");
    ASSERT_EQ(images()->refreshList(), 0);
    ASSERT_EQ(listed(), (std::vector<std::string>{"Caf", "Caf\xC3\xA9"}));
    drawFrameNow();
    WidgetList* list = imagesPanel()->getList(CtrlBase::ID_LIST);
    const int rowHeight = kit().fontMgr().get(resources->getResource(ResourceManager::kEditorFont))->getHeight();
    const SDL_FPoint centre = centreOf(imagesPanel(), list);
    const int left = static_cast<int>(centre.x) - list->getWidth() / 2 + 4;
    const int top = static_cast<int>(centre.y) - list->getHeight() / 2;
    // The first rows' pixels, from the top of the list: each of the rows' bands.
    const auto band = [&](int row) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < rowHeight; ++y)
            for (int x = 0; x < 80; ++x) {
                const SDL_Color c = driver->pixel(left + x, top + 3 + row * rowHeight + y);
                pixels.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return pixels;
    };
    EXPECT_NE(band(0), band(1));
}

// A name the editor puts into the field (a file's name on import) is cut to what a block
// name holds, never inside a letter.
TEST_F(CtrlBaseTest, NamesAreCutTo63BytesOfWholeLetters) {
    createArchive(uniqueTempPath("names") + ".kdc");
    WidgetTextEdit* field = imagesPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD);
    const struct {
        std::string set;
        std::string kept;
    } cases[] = {
        {std::string(63, 'n'), std::string(63, 'n')},
        {std::string(80, 'n'), std::string(63, 'n')},
        {std::string(62, 'n') + "\xC3\xA9", std::string(62, 'n')},
    };
    for (const auto& c : cases) {
        field->setText(c.set.c_str());
        images()->updateControls();
        Kestrova::string text;
        field->getText(text);
        EXPECT_EQ(std::string(text.c_str()), c.kept) << c.set.size();
    }
}

// The block list's scroll bar with 70 blocks, driven by real pointer motion as a hand moves it
// and ten times faster, the editor running its controls between frames as its loop does: the
// thumb is long enough to take, the list follows it while it is held, to the last rows and
// back to the first, and a click in the track turns one page.
TEST_F(CtrlBaseTest, TheBlockListFollowsItsScrollThumbAtAnyPace) {
    createArchive(uniqueTempPath("scroll") + ".kdc");
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    ASSERT_NE(archive, nullptr);
    for (int i = 0; i < 70; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "block%02d", i);
        addBlock(*archive, name, "ZOV_IMAGE");
    }
    ASSERT_EQ(images()->refreshList(), 0);
    images()->updateControls();
    WidgetList* list = imagesPanel()->getList(CtrlBase::ID_LIST);
    WidgetSlider* slider = imagesPanel()->getSlider(CtrlBase::ID_LIST_SLIDER);
    int visible = 0;
    list->getVisibleItems(&visible);
    const int last = 70 - visible;
    ASSERT_GT(last, 40);
    const auto firstRow = [&] {
        int first = -1;
        list->getScroll(&first);
        return first;
    };
    // One frame of the editor's loop: the kit's events handed on, then the controls brought up
    // to date as the loop does whenever the queue runs dry.
    const auto frame = [&] {
        runFrames(1);
        app->updateControls();
    };
    const SDL_FPoint middle = centreOf(imagesPanel(), slider);
    const float top = middle.y - slider->getHeight() / 2.0f;
    const float bottom = top + slider->getHeight();
    // The thumb's rows, by the colour it is drawn with.
    slider->setBackgroundColor(250, 0, 0, WS_ACTION);
    frame();
    std::vector<int> rows;
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y)
        if (driver->pixel(static_cast<int>(middle.x), y).r == 250) rows.push_back(y);
    ASSERT_GE(rows.size(), 9u) << "a thumb a pointer can take";

    for (const float pace : {300.0f, 3000.0f}) {
        SCOPED_TRACE(testing::Message() << pace << " px/s");
        float pointer = static_cast<float>(rows.front() + rows.back()) / 2.0f;
        driver->moveMouse(middle.x, pointer);
        driver->press(middle.x, pointer);
        frame();
        const float perFrame = pace / GuiDriver::FRAME_RATE;
        for (const float target : {bottom + 30.0f, top - 30.0f}) {
            int previous = firstRow();
            while (std::fabs(target - pointer) > 0.5f) {
                pointer += std::clamp(target - pointer, -perFrame, perFrame);
                SDL_WarpMouseInWindow(driver->screen().getWindow(), middle.x, pointer);
                frame();
                EXPECT_EQ(firstRow(), slider->getValue()) << "pointer at " << pointer;
                EXPECT_TRUE(target > pointer ? firstRow() >= previous : firstRow() <= previous) << "pointer at " << pointer;
                previous = firstRow();
            }
            EXPECT_EQ(firstRow(), target > top ? last : 0);
        }
        driver->release(middle.x, pointer);
        frame();
        EXPECT_EQ(firstRow(), 0);
    }
    // A click low in the track, below the thumb, turns one page of the rows shown, not more.
    click(middle.x, bottom - 20.0f);
    app->updateControls();
    EXPECT_EQ(firstRow(), visible);
    EXPECT_EQ(firstRow(), slider->getValue());
}

}  // namespace
