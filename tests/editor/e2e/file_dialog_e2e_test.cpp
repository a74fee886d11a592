// The built EditorZov on its own Xvfb with the real file chooser (zenity): a user clicks New,
// pastes where the archive goes into the save dialog and presses Return; in a later run Open's
// dialog, answered the same way, opens that archive again. The dialogs are answered with
// xdotool's keyboard and the clipboard xclip serves, as a user pastes a path copied elsewhere.
#include <Kestrova/Archive.h>

#include <algorithm>
#include <sstream>

#include "editor_program_fixture.h"
#include "x_client.h"

namespace {

using namespace std::chrono_literals;

// The menu bar's New and Open buttons.
constexpr int NEW_X = 20, OPEN_X = 60;

class RealFileDialog : public EditorProgram {
protected:
    void SetUp() override {
        for (const char* program : {"zenity", "Xvfb", "xdotool", "xclip"})
            if (output(std::string("command -v ") + program).empty())
                GTEST_SKIP() << program << " is not installed: the real file dialog cannot be shown and answered";
        EditorProgram::SetUp();
        xClient = std::make_unique<XClient>(xServer->display());
        ASSERT_TRUE(xClient->connected()) << "no X connection of the test's own to " << xServer->display();
        scratch = uniqueTempPath("dialog");
        std::filesystem::create_directories(scratch + "/gtk-3.0");
        // A blinking caret or an animation would keep the dialog from ever standing still.
        std::ofstream(scratch + "/gtk-3.0/settings.ini") << "[Settings]\ngtk-cursor-blink=false\n"
                                                         << "gtk-enable-animations=false\n";
    }
    void TearDown() override {
        if (!scratch.empty()) std::filesystem::remove_all(scratch);
        xClient.reset();
        EditorProgram::TearDown();
    }

    // The dialogs come from zenity, whatever desktop portal the machine has; GTK reads its
    // settings from, and keeps its recent files in, a folder of the test's own, and asks for
    // no accessibility bus, which a bare X server lacks.
    std::vector<std::string> dialogEnvironment() const {
        return {"SDL_FILE_DIALOG_DRIVER=zenity", "NO_AT_BRIDGE=1",        "GSETTINGS_BACKEND=memory",
                "XDG_DATA_HOME=" + scratch,      "XDG_CONFIG_HOME=" + scratch, "XDG_CACHE_HOME=" + scratch};
    }

    // The dialog program's visible windows.
    std::vector<std::string> chooserWindows() {
        return lines(output(x("xdotool search --onlyvisible --class '^zenity$' 2>/dev/null")));
    }
    bool shown(const std::string& dialog) {
        const std::vector<std::string> windows = chooserWindows();
        return std::find(windows.begin(), windows.end(), dialog) != windows.end();
    }
    // What stands beside the chooser, told apart as a window manager tells windows apart:
    // the location field's popup of matching files (a list GTK places itself, as a combo box's)
    // or a box the chooser raises over itself (an error, a question). Anything else the
    // dialog program shows (a tooltip) takes no keys and counts as nothing.
    enum class Beside { NOTHING, POPUP, BOX };
    Beside besideChooser(const std::string& dialog) {
        Beside found = Beside::NOTHING;
        for (const std::string& window : chooserWindows()) {
            if (window == dialog) continue;
            const XClient::WindowFacts facts = xClient->facts(std::stoul(window));
            if (!facts.viewable) continue;
            if (facts.type == "_NET_WM_WINDOW_TYPE_DIALOG" && facts.transientFor == std::stoul(dialog))
                return Beside::BOX;
            if (facts.overrideRedirect && facts.type == "_NET_WM_WINDOW_TYPE_COMBO") found = Beside::POPUP;
        }
        return found;
    }
    // True once the chooser's location field holds `path`: the whole field is selected, and
    // GTK hands what is selected to whoever asks for the primary selection.
    bool fieldHolds(const std::string& path) {
        run(x("xdotool key --clearmodifiers ctrl+a 2>/dev/null"));
        return waitUntil([&] { return xClient->primarySelection(kEventLimit / 12) == path; }, kEventLimit / 6);
    }
    // Puts `path` on the clipboard, served by xclip (which stays in the background until
    // another program takes the clipboard or the X server ends); true once a reader gets it.
    bool offerClipboard(const std::string& path) {
        run("printf '%s' '" + path + "' | " + x("xclip -selection clipboard >/dev/null 2>&1"));
        return waitUntil([&] { return output(x("timeout 5 xclip -o -selection clipboard 2>/dev/null")) == path; },
                         kEventLimit / 6);
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> found;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) found.push_back(line);
        return found;
    }

    // Gives `window` the keyboard; true once the X server says it has it.
    bool focus(const std::string& window) {
        run(x("timeout 10 xdotool windowfocus --sync " + window + " 2>/dev/null"));
        return output(x("xdotool getwindowfocus 2>/dev/null")) == window;
    }

    // Clicks a menu button that opens a file dialog, as a user does: once the editor stands
    // still, and again when no dialog program started after a while (a busy editor now and then
    // lets a click go by). False, with the failure recorded, when none ever started.
    bool clickForDialog(const std::string& window, int px) {
        waitUntilStill(window, kFlickerPixels);
        const std::string started = "pgrep -P " + std::to_string(editor) + " zenity";
        for (int attempt = 0; attempt < 4; ++attempt) {
            click(window, px, MENU_Y);
            if (waitUntil([&] { return !output(started).empty(); }, kEventLimit / 4)) return true;
        }
        ADD_FAILURE() << "no file dialog started after four clicks";
        return false;
    }

