#pragma once
// The editor with its mixer open (dummy device) and an archive created through the menu, the
// Audio and Videos tabs reached as a user reaches them, and real media made once per test
// process with sox and ffmpeg beside the system's own sounds.
#include <Kestrova/Archive.h>
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Video.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../modal_script.h"
#include "../shell/editor_fixture.h"
#include "tabs/ctrl_audio_tracks.h"
#include "tabs/ctrl_videos.h"
#include "shared_temp_dir.h"

// Debian's alsa-utils (48000 Hz mono) and sound-theme-freedesktop (Ogg Vorbis, 44100 Hz stereo).
inline const char* const kAlsaWav = "/usr/share/sounds/alsa/Front_Center.wav";
inline const char* const kBellOga = "/usr/share/sounds/freedesktop/stereo/bell.oga";

// Half-second tones (one in A-law), a 0.3-second FLAC, a 1.5-second and an 8-second tone, and short videos, made on first use by sox and ffmpeg and shared by every
// test process (CTest runs each test in a process of its own): the directory is keyed by the
// commands that make it, and made aside and renamed into place, so that processes running at
// once never see half a set.
inline const std::string& mediaDir() {
    static const std::string dir = [] {
        const std::string video = " -c:v libx264 -preset ultrafast -pix_fmt yuv420p ";
        const std::string commands =
            "ff() { ffmpeg -hide_banner -loglevel error -nostdin -y \"$@\"; } && "
            "sox -D -q -n -r 44100 -c 2 -b 16 tone.wav synth 0.5 sine 441 gain -n -3 && "
            "sox -q tone.wav tone.flac && sox -q tone.wav tone.aiff && sox -q tone.wav tone.voc && "
            "ff -i tone.wav -c:a libmp3lame -b:a 64k tone.mp3 && ff -i tone.wav -c:a pcm_alaw alaw.wav && "
            "sox -D -q -n -r 44100 -c 2 -b 16 effect.flac synth 0.3 sine 441 gain -n -3 && "
            "sox -D -q -n -r 44100 -c 2 -b 16 long.wav synth 8 sine 300 gain -n -1 && "
            "sox -D -q -n -r 44100 -c 2 -b 16 sesqui.wav synth 1.5 sine 300 gain -n -1 && "
            "ff -f lavfi -i color=c=red:size=640x480:rate=25:duration=0.4" + video + "red.mp4 && "
            "ff -f lavfi -i color=c=blue:size=480x800:rate=25:duration=0.2" + video + "tall.mp4 && "
            "ff -f lavfi -i color=c=green:size=1920x1080:rate=25:duration=0.2" + video + "wide.mp4 && "
            "ff -f lavfi -i testsrc=size=160x120:rate=25:duration=0.4 "
            "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.4" + video + "-c:a aac -shortest clip.mov && "
            "ff -f lavfi -i testsrc=size=161x97:rate=25:duration=0.4 "
            "-f lavfi -i sine=frequency=660:sample_rate=22050:duration=0.4 -c:v mjpeg -pix_fmt yuvj420p "
            "-c:a pcm_s16le odd.avi && "
            "ff -f lavfi -i testsrc=size=160x120:rate=25:duration=0.4" + video + "-f h264 raw.h264";
        const std::string ready =
            sharedTempDir() + "kestrova_editor_media_" + std::to_string(std::hash<std::string>{}(commands));
        if (!std::filesystem::exists(ready + "/done")) {
            const std::string making = ready + ".making." + std::to_string(getpid());
            std::filesystem::create_directories(making);
            const std::string script = "cd '" + making + "' && " + commands + " && touch done";
            if (std::system(script.c_str()) != 0) ADD_FAILURE() << script;
            std::error_code ignored;
            std::filesystem::rename(making, ready, ignored);
            std::filesystem::remove_all(making, ignored);
        }
        return ready + "/";
    }();
    return dir;
}

class MediaTabTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(kit().configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
        kit().audioTrackMgr().setKeepSourceData(true);
        archiveDir = uniqueTempPath("archive");
        std::filesystem::create_directories(archiveDir);
        archivePath = archiveDir + "/media.kdc";
        createArchive(archivePath);
        app->updateFrame();
        runFrames(2);  // the window takes the editor's size before pixels are read
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(archiveDir, ignored);
    }

    static std::string media(const char* file) { return mediaDir() + file; }

    // Makes the tab current as a click on its box in the Menu panel does.
    void openTab(int tabId) { app->onAction(tabId, 0); }
    // A widget's action as the application hands it to the current tab.
    void act(int widgetId) {
        // New over an unsaved import asks first; these tests let the import go.
        if (widgetId == CtrlBase::ID_NEW) {
            answering(SDLK_Y, [&] { app->onAction(widgetId, 0); });
            return;
        }
        app->onAction(widgetId, 0);
    }
    // Imports a file through the tab's Import button, the file dialog answered with it.
    void importThrough(int importId, const std::string& path) {
        dialogAnswer() = path;
        act(importId);
    }
    bool enabled(Kestrova::Panel* owner, int id) {
        Kestrova::Widget* widget = owner->getWidgetByID(id);
        return widget && widget->getState() != Kestrova::WS_DEACTIVATED;
    }
    bool checked(Kestrova::Panel* owner, int id) {
        Kestrova::WidgetCheckBox* box = owner->getCheckBox(id);
        return box && box->isChecked();
    }
    static std::string fieldText(Kestrova::Panel* owner, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetTextEdit* field = owner->getTextEdit(id)) field->getText(text);
        return text.c_str();
    }
    static std::string labelText(Kestrova::Panel* owner, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetLabel* label = owner->getLabel(id)) label->getText(text);
        return text.c_str();
    }
    static void setField(Kestrova::Panel* owner, int id, const std::string& text) {
        owner->getTextEdit(id)->setText(text.c_str());
    }
    // Chooses a list entry as a click on it does.
    void choose(Kestrova::Panel* owner, const std::string& name) {
        Kestrova::WidgetList* list = owner->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            if (text == name.c_str()) list->setSelectedIndex(i);
        }
        act(CtrlBase::ID_LIST);
    }
    std::vector<std::string> listed(Kestrova::Panel* owner) {
        std::vector<std::string> names;
        Kestrova::WidgetList* list = owner->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            names.push_back(text.c_str());
        }
        return names;
    }

    // The box in front: its title and its lines, joined by "\n".
    static std::string frontBox() {
        Kestrova::Panel* box = frontPanel();
        if (!box || std::string(box->getName().c_str()).rfind("messageBox", 0) != 0) return "";
        Kestrova::string text;
        if (Kestrova::WidgetLabel* title = box->getLabel(10)) title->getText(text);
        std::string all = text.c_str();
        for (int id = 12; Kestrova::WidgetLabel* line = box->getLabel(id); ++id) {
            line->getText(text);
            all += "\n";
            all += text.c_str();
        }
        return all;
    }
    // Runs a call that waits on a box, reading the box and answering it with a key.
    template <class Call>
    std::string answering(SDL_Keycode key, Call call) {
        std::string seen;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { seen = frontBox(); }).key(key);
        call();
        return seen;
    }

    // Clicks a widget of a tab panel on the screen; a box the action then waits on is read and
    // answered with `key`. The box as frontBox gives it, "" when none was raised.
    std::string clickAnswering(Kestrova::Panel* owner, int widgetId, SDL_Keycode key) {
        const SDL_FPoint at = centreOf(owner, owner->getWidgetByID(widgetId));
        driver->click(at.x, at.y);
        return answering(key, [&] { deliverWidgetEvents(); });
    }

    // The stored bytes of a block of the open archive.
    std::string blockBytes(const char* name, const char* type) {
        Kestrova::Archive* archive = kit().archiveMgr().get(status->archiveId);
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name);
        std::snprintf(block.type, sizeof block.type, "%s", type);
        if (!archive || archive->blockLoad(block) != 0) return "";
        std::string bytes(reinterpret_cast<const char*>(block.data), block.size);
        archive->blockFree(block);
        return bytes;
    }

    std::string archiveDir;
    std::string archivePath;
};
