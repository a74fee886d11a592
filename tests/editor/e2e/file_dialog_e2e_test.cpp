// The real file dialogs (zenity) in a running EditorZov, answered by typing as a user would:
// New creates an archive under the typed name, and Open opens it again in a later session.
#include <cstdio>
#include <filesystem>

#include "editor_program_fixture.h"

namespace {

class FileDialogProgram : public EditorProgram {
protected:
    // A visible window of any program with this exact title; empty when none came in time.
    std::string waitForDialog(const std::string& title) {
        for (int i = 0; i < 200; ++i) {
            const std::string id =
                output(x("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | head -n 1"));
            if (!id.empty()) return id;
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }
    // A click of the Menu bar's button at (px, 20), the pointer arriving first.
    void clickMenu(const std::string& window, int px) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) +
              " 20 sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    }
    // Types a path into the focused dialog and confirms it.
    void answer(const std::string& dialog, const std::string& path) {
        run(x("xdotool windowactivate --sync " + dialog + " 2>/dev/null; xdotool windowfocus --sync " + dialog));
        std::this_thread::sleep_for(500ms);
        run(x("xdotool type --delay 30 '" + path + "'"));
        std::this_thread::sleep_for(300ms);
        run(x("xdotool key Return"));
    }
    std::string startedWindow() {
        const std::string window = waitForWindow("EditorZov v0.80.0");
        if (window.empty()) return window;
        SDL_Surface* frame = firstFrame(window);
        SDL_DestroySurface(frame);
        return frame ? window : "";
    }
};

TEST_F(FileDialogProgram, NewCreatesAnArchiveThroughTheDialogAndOpenOpensItAgain) {
    if (output("command -v zenity").empty()) GTEST_SKIP() << "zenity is not installed (scripts/deps.sh installs it)";
    const std::string path = uniqueTempPath("made_by_dialog") + ".kdc";
    std::remove(path.c_str());

    startEditor({});
    std::string window = startedWindow();
    ASSERT_FALSE(window.empty()) << "the editor's window never showed";
    clickMenu(window, 20);  // New
    std::string dialog = waitForDialog("Create a Kestrova Data Container file");
    ASSERT_FALSE(dialog.empty()) << "no save dialog came";
    answer(dialog, path);
    for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(path)) << "the archive was not created";
    EXPECT_FALSE(waitForWindow("EditorZov v0.80.0 - ").empty()) << "the new archive is not the open one";
    kill(editor, SIGKILL);
    waitpid(editor, nullptr, 0);

    startEditor({});
    window = startedWindow();
    ASSERT_FALSE(window.empty());
    clickMenu(window, 60);  // Open
    dialog = waitForDialog("Load a Kestrova Data Container file");
    ASSERT_FALSE(dialog.empty()) << "no open dialog came";
    answer(dialog, path);
    EXPECT_FALSE(waitForWindow("EditorZov v0.80.0 - ").empty()) << "the archive did not open";
}

}  // namespace
