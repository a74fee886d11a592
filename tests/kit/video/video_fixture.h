#pragma once
// A running kit with the mixer open, and the test videos that tests/data/video/make_videos.sh
// makes with ffmpeg: made once per version of the script and shared by every test process.
#include <Kestrova/Archive.h>
#include <Kestrova/Video.h>

#include "../audio/audio_fixture.h"
#include "media/video/video_mgr_pimpl.h"
#include "media/video/video_pimpl.h"
#include "shared_temp_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

// The directory of the test videos, made on first use.
inline const std::string& videoDir() {
    static const std::string dir = [] {
        const std::string script = std::string(KESTROVA_TEST_DATA) + "/video/make_videos.sh";
        const std::string ready =
            sharedTempDir() + "kestrova_videos_" + std::to_string(std::hash<std::string>{}(readWholeFile(script)));
        if (!std::filesystem::exists(ready + "/done")) {
            // Made aside and renamed into place, so that test processes running at once never
            // see half a set.
            const std::string making = ready + ".making." + std::to_string(getpid());
            const std::string command = "sh '" + script + "' '" + making + "' && touch '" + making + "/done'";
            if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
            std::error_code ignored;
            std::filesystem::rename(making, ready, ignored);
            std::filesystem::remove_all(making, ignored);
        }
        return ready + "/";
    }();
    return dir;
}

class VideoKitTest : public AudioKitTest {
protected:
    static Kestrova::VideoMgr& videos() { return Kestrova::Main::instance().videoMgr(); }
    static Kestrova::VideoMgr::PIMPL& videosPart() { return Kestrova::videoMgrPart(videos()); }
    static Kestrova::Video::PIMPL& videoOf(int id) { return Kestrova::videoPart(*videos().get(id)); }
    static std::string video(const char* file) { return videoDir() + file; }

    int load(const char* file, const char* name = "") {
        const int id = videos().loadFromFile(k(video(file)), name);
        EXPECT_GT(id, 0) << file;
        return id;
    }
    // Logic ticks of seconds each, on the video manager alone.
    static void tick(int count, float seconds) {
        for (int i = 0; i < count; ++i) videosPart().update(seconds);
    }
    static std::string sha256(const std::string& file) {
        const std::string command = "sha256sum '" + file + "'";
        FILE* pipe = popen(command.c_str(), "r");
        char digest[65] = {};
        if (!pipe || std::fread(digest, 1, 64, pipe) != 64) digest[0] = 0;
        if (pipe) pclose(pipe);
        return digest;
    }
};
