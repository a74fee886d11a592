// Unsaved changes are not dropped without a word: quitting, closing the archive, switching to
// another tab, opening another item of the list and starting a new item each ask first, name
// the tab and the item, and No goes back to the changes; a quit that comes while a panel of the
// menu is open is asked about the same way. Where nothing would be lost, the close question
// stays the plain one. Driven by clicks on the widgets and answered with keys.
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "../modal_script.h"
#include "editor_fixture.h"
#include "shell/event_loop.h"
#include "tabs/ctrl_audio_tracks.h"
#include "tabs/ctrl_images.h"

using namespace Kestrova;

namespace {

// Runs the whole editor on a temporary archive holding two images and checks what happens to an
// unsaved import when the user leaves it. SetUp puts the Images tab in front, importPicture makes
// it modified, and a way of leaving then runs under answering, which reads the message box and
// presses a key while the editor waits in it. EveryPath takes each way of leaving twice, first
// with No and then with Yes. QuitWhileOpen runs the editor's own loop with another panel in front,
// and the last test leaves with nothing modified. The tests judge the outcome by the archive id,
// the current tab, the selected row and the resolution label.
class UnsavedChanges : public EditorTest {
public:
    using EditorTest::app;
    using EditorTest::centreOf;
    using EditorTest::dialogAnswer;
    using EditorTest::menu;
    using EditorTest::status;

    void SetUp() override {
        EditorTest::SetUp();
        directory = uniqueTempPath("unsaved");
        std::filesystem::create_directories(directory);
        // The archive has to be open before storeImage runs, because each image is saved under
        // status->archiveId.
        createArchive(directory + "/work.kdc");
        for (const char* name : {"a", "b"}) storeImage(name);
        picture = directory + "/picture.bmp";
        // The picture is 6x4 while the stored images are 8x8, so the resolution label alone tells
        // whether the import or an archive item is shown.
        SDL_Surface* surface = SDL_CreateSurface(6, 4, SDL_PIXELFORMAT_XRGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF3060A0);
        ASSERT_TRUE(SDL_SaveBMP(surface, picture.c_str()));
        SDL_DestroySurface(surface);
        // The images went into the archive through the image manager, behind the tab's back. The
        // flag is set before updateFrame so that the list shows them and rows 1 and 2 can be
        // clicked.
        status->listsChanged = true;
        app->updateFrame();
        runFrames(2);
        ASSERT_EQ(app->getCurrentTab(), CtrlImages::TAB_ID);
    }
    void TearDown() override {
        // The fixture is taken down first and the directory removed after it, as the archive and
        // its lock file lie in there while the editor has them open.
        EditorTest::TearDown();
        std::filesystem::remove_all(directory);
    }

    void storeImage(const char* name) {
        SDL_Surface* surface = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF2080C0);
        const int image = kit().imageMgr().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        ASSERT_GT(image, 0);
        ASSERT_EQ(kit().imageMgr().get(image)->save(status->archiveId), 0);
        // Closing the image after the save leaves the copy in the archive as the one that a click
        // on its row has to load.
        kit().imageMgr().close(image);
    }

