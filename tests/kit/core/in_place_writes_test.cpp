// Files that several hard links name are written in place, so that every name sees the new
// contents: on a full disk each way the kit and the editor write over a file refuses with the
// file as it was under every name, and once there is room the file takes the new contents.
#include <Kestrova/Image.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "importers/file_copy.h"
#include "kit_fixture.h"
#include "small_file_system.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kestrova::Main;

// Far smaller than what the routes write, so writing over it needs new blocks, which a full disk
// cannot give.
const std::string kOld = "the old contents, which must stay\n";

// Gives 0 when the path cannot be looked up. Two names with the same inode number on one file
// system are the same file.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The sources and reference files lie in dir itself, where there is room; only dir/small becomes
// the small file system.
class InPlaceWrites : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        dir = uniqueTempPath("in_place");
        fs::create_directories(dir + "/small");
    }
    void TearDown() override {
        // The error code form does not throw, so a directory that cannot be removed does not stop
        // the kit from being shut down.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        KitTest::TearDown();
    }

    // A picture of noise, so that its PNG takes several pages.
    int noisePicture() {
        SDL_Surface* s = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_ARGB8888);
        auto* pixels = static_cast<uint32_t*>(s->pixels);
        // A fixed seed for a xorshift generator, so every run gets the same picture. Noise hardly
        // compresses, which keeps the PNG near the 12288 bytes of its 64 x 64 x 3 colour values;
        // the alpha byte is set to opaque.
        uint32_t x = 2463534242u;
        for (int i = 0; i < 64 * 64; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            pixels[i] = x | 0xFF000000u;
        }
        const int id = Main::instance().imageMgr().loadFromSurface(s, "noise");
        SDL_DestroySurface(s);
        return id;
    }

    std::string dir;
};

// One way of writing over a file. The rows share the same checks, and extension keeps the route
// from writing to a path other than the one that is checked.
struct Route {
    const char* what;
    // The files' own, which the route would otherwise add.
    const char* extension;
    // Writes the route's new contents (several pages of them) to the path; true when written.
    std::function<bool(const std::string& path)> write;
    // False for a file with a single name, which may be replaced by a new file instead of being
    // written in place.
    bool hardLinked = true;
};

TEST_F(InPlaceWrites, AFullDiskLeavesTheOldContentsUnderEveryName) {
    Kestrova::Image& picture = *Main::instance().imageMgr().get(noisePicture());
    Kestrova::XMLMgr& documents = Main::instance().xmlMgr();
    Kestrova::XML& document = *documents.get(documents.create("doc"));
    ASSERT_TRUE(document.nodeFirst() && document.setText(Kestrova::string(20000, 'x')));
    // 400 lines of 60 characters make about 24000 bytes; like the 20000 of the XML text and the
    // copied file, that is well over the 8192 demanded below.
    const Kestrova::vector<Kestrova::string> lines(400, Kestrova::string(60, 'l'));
    const std::string copySource = dir + "/source.bin";
    std::ofstream(copySource, std::ios::binary) << std::string(20000, 's');

    const Route routes[] = {
        {"Image::saveToPNG", ".png", [&](const std::string& path) { return picture.saveToPNG(path.c_str()); }},
        {"Image::saveToBMP", ".bmp", [&](const std::string& path) { return picture.saveToBMP(path.c_str()); }},
        {"XML::saveToFile", ".xml", [&](const std::string& path) { return document.saveToFile(path.c_str()) == 0; }},
        {"Tool::vStrToFile", ".txt", [&](const std::string& path) { return Main::instance().tool().vStrToFile(lines, path.c_str()); }},
        {"the editor's file copy", ".bin",
         [&](const std::string& path) { return EditorZov::copyFileInChunks(copySource.c_str(), path.c_str()) == 0; }},
        {"a file of one name, replaced through a new one", ".png",
         [&](const std::string& path) { return picture.saveToPNG(path.c_str()); }, false},
    };
    // What each route writes, where nothing was.
    std::vector<std::string> written;
    // The references come from the same routes, run where there is room. They show that each route
    // works at all and give the exact bytes to expect later.
    for (size_t i = 0; i < std::size(routes); ++i) {
        const std::string path = dir + "/reference" + std::to_string(i) + routes[i].extension;
        ASSERT_TRUE(routes[i].write(path)) << routes[i].what << ": " << SDL_GetError();
        written.push_back(readWholeFile(path));
        ASSERT_GT(written.back().size(), 8192u) << routes[i].what;
    }

    const std::string small = dir + "/small";
    // The body runs in a child process, where a failed EXPECT would not reach this one. It
    // therefore prints each failure to stderr and returns how many there were.
    const int failures = inSmallFileSystem(small, 256 * 1024, [&]() {
        int failed = 0;
        const auto fail = [&](const Route& route, const char* what) {
            std::fprintf(stderr, "%s: %s\n", route.what, what);
            ++failed;
        };
        const auto named = [&](size_t i, const char* link) {
            return small + "/file" + std::to_string(i) + link + routes[i].extension;
        };
        for (size_t i = 0; i < std::size(routes); ++i) {
            std::ofstream(named(i, "")) << kOld;
            // A second name for the same inode, not a copy, so a write in place shows under both
            // names.
            if (routes[i].hardLinked) ::link(named(i, "").c_str(), named(i, "_link").c_str());
        }
        // With room left, the refusals below would prove nothing, so a disk that cannot be filled
        // ends the run with a non-zero result.
        if (!fillFileSystem(small, "filler")) return 100;
        for (size_t i = 0; i < std::size(routes); ++i) {
            if (routes[i].write(named(i, ""))) fail(routes[i], "written on a full disk");
            // Refusing is not enough: a route that emptied or shortened the file before running
            // out of room would be caught here.
            if (readWholeFile(named(i, "")) != kOld) fail(routes[i], "the file changed on a full disk");
            if (routes[i].hardLinked && readWholeFile(named(i, "_link")) != kOld)
                fail(routes[i], "the other name changed on a full disk");
        }
        // Every name that may be there. Anything else is a leftover from a failed write, such as
        // the new file of the route that replaces. Which route left it is not known, so the
        // message goes under the first one.
        std::set<std::string> names{"filler"};
        for (size_t i = 0; i < std::size(routes); ++i) {
            names.insert(fs::path(named(i, "")).filename());
            if (routes[i].hardLinked) names.insert(fs::path(named(i, "_link")).filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(small))
            if (names.count(entry.path().filename()) == 0) fail(routes[0], "a file beside them was left behind");
        // Removed only after the listing, and it gives back the room that the second round of
        // writes needs.
        fs::remove(small + "/filler");
        for (size_t i = 0; i < std::size(routes); ++i) {
            if (!routes[i].write(named(i, ""))) fail(routes[i], "not written once there is room");
            if (readWholeFile(named(i, "")) != written[i]) fail(routes[i], "the file does not hold the new contents");
            // Had the file been replaced by a new one, the other name would keep the old inode and
            // the old contents. Comparing the inodes also rules out two separate files that merely
            // hold the same bytes.
            if (routes[i].hardLinked && (readWholeFile(named(i, "_link")) != written[i] ||
                                         inodeOf(named(i, "")) != inodeOf(named(i, "_link"))))
                fail(routes[i], "the other name does not see the new contents");
        }
        return failed;
    });
    // Tested before the count, since this value means that the checks could not be run, not that
    // they failed.
    if (failures == kNoSmallFileSystem) GTEST_SKIP() << "the system makes no small file system here";
    EXPECT_EQ(failures, 0) << "the child's lines above name them";
}

}  // namespace