    // Answers the dialog titled `title` as a user does with the keyboard: the location field
    // (Ctrl+L), the whole path over whatever it held, Return. False, with the failure recorded,
    // when the dialog never came or never closed.
    bool answerFileDialog(const std::string& title, const std::string& path) {
        // Asked again until it answers: a search meets windows that go while it reads them (the
        // last dialog's, a completion popup) and then ends without a match.
        std::string dialog;
        waitUntil(
            [&] {
                dialog = output(x("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -n 1"));
                return !dialog.empty();
            },
            kEventLimit);
        if (dialog.empty()) {
            ADD_FAILURE() << "no dialog titled '" << title << "' showed";
            return false;
        }
        // GTK builds the chooser's widgets after the window maps, and keys sent before they
        // stand are lost. The pointer goes out of the way, where it raises no tooltip.
        run(x("xdotool mousemove 1599 1199"));
        if (!waitUntilStill(dialog)) {
            ADD_FAILURE() << "the dialog '" << title << "' never stood still";
            return false;
        }
        // Without a window manager nobody else hands out the keyboard: the dialog gets it, and
        // the keys go once the server says it has it.
        if (!waitUntil([&] { return focus(dialog); }, kEventLimit)) {
            ADD_FAILURE() << "the dialog '" << title << "' never took the keyboard";
            return false;
        }
        // The path goes into the location field in one paste, not key by key: the field
        // completes what it holds from the files of the folders it names, which GTK reads in
        // the background, and on a loaded machine a completion that comes late lands amid
        // typed keys and leaves the field holding something else than was typed (a doubled
        // letter: /tmp/kesttrova_...), again and again.
        if (!offerClipboard(path)) {
            ADD_FAILURE() << "the clipboard never held the path to paste";
            return false;
        }
        const std::string pastePath =
            "xdotool key --clearmodifiers ctrl+l key --clearmodifiers ctrl+a key --clearmodifiers ctrl+v 2>/dev/null";
        run(x(pastePath));
        // Driven by what the chooser shows, not by a count of keys. A Return while the field
        // holds something else raises a box over the chooser ("The folder contents could not
        // be displayed") that the next Return only closes. So Return is pressed only once the
        // field holds the path, the path is pasted again while it does not, and a box the
        // chooser raises is closed with Escape (which never answers "replace" to a question)
        // before the field is looked at again.
        // A popup of the matches may show after the last key, and a Return while it shows may
        // close the popup alone: the loop comes round again. With no window manager, the
        // keyboard can be left with nobody when the popup goes: the dialog is given it back
        // before each key that is not the popup's. A screenshot is taken only while the dialog
        // shows (one of a window that is gone waits for its bound).
        const auto end = std::chrono::steady_clock::now() + 4 * kEventLimit;
        int returns = 0, repasted = 0, boxes = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (!shown(dialog)) return true;
            waitUntilStill(dialog);
            const Beside beside = besideChooser(dialog);
            if (beside != Beside::POPUP) focus(dialog);
            if (beside == Beside::BOX) {
                ++boxes;
                run(x("xdotool key --clearmodifiers Escape 2>/dev/null"));
                waitUntil([&] { return besideChooser(dialog) != Beside::BOX; }, kEventLimit / 6);
            } else if (!fieldHolds(path)) {
                run(x(pastePath));
                ++repasted;
            } else {
                run(x("xdotool key --clearmodifiers Return 2>/dev/null"));
                ++returns;
                waitUntil([&] { return !shown(dialog) || besideChooser(dialog) != beside; }, kEventLimit / 3);
            }
        }
        if (!shown(dialog)) return true;
        ADD_FAILURE() << "the dialog '" << title << "' did not close on " << returns << " Returns (the path pasted "
                      << repasted << " more times, " << boxes << " boxes closed); the keyboard is with window "
                      << output(x("xdotool getwindowfocus 2>/dev/null")) << ", the dialog is " << dialog
                      << (besideChooser(dialog) == Beside::POPUP ? ", its completion popup shows" : "");
        return false;
    }

    // The editor started in the scratch folder, where the dialogs begin, as a user starts it
    // in the folder they work in.
    std::string showEditorInScratch() {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(scratch);
        const std::string window = showEditor({}, dialogEnvironment(), "EditorZov");
        std::filesystem::current_path(previous);
        return window;
    }

    std::string scratch;
    std::unique_ptr<XClient> xClient;
};

TEST_F(RealFileDialog, NewCreatesAnArchiveAtThePathTheUserGaveAndOpenOpensItAgain) {
    const std::string path = scratch + "/made.kdc";
    const std::string titled = "EditorZov v0.80.0 - " + path;

    std::string window = showEditorInScratch();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickForDialog(window, NEW_X));
    ASSERT_TRUE(answerFileDialog("Create a Kestrova Data Container file", path));
    EXPECT_FALSE(waitForWindow(titled).empty()) << "the title never named the new archive";
    ASSERT_EQ(quitEditor(window), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));

    window = showEditorInScratch();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickForDialog(window, OPEN_X));
    ASSERT_TRUE(answerFileDialog("Load a Kestrova Data Container file", path));
    EXPECT_FALSE(waitForWindow(titled).empty()) << "the title never named the opened archive";
    EXPECT_EQ(quitEditor(window), 0);

    // What the editor made is a KDC file the kit opens.
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    const int id = archives.load(path.c_str(), Kestrova::AOM_READONLY);
    EXPECT_GT(id, 0);
    if (id > 0) archives.close(id);
}

}  // namespace