    CtrlBase& images() {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlImages::TAB_ID) return *controller;
        // The function returns a reference, so a missing tab has no value to stand for it; the
        // exception fails the test at this point.
        throw std::runtime_error("no Images tab");
    }
    Panel* imagesPanel() { return static_cast<CtrlImages&>(images()).getPanel(); }
    WidgetList* list() { return imagesPanel()->getList(CtrlBase::ID_LIST); }
    std::string selected() {
        Kestrova::string text;
        list()->getSelectedText(&text);
        return text.c_str();
    }
    std::string resolution() {
        Kestrova::string text;
        imagesPanel()->getLabel(CtrlImages::ID_RESOLUTION)->getText(text);
        return text.c_str();
    }

    // Where a click lands on a widget of a tab panel, on a tab's box, or on a row of the list.
    SDL_FPoint onWidget(int id) { return centreOf(imagesPanel(), imagesPanel()->getWidgetByID(id)); }
    SDL_FPoint onTab(int tabId) { return centreOf(menu(), menu()->getCheckBox(tabId)); }
    // Rows count from 1 and the point is the middle of the row, measured from the list's top
    // margin. With a margin of 4 and a font height of 20, row 2 is hit 4 + 20 + 10 = 34 pixels
    // below the list's top. Scrolling is not taken into account, which suits a list of two
    // entries.
    SDL_FPoint onRow(int index) {
        WidgetList* rows = list();
        const Font* font = kit().fontMgr().get(rows->getFont(WS_NORMAL));
        int top = 0;
        rows->getMargin(&top, nullptr, nullptr, nullptr);
        const int height = font ? font->getHeight() : 0;
        const Widget& base = imagesPanel()->baseWidget();
        return {static_cast<float>(base.getX() + rows->getX() + rows->getWidth() / 2),
                static_cast<float>(base.getY() + rows->getY() + top + (index - 1) * height + height / 2)};
    }

    // Clicks at `at`; a message box the click opens is read, then answered with `key`. The
    // box's text, or "" when none opened.
    std::string clickAnswering(SDL_FPoint at, SDL_Keycode key) {
        driver->click(at.x, at.y);
        // The widget events are delivered inside answering, so the script is already in place when
        // a handler opens a box and waits for its answer.
        return answering(key, [this] { deliverWidgetEvents(); });
    }
    // Runs `call`; the same for a box it opens.
    std::string answering(SDL_Keycode key, const std::function<void()>& call) {
        std::string text;
        RunningClock running;
        // The script must exist before `call` runs: a modal box keeps `call` from returning, and
        // the steps are taken while the box is drawing its frames.
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&text] {
                  Panel* box = frontPanel();
                  // rfind with position 0 is a prefix test, since the name of a box goes on after
                  // "messageBox". Another panel in front leaves the text empty.
                  if (box && std::string(box->getName().c_str()).rfind("messageBox", 0) == 0) text = boxText(box);
              })
            .key(key);
        call();
        return text;
    }
    static std::string boxText(Panel* box) {
        std::string text;
        // Joins the labels with ids 10 to 59 by line breaks, without 11. A missing id is passed
        // over instead of ending the walk, so a gap between labels does not cut the text short.
        // The plain close question comes out as three lines this way.
        for (int id = 10; id < 60; ++id) {
            WidgetLabel* label = id == 11 ? nullptr : box->getLabel(id);
            Kestrova::string line;
            if (label && label->getText(line)) text += std::string(text.empty() ? "" : "\n") + line.c_str();
        }
        return text;
    }

    // The text of the message box in front; "" when another panel or none is in front.
    static std::string frontBoxText() {
        Panel* box = frontPanel();
        return box && std::string(box->getName().c_str()).rfind("messageBox", 0) == 0 ? boxText(box) : "";
    }
    SDL_FPoint onMenuButton(int id) { return centreOf(menu(), menu()->getButton(id)); }

    // The picture imported through the Import button, the dialog answered with it.
    void importPicture() {
        // The answer for the file dialog is set before the click, because the import asks for it
        // while the click is being handled.
        dialogAnswer() = picture;
        // An empty result means that no box came up: importing over an unmodified tab asks
        // nothing. The key matters only if one does.
        EXPECT_EQ(clickAnswering(onWidget(CtrlImages::ID_IMPORT), SDLK_O), "");
        ASSERT_TRUE(images().isModified());
        ASSERT_EQ(resolution().rfind("6x4", 0), 0u) << resolution();
    }

    std::string directory;
    std::string picture;
};

// One way of leaving unsaved changes behind.
struct Path {
    // Becomes the end of the test's name, so it may hold only characters that GoogleTest accepts
    // there: letters, digits and underscores.
    const char* what;
    const char* openFirst;  // the list entry open when the picture is imported; "" for none
    // Takes this way out, answers the question with the key and returns the question's text. It is
    // called twice in one test, so it must work again after a No.
    std::function<std::string(UnsavedChanges&, SDL_Keycode)> leave;
    // Text that the question must contain: the tab with its item, and below it what the user was
    // about to do.
    const char* item;
    const char* consequence;
    // Tells from the editor's state whether the leaving took place; it has to be false after No
    // and true after Yes.
    std::function<bool(UnsavedChanges&)> left;
};

class EveryPath : public UnsavedChanges, public ::testing::WithParamInterface<Path> {};

TEST_P(EveryPath, AsksNamingTabAndItemAndNoGoesBackToTheChanges) {
    const Path& path = GetParam();
    // Tests for an empty string, not for a null pointer. With a name given, row 1 is opened first
    // and the import then changes that item; without one, the import counts as a new item.
    if (*path.openFirst) {
        ASSERT_EQ(clickAnswering(onRow(1), SDLK_O), "");
        ASSERT_EQ(selected(), path.openFirst);
    }
    importPicture();

    const std::string question = path.leave(*this, SDLK_N);
    EXPECT_NE(question.find(path.item), std::string::npos) << question;
    EXPECT_NE(question.find(path.consequence), std::string::npos) << question;
    EXPECT_NE(question.find("lost"), std::string::npos) << question;
    EXPECT_FALSE(path.left(*this));
    EXPECT_EQ(app->getCurrentTab(), CtrlImages::TAB_ID);
    EXPECT_TRUE(images().isModified());
    EXPECT_EQ(resolution().rfind("6x4", 0), 0u) << resolution();
    EXPECT_EQ(selected(), path.openFirst);
    EXPECT_GT(status->archiveId, 0);

    // The same step again, now with Yes. An identical question shows that No left the tab, the
    // item and the changes as they were.
    EXPECT_EQ(path.leave(*this, SDLK_Y), question);
    EXPECT_TRUE(path.left(*this));
}

