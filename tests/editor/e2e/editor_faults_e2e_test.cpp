// The real EditorZov with what the machine around it does: the file dialog program (zenity)
// answered by xdotool, and an audio device that cannot be opened.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor_program_fixture.h"

namespace {

class EditorDialogs : public EditorProgram {
protected:
    // Waits for the dialog titled `title`, gives it the keyboard and types `path` into its
    // location field (Ctrl+L, which the save dialog's name field ignores), then Return. False
    // when the dialog never came.
    bool answerFileDialog(const std::string& title, const std::string& path) {
        const std::string dialog = output(x("timeout 30 xdotool search --sync --onlyvisible --name '" + title +
                                           "' 2>/dev/null | head -n 1"));
        if (dialog.empty()) return false;
        std::this_thread::sleep_for(1s);  // the chooser builds its widgets after mapping
        run(x("xdotool windowfocus --sync " + dialog + " 2>/dev/null"));
        run(x("xdotool key --clearmodifiers ctrl+l sleep 0.3 key ctrl+a sleep 0.2 type --delay 40 '" + path + "'"));
        run(x("xdotool sleep 0.5 key Return"));
        return true;
    }
    void clickMenuButton(const std::string& window, int px) {
        run(x("xdotool mousemove --window " + window + " " + std::to_string(px) +
              " 20 sleep 0.5 mousedown 1 sleep 0.3 mouseup 1"));
    }
    // Ends the editor, answering its close question with Yes.
    int quitEditor(const std::string& window) {
        run(x("xdotool windowfocus " + window + " 2>/dev/null"));
        kill(editor, SIGTERM);
        const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
        editor = -1;
        return status;
    }
};

// New and Open through the real dialogs: an archive is created where the user typed, and a
// later editor opens it again.
TEST_F(EditorDialogs, NewCreatesAnArchiveThroughTheRealDialogAndOpenOpensItAgain) {
    const std::string path = uniqueTempPath("dialog") + ".kdc";
    std::filesystem::remove(path);
    startEditor({});
    std::string window = waitForWindow("EditorZov");
    ASSERT_FALSE(window.empty());
    SDL_DestroySurface(firstFrame(window));
    clickMenuButton(window, 20);  // New
    ASSERT_TRUE(answerFileDialog("Create a Kestrova Data Container file", path)) << "no save dialog";
    EXPECT_FALSE(waitForWindow("EditorZov v0.80.0 - " + path).empty()) << "the title never named the new archive";
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(quitEditor(window), 0);

    startEditor({});
    window = waitForWindow("EditorZov");
    ASSERT_FALSE(window.empty());
    SDL_DestroySurface(firstFrame(window));
    clickMenuButton(window, 60);  // Open
    ASSERT_TRUE(answerFileDialog("Load a Kestrova Data Container file", path)) << "no open dialog";
    EXPECT_FALSE(waitForWindow("EditorZov v0.80.0 - " + path).empty()) << "the title never named the opened archive";
    EXPECT_EQ(quitEditor(window), 0);
    std::filesystem::remove(path);
}

// An audio driver that cannot be opened (here: one that does not exist) gives way to the
// dummy driver, so an archive still opens, and the log says so.
TEST_F(EditorProgram, WithoutAnAudioDeviceTheDummyDriverTakesOverWithALogLine) {
    const std::string archive = makeArchive();
    startEditor({archive}, {"SDL_AUDIO_DRIVER=no-such-driver"});
    const std::string window = waitForWindow("EditorZov v0.80.0 - ");
    ASSERT_FALSE(window.empty()) << "the editor's window never showed the open archive";
    SDL_Surface* frame = firstFrame(window);
    EXPECT_NE(frame, nullptr) << "no frame was drawn";
    SDL_DestroySurface(frame);
    run(x("xdotool windowfocus " + window + " 2>/dev/null"));
    kill(editor, SIGTERM);
    const int status = waitForExit(editor, 20s, [&] { run(x("xdotool key --clearmodifiers y 2>/dev/null")); });
    editor = -1;
    EXPECT_EQ(status, 0);
    std::ifstream in(programDirectory + "/EditorZov.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("[EditorZov] Warning: the audio device could not be opened ("), std::string::npos) << log;
    EXPECT_NE(log.find("; using the dummy audio driver.\n"), std::string::npos);
    EXPECT_EQ(log.find("Error: no audio at all"), std::string::npos) << log;
}

}  // namespace
