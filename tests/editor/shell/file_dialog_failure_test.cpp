// A file dialog that cannot be shown is never a silent cancel: every import button, and the
// archive menu's New and Open, end in a box that says what is missing.
#include <Kestrova/WidgetSimple.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "../modal_script.h"
#include "editor_fixture.h"
#include "tabs/ctrl_audio_tracks.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_videos.h"
#include "tabs/ctrl_xml.h"

using namespace Kestrova;

namespace {

// The platform's answer when no dialog could be shown.
void failingDialog(SDL_FileDialogType, SDL_DialogFileCallback callback, void* userdata, SDL_PropertiesID) {
    // The error text is set before the callback runs, because SDL reports a failed dialog with a
    // null file list and leaves the reason in SDL_GetError. A cancel would arrive as a non-null
    // list whose first entry is null.
    SDL_SetError("File dialog driver unsupported");
    callback(userdata, nullptr, -1);
}

// Runs the editor with an archive open while the replaced show function always fails and PATH
// names a single empty directory.
class FileDialogFailure : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        directory = uniqueTempPath("nodialog");
        std::filesystem::create_directories(directory + "/bin");
        createArchive(directory + "/work.kdc");
        app->updateFrame();
        runFrames(1);
        Kestrova::setFileDialogShow(&failingDialog);
        // No dialog program anywhere on the PATH.
        const char* path = std::getenv("PATH");
        // Kept apart from the text so that TearDown can tell an unset PATH from an empty one. The
        // text itself is copied, since the pointer from getenv may not outlive the setenv below.
        hadPath = path != nullptr;
        if (path) previousPath = path;
        // This changes the environment of the whole test process, so later tests would see it too
        // if TearDown did not put the old value back.
        setenv("PATH", (directory + "/bin").c_str(), 1);
    }
    void TearDown() override {
        if (hadPath) {
            setenv("PATH", previousPath.c_str(), 1);
        } else {
            unsetenv("PATH");
        }
        EditorTest::TearDown();
        // Removed last, after the base fixture has torn down, because the archive created in SetUp
        // lies in this directory.
        std::filesystem::remove_all(directory);
    }

    // Clicks at `at` and reads the box the click opens, answering it with OK; "" for none.
    std::string boxOfClick(SDL_FPoint at) {
        driver->click(at.x, at.y);
        std::string text;
        RunningClock running;
        // The script has to be in place before deliverWidgetEvents below, since the box is read
        // and answered while that call runs. The text is captured by reference and returned
        // afterwards.
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&text] {
                  Panel* box = frontPanel();
                  // Calling rfind from position 0 tests for a prefix. With any other panel in
                  // front the text stays empty, which the caller's comparison then reports.
                  if (!box || std::string(box->getName().c_str()).rfind("messageBox", 0) != 0) return;
                  // Labels are read in id order from 10 to 39, passing over 11, and joined with
                  // "|". A title and two lines thus come back as "title|line|line", the form the
                  // test compares with.
                  for (int id = 10; id < 40; ++id) {
                      Kestrova::string line;
                      WidgetLabel* label = id == 11 ? nullptr : box->getLabel(id);
                      if (label && label->getText(line)) text += std::string(text.empty() ? "" : "|") + line.c_str();
                  }
              })
            .key(SDLK_O);
        deliverWidgetEvents();
        return text;
    }

    // The tab's panel, which carries the tab's name.
    Panel* tabPanel(int tabId) {
        for (CtrlBase* controller : app->getControllers()) {
            if (controller->getTabId() != tabId) continue;
            // Tries 1024 consecutive panel ids for one that bears the controller's name. The
            // result is null when no controller has the tab id or no such panel exists, so callers
            // must check it.
            for (int id = 0x42000000; id < 0x42000400; ++id) {
                Panel* candidate = kit().guiMgr().getPanel(id);
                if (candidate && candidate->getName() == controller->getName()) return candidate;
            }
        }
        return nullptr;
    }

    std::string directory;
    // Holds a value only when hadPath is true.
    std::string previousPath;
    bool hadPath = false;
};

// A button that shows a file dialog: on a tab's panel, or (tab 0) in the archive menu.
struct DialogButton {
    int tabId;
    int buttonId;
    // Also the first label expected in the failure box, and the source of the test's name.
    const char* title;
};

class EveryDialog : public FileDialogFailure, public ::testing::WithParamInterface<DialogButton> {};

TEST_P(EveryDialog, ThatCannotOpenShowsABoxNamingWhatIsMissing) {
    const DialogButton& button = GetParam();
    Panel* owner = menu();
    // Tab 0 keeps the menu as the owner. Otherwise the tab must be current before its panel is
    // looked up and its button clicked.
    if (button.tabId != 0) {
        clickTab(button.tabId);
        ASSERT_EQ(app->getCurrentTab(), button.tabId);
        owner = tabPanel(button.tabId);
    }
    ASSERT_NE(owner, nullptr);
    Widget* widget = owner->getWidgetByID(button.buttonId);
    ASSERT_NE(widget, nullptr);
    // The whole text is compared, so a silent cancel, which gives "", fails just as a wrong title
    // or an additional label does.
    EXPECT_EQ(boxOfClick(centreOf(owner, widget)),
              std::string(button.title) +
                  "|The file dialog could not be opened:|No file dialog program was found: install zenity or a "
                  "desktop portal.");
}

INSTANTIATE_TEST_SUITE_P(FileDialogFailure, EveryDialog,
                         ::testing::Values(DialogButton{CtrlImages::TAB_ID, CtrlImages::ID_IMPORT, "Image import"},
                                           DialogButton{CtrlAudioTracks::TAB_ID, CtrlAudioTracks::ID_IMPORT,
                                                        "Sound import"},
                                           DialogButton{CtrlVideos::TAB_ID, CtrlVideos::ID_IMPORT, "Video import"},
                                           DialogButton{CtrlXML::TAB_ID, CtrlXML::DESCRIPTOR.importId,
                                                        "Import an XML"},
                                           DialogButton{0, EditorApp::ID_LOAD_KDC,
                                                        "Load a Kestrova Data Container file"},
                                           DialogButton{0, EditorApp::ID_NEW_KDC,
                                                        "Create a Kestrova Data Container file"}),
                         [](const ::testing::TestParamInfo<DialogButton>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "Image import" becomes "Imageimport". The titles must
                             // stay distinct once stripped.
                             std::string name;
                             for (const char c : std::string(info.param.title))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
