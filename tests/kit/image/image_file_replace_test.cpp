// Saving a picture over a file that is already there: the file keeps what it was (its mode,
// the links that name it, a long name, a folder the user may not add to), and a reader never
// sees half of it, even while two programs write it at once.
#include "image_kit_fixture.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Noise, so that a picture takes many writes and two of them never share their bytes.
uint32_t noiseAt(uint32_t seed, uint32_t i) {
    uint32_t x = (seed + 1) * 2654435761u ^ i * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    return (x ^ x >> 15) | 0xFF000000u;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ImageFileReplaceTest : public ImageKitTest {
protected:
    void SetUp() override {
        ImageKitTest::SetUp();
        dir = uniqueTempPath("replace");
        fs::create_directories(dir);
        oldPicture = pictureOf(1, 64);
        newPicture = pictureOf(2, 64);
        // What the new picture's file holds, written where nothing was.
        ASSERT_TRUE(image(newPicture).saveToPNG((dir + "/reference.png").c_str()));
        newBytes = readWholeFile(dir + "/reference.png");
        fs::remove(dir + "/reference.png");
    }
    void TearDown() override {
        // A folder a test locked must open again for its files to go.
        std::error_code ignored;
        for (auto entry = fs::recursive_directory_iterator(dir, ignored); entry != fs::recursive_directory_iterator();
             entry.increment(ignored))
            if (entry->is_directory() && !entry->is_symlink())
                fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
        ImageKitTest::TearDown();
    }

    int pictureOf(uint32_t seed, int side) {
        std::vector<uint32_t> pixels(size_t(side) * side);
        for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = noiseAt(seed, i);
        SDL_Surface* s = argbSurface(side, side, pixels);
        const int id = images().loadFromSurface(s, ("noise" + std::to_string(seed) + "_" + std::to_string(side)).c_str());
        SDL_DestroySurface(s);
        return id;
    }

    std::string dir;
    int oldPicture = 0, newPicture = 0;
    std::string newBytes;
};

// Each case lays out files, saves the new picture to `saved`, and checks what the files are
// after; the folder must then hold exactly the names it laid out (no sibling stays behind).
TEST_F(ImageFileReplaceTest, TheFileKeepsItsModeLinksAndName) {
    const std::string longName = std::string(251, 'n') + ".png";  // 255 bytes, the file system's limit
    struct Case {
        const char* what;
        std::function<void(const std::string& d)> layOut;
        std::string saved;
        std::function<void(const std::string& d)> check;
    };
    const mode_t umaskBefore = ::umask(027);
    const Case cases[] = {
        {"a private file stays private",
         [&](const std::string& d) {
             writeText(d + "/p.png", "old");
             fs::permissions(d + "/p.png", fs::perms(0600));
         },
         "p.png", [&](const std::string& d) { EXPECT_EQ(modeOf(d + "/p.png"), 0600u); }},
        {"a program file keeps its execute bits",
         [&](const std::string& d) {
             writeText(d + "/x.png", "old");
             fs::permissions(d + "/x.png", fs::perms(0755));
         },
         "x.png", [&](const std::string& d) { EXPECT_EQ(modeOf(d + "/x.png"), 0755u); }},
        {"a new file follows the umask", [](const std::string&) {}, "new.png",
         [&](const std::string& d) { EXPECT_EQ(modeOf(d + "/new.png"), 0640u); }},
        {"a link is written through and stays a link",
         [&](const std::string& d) {
             fs::create_directories(d + "/real");
             fs::create_directories(d + "/links");
             writeText(d + "/real/r.png", "old");
             fs::permissions(d + "/real/r.png", fs::perms(0604));
             // Relative to the link's folder, not to the program's.
             fs::create_symlink("../real/r.png", d + "/links/l.png");
         },
         "links/l.png",
         [&](const std::string& d) {
             EXPECT_TRUE(fs::is_symlink(d + "/links/l.png"));
             std::error_code notALink;
             EXPECT_EQ(fs::read_symlink(d + "/links/l.png", notALink), "../real/r.png");
             EXPECT_TRUE(readWholeFile(d + "/real/r.png") == newBytes);
             EXPECT_EQ(modeOf(d + "/real/r.png"), 0604u);
         }},
        {"a dangling link makes the file it names",
         [&](const std::string& d) { fs::create_symlink("named.png", d + "/dangling.png"); }, "dangling.png",
         [&](const std::string& d) {
             EXPECT_TRUE(fs::is_symlink(d + "/dangling.png"));
             EXPECT_TRUE(readWholeFile(d + "/named.png") == newBytes);
         }},
        {"every hard link sees the new picture",
         [&](const std::string& d) {
             writeText(d + "/a.png", "old");
             fs::create_hard_link(d + "/a.png", d + "/b.png");
         },
         "a.png",
         [&](const std::string& d) {
             EXPECT_TRUE(readWholeFile(d + "/b.png") == newBytes);
             EXPECT_EQ(inodeOf(d + "/a.png"), inodeOf(d + "/b.png"));
         }},
        {"a name of 255 bytes", [](const std::string&) {}, longName, [](const std::string&) {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string d = dir + "/case" + std::to_string(i);
        fs::create_directories(d);
        c.layOut(d);
        std::set<std::string> names = namesIn(d);
        ASSERT_TRUE(image(newPicture).saveToPNG((d + "/" + c.saved).c_str())) << SDL_GetError();
        EXPECT_TRUE(readWholeFile(d + "/" + c.saved) == newBytes);
        c.check(d);
        names.insert(fs::path(c.saved).begin()->string());
        if (c.saved == "dangling.png") names.insert("named.png");
        EXPECT_EQ(namesIn(d), names);
    }
    ::umask(umaskBefore);
}

// A folder the user may not add to takes no sibling, but a file in it the user may write is
// still saved, in place. Root may add to any folder, so a root test saves as another user.
TEST_F(ImageFileReplaceTest, AFileInAFolderTheUserCannotAddToIsWrittenInPlace) {
    const std::string folder = dir + "/locked";
    fs::create_directories(folder);
    ASSERT_TRUE(image(oldPicture).saveToPNG((folder + "/kept.png").c_str()));
    fs::permissions(folder + "/kept.png", fs::perms(0640));
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (root) {
        ASSERT_EQ(::chown((folder + "/kept.png").c_str(), kNobody, kNobody), 0);
        fs::permissions(dir, fs::perms(0755));
    }
    fs::permissions(folder, fs::perms(0555));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
        if (::access(folder.c_str(), W_OK) == 0) ::_exit(11);
        // A new name there is refused with the system's reason.
        if (image(newPicture).saveToPNG((folder + "/new.png").c_str())) ::_exit(12);
        if (std::string(SDL_GetError()).find("Permission denied") == std::string::npos) ::_exit(13);
        ::_exit(image(newPicture).saveToPNG((folder + "/kept.png").c_str()) ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no other user, 11 folder writable, 12 new name taken, 13 no reason, "
                                         "14 not saved";
    EXPECT_TRUE(readWholeFile(folder + "/kept.png") == newBytes);
    EXPECT_EQ(modeOf(folder + "/kept.png"), 0640u);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"kept.png"});
}

// Two programs forked from one thread share every id that thread has, so nothing they name
// after it may be theirs alone. The test itself is the reader.
TEST_F(ImageFileReplaceTest, TwoProcessesWritingOneFileNeverShowAReaderHalfAPicture) {
    const int pictures[] = {pictureOf(3, 192), pictureOf(4, 192)};
    std::string whole[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(image(pictures[i]).saveToPNG((dir + "/whole" + std::to_string(i) + ".png").c_str()));
        whole[i] = readWholeFile(dir + "/whole" + std::to_string(i) + ".png");
    }
    const std::string shared = dir + "/shared.png";
    ASSERT_TRUE(image(pictures[0]).saveToPNG(shared.c_str()));

    constexpr int kSaves = 30;
    pid_t writers[2];
    for (int i = 0; i < 2; ++i) {
        writers[i] = ::fork();
        ASSERT_GE(writers[i], 0);
        if (writers[i] == 0) {
            int failed = 0;
            for (int n = 0; n < kSaves; ++n) failed += image(pictures[i]).saveToPNG(shared.c_str()) ? 0 : 1;
            ::_exit(failed);
        }
    }
    int reads = 0, halves = 0, running = 2;
    int failedSaves[2] = {-1, -1};
    while (running > 0) {
        const std::string seen = readWholeFile(shared);
        ++reads;
        if (seen != whole[0] && seen != whole[1]) ++halves;
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            if (failedSaves[i] < 0 && ::waitpid(writers[i], &status, WNOHANG) == writers[i]) {
                failedSaves[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
                --running;
            }
        }
    }
    EXPECT_EQ(halves, 0) << "of " << reads << " reads";
    EXPECT_EQ(failedSaves[0], 0);
    EXPECT_EQ(failedSaves[1], 0);
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"whole0.png", "whole1.png", "shared.png"}));
}

}  // namespace