SDL_FPoint closeButton(UnsavedChanges& t) { return t.centreOf(t.menu(), t.menu()->getButton(EditorApp::ID_CLOSE_KDC)); }

INSTANTIATE_TEST_SUITE_P(
    UnsavedChanges, EveryPath,
    ::testing::Values(
        Path{"NewOverAnImport", "",
             [](UnsavedChanges& t, SDL_Keycode key) { return t.clickAnswering(t.onWidget(CtrlBase::ID_NEW), key); },
             "the Images tab (a new item, not saved yet)", "starting a new item",
             [](UnsavedChanges& t) { return t.resolution() == "No image"; }},
        Path{"AnotherItem", "a", [](UnsavedChanges& t, SDL_Keycode key) { return t.clickAnswering(t.onRow(2), key); },
             "the Images tab (\"a\")", "opening \"b\"",
             [](UnsavedChanges& t) { return t.selected() == "b" && t.resolution().rfind("8x8", 0) == 0; }},
        Path{"TabSwitch", "a",
             [](UnsavedChanges& t, SDL_Keycode key) {
                 return t.clickAnswering(t.onTab(CtrlAudioTracks::TAB_ID), key);
             },
             "the Images tab (\"a\")", "switching to the Audio tab",
             [](UnsavedChanges& t) { return t.app->getCurrentTab() == CtrlAudioTracks::TAB_ID; }},
        Path{"Close", "", [](UnsavedChanges& t, SDL_Keycode key) { return t.clickAnswering(closeButton(t), key); },
             "the Images tab (a new item, not saved yet)", "closing \"",
             [](UnsavedChanges& t) { return t.status->archiveId == 0; }},
        Path{"Quit", "a",
             [](UnsavedChanges& t, SDL_Keycode key) {
                 // Starts at -1, which neither expected result equals, so a call that did not come
                 // back with an answer cannot pass for a No.
                 int answer = -1;
                 const std::string text = t.answering(key, [&] { answer = t.app->onQuit(); });
                 // A refused quit gives 0 and a confirmed one EditorApp::QUIT.
                 EXPECT_EQ(answer, key == SDLK_Y ? EditorApp::QUIT : 0);
                 return text;
             },
             "the Images tab (\"a\")", "closing \"", [](UnsavedChanges& t) { return t.status->archiveId == 0; }}),
    [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.what); });

// A panel of the menu, opened by the steps of `open` in the editor's own loop.
struct PanelOpen {
    const char* what;
    const char* inFront;  // the start of the name of the panel in front when the quit comes
    // Only queues its clicks in the script; they are carried out later, once runEventLoop is
    // drawing frames.
    std::function<void(UnsavedChanges&, ModalScript&)> open;
};

// GoogleTest finds this overload by its name and prints the short label instead of the raw bytes
// of the struct.
void PrintTo(const PanelOpen& panel, std::ostream* out) { *out << panel.what; }

class QuitWhileOpen : public UnsavedChanges, public ::testing::WithParamInterface<PanelOpen> {};

TEST_P(QuitWhileOpen, ThePanelGoesAndTheQuitAsksNoKeepsTheChangesAndYesEnds) {
    ASSERT_EQ(clickAnswering(onRow(1), SDLK_O), "");
    importPicture();
    // The lock file exists while the archive is open, so its absence at the end shows that the
    // confirmed quit really closed the archive.
    const std::string lockFile = directory + "/work.kdc.lock";
    ASSERT_TRUE(std::filesystem::exists(lockFile));

    std::string inFront, firstQuestion, secondQuestion;
    // The steps run inside the loop and merely record what they see in these variables; the checks
    // follow after the loop, where a failure cannot leave it waiting.
    bool keptAfterNo = false, overran = false;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        GetParam().open(*this, script);
        // The waits give a panel frames to open or close before the next step looks at what is in
        // front.
        script.wait(2)
            .then([&] { inFront = frontPanel() ? frontPanel()->getName().c_str() : ""; })
            .quit()
            .wait(2)
            .then([&] { firstQuestion = frontBoxText(); })
            .key(SDLK_N)
            .wait(2)
            .then([&] {
                // After No the question must be gone, the archive still open and the 6x4 import
                // still shown as modified. All of it is read before the second quit changes
                // anything.
                keptAfterNo = frontBoxText().empty() && status->archiveId > 0 && images().isModified() &&
                              resolution().rfind("6x4", 0) == 0;
            })
            .quit()
            .wait(2)
            .then([&] { secondQuestion = frontBoxText(); })
            .key(SDLK_Y)
            .wait(2)
            // Only a loop that went on past Yes comes here; more quits end it all the same.
            .then([&] { overran = true; })
            .quit()
            .key(SDLK_Y)
            .quit()
            .key(SDLK_Y);
        // Returns once a quit has been confirmed. Everything queued above is played from within
        // this call.
        runEventLoop(*app);
    }
    EXPECT_EQ(inFront.rfind(GetParam().inFront, 0), 0u) << inFront;
    EXPECT_NE(firstQuestion.find("Unsaved changes would be lost by closing"), std::string::npos) << firstQuestion;
    EXPECT_NE(firstQuestion.find("the Images tab (\"a\")"), std::string::npos) << firstQuestion;
    EXPECT_TRUE(keptAfterNo) << "No did not keep the editor and its changes";
    EXPECT_EQ(secondQuestion, firstQuestion);
    EXPECT_FALSE(overran) << "Yes did not end the loop";
    EXPECT_EQ(status->archiveId, 0);
    EXPECT_FALSE(std::filesystem::exists(lockFile));
}

