#pragma once
// Real sources for the frame-sequence imports, made once per machine (test processes share the
// folder; the first to finish making it publishes it whole) with the tools a user would make
// them with: ffmpeg clips (test pattern and plain colour) in MP4, MOV, AVI and
// raw H.264, ImageMagick animated GIFs, and an img2webp animated WebP with alpha.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "shared_temp_dir.h"

class FrameMedia {
public:
    // The folder holding the sources, or "" with `missing` naming the tool that is not installed.
    static const std::string& folder(std::string& missing) {
        static std::string made, absent;
        static bool tried = false;
        if (!tried) {
            tried = true;
            for (const char* tool : {"ffmpeg", "convert", "img2webp", "webpmux"})
                if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) absent = tool;
            if (absent.empty()) made = make();
        }
        missing = absent;
        return made;
    }

private:
    static bool run(const std::string& command) {
        const bool ok = std::system((command + " >/dev/null 2>&1").c_str()) == 0;
        if (!ok) ADD_FAILURE() << command;
        return ok;
    }
    static std::string clip(const std::string& dir, const std::string& source, const std::string& size,
                            const std::string& codec, const std::string& file, const std::string& extra = "") {
        return "ffmpeg -v error -y -f lavfi -i " + source + "size=" + size + ":rate=10:duration=2 -pix_fmt yuv420p -c:v " +
               codec + (codec == "libx264" ? " -preset ultrafast " : " ") + extra + " '" + dir + "/" + file + "'";
    }
    static std::string make() {
        // Bump the number when the sources change.
        const std::string shared = sharedTempDir() + "kestrova_frame_sources_1";
        if (std::filesystem::exists(shared + "/ready")) return shared;
        const std::string dir = shared + "." + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        bool ok = run(clip(dir, "testsrc=", "320x240", "libx264", "testsrc.mp4")) &&
                  run(clip(dir, "testsrc=", "320x240", "libx264", "testsrc.mov")) &&
                  run(clip(dir, "testsrc=", "320x240", "mpeg4", "testsrc.avi")) &&
                  run(clip(dir, "testsrc=", "320x240", "libx264", "testsrc.h264", "-f h264")) &&
                  run(clip(dir, "color=c=0x3366CC:", "320x240", "libx264", "colour.mp4")) &&
                  run(clip(dir, "testsrc=", "321x241", "mpeg4", "odd.avi")) &&
                  run(clip(dir, "testsrc=", "321x241", "mpeg4", "odd.mp4"));
        // Ten frames, a red square moving right 4 px per frame, 50 ms each except frame 3
        // (120 ms) and frame 7 (0, which counts as 100 ms).
        std::string gif = "convert -size 64x32 -dispose previous";
        for (int i = 0; i < 10; ++i) {
            const int delay = i == 3 ? 12 : i == 7 ? 0 : 5;
            gif += " -delay " + std::to_string(delay) + " \\( xc:white -fill red -draw 'rectangle " +
                   std::to_string(i * 4) + ",8 " + std::to_string(i * 4 + 15) + ",23' \\)";
        }
        ok = ok && run(gif + " -loop 0 '" + dir + "/ten.gif'");
        ok = ok && run("convert -size 64x32 xc:blue '" + dir + "/single.gif'");
        // Two frames with a half-transparent square on a transparent canvas.
        ok = ok && run("convert -size 48x32 xc:none -fill 'rgba(255,0,0,0.5)' -draw 'rectangle 0,0 15,15' 'png32:" + dir +
                       "/w0.png'") &&
             run("convert -size 48x32 xc:none -fill 'rgba(0,0,255,0.5)' -draw 'rectangle 16,0 31,15' 'png32:" + dir +
                 "/w1.png'") &&
             run("img2webp -lossless -loop 0 -d 100 '" + dir + "/w0.png' -d 200 '" + dir + "/w1.png' -o '" + dir +
                 "/opaque_background.webp'") &&
             // img2webp paints the canvas white; a clear canvas keeps the transparent cells.
             run("webpmux -set bgcolor 0,0,0,0 '" + dir + "/opaque_background.webp' -o '" + dir + "/alpha.webp'");
        if (!ok) return std::string();
        run("touch '" + dir + "/ready'");
        std::error_code error;
        std::filesystem::rename(dir, shared, error);
        if (error) std::filesystem::remove_all(dir);  // another process published it first
        return std::filesystem::exists(shared + "/ready") ? shared : std::string();
    }
};

// Skips the test with a clear message when a tool to make the sources is missing.
#define REQUIRE_FRAME_MEDIA(dir)                                                                  \
    std::string dir;                                                                              \
    {                                                                                             \
        std::string missing;                                                                      \
        dir = FrameMedia::folder(missing);                                                        \
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed; no sources to import"; \
        ASSERT_FALSE(dir.empty()) << "the test sources could not be made";                       \
    }