// A KDC file whose index is encrypted, so that opening it asks for the key.
std::string encryptedArchive(const std::string& path) {
    std::remove(path.c_str());
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int id = archives.create(path.c_str());
    Archive* archive = archives.get(id);
    // The key is set before encrypt, and the || chain stops at the first step that fails. The 6 is
    // the length of the key without its terminating zero.
    if (!archive || archive->setKey(reinterpret_cast<const uint8_t*>("sesame"), 6) != 0 || archive->encrypt() != 0)
        throw std::runtime_error("the encrypted archive could not be made");
    // Closed again so that the editor opens the file afresh and has to ask for the key.
    archives.close(id);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    UnsavedChanges, QuitWhileOpen,
    ::testing::Values(
        PanelOpen{"Tools", "Tools",
                  [](UnsavedChanges& t, ModalScript& s) { s.click(t.onMenuButton(EditorApp::ID_TOOLS_KDC)); }},
        PanelOpen{"ShowAllBlocks", "KDC Blocks",
                  [](UnsavedChanges& t, ModalScript& s) {
                      // The point inside the panel is passed as a function, because widget 4 can
                      // be found only once the panel is open. The menu button is already there, so
                      // its place is worked out at once.
                      s.click(t.onMenuButton(EditorApp::ID_TOOLS_KDC)).wait(2).click([] { return centreOfWidget(4); });
                  }},
        PanelOpen{"DefragQuestion", "messageBox",
                  [](UnsavedChanges& t, ModalScript& s) {
                      s.click(t.onMenuButton(EditorApp::ID_TOOLS_KDC)).wait(2).click([] { return centreOfWidget(8); });
                  }},
        PanelOpen{"Lock", "Lock-Unlock",
                  [](UnsavedChanges& t, ModalScript& s) { s.click(t.onMenuButton(EditorApp::ID_LOCK_KDC)); }},
        PanelOpen{"KeyPrompt", "Lock-Unlock",
                  [](UnsavedChanges& t, ModalScript& s) {
                      // The file is made and set as the dialog's answer while the steps are being
                      // queued, before the loop handles the click on Load.
                      t.dialogAnswer() = encryptedArchive(t.directory + "/locked.kdc");
                      s.click(t.onMenuButton(EditorApp::ID_LOAD_KDC));
                  }}),
    [](const ::testing::TestParamInfo<PanelOpen>& info) { return std::string(info.param.what); });

TEST_F(UnsavedChanges, NothingUnsavedMeansNoQuestionButThePlainCloseOne) {
    // In this test the key is there for a box that should not come: if one did, its text would
    // make the result differ from "".
    EXPECT_EQ(clickAnswering(onRow(1), SDLK_O), "");
    EXPECT_EQ(clickAnswering(onRow(2), SDLK_O), "");
    EXPECT_EQ(selected(), "b");
    EXPECT_EQ(clickAnswering(onWidget(CtrlBase::ID_NEW), SDLK_O), "");
    EXPECT_EQ(clickAnswering(onTab(CtrlAudioTracks::TAB_ID), SDLK_O), "");
    EXPECT_EQ(app->getCurrentTab(), CtrlAudioTracks::TAB_ID);
    const std::string question = answering(SDLK_Y, [this] { app->closeArchive(); });
    // Compares the whole text, so a word about unsaved changes added to the plain question would
    // fail here.
    EXPECT_EQ(question, "Close current KDC file\nFile \"" + directory + "/work.kdc\" is opened\nDo you want to close it?");
    EXPECT_EQ(status->archiveId, 0);
}

}  // namespace
