// Every picture variant ImageMagick writes in the formats the kit reads (the table
// tests/data/images/imagemagick_variants.txt) decodes, by the file and the buffer routes, to the
// pixels ImageMagick's own decoder sees in it, the right way up and mended where ImageMagick
// reads against the format, and comes back the same from an archive. The files are made at run
// time, small, from pictures with colour and alpha gradients of an odd size (so that row
// padding and chroma subsampling reach the edges). Refusals say why, and cost no more memory
// than the bytes refused.
#include "image_kit_fixture.h"
#include "shell_commands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const std::string kImages = std::string(KESTROVA_TEST_DATA) + "/images/";
constexpr int kWidth = 19;
constexpr int kHeight = 13;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A field of /proc/self/status, in KiB.
int64_t statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::strtoll(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// How far the process's resident memory rose above where it stood when this was made, by the
// kernel's count of the highest it reached: what a decoder allocated and touched shows, even
// when it was freed before the call returned.
class ResidentPeak {
public:
    ResidentPeak() {
        // Restarts the kernel's count from the memory resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        start = statusKib("VmRSS:");
    }
    int64_t risenKib() const { return statusKib("VmHWM:") - start; }

private:
    int64_t start = 0;
};

struct Variant {
    std::string file;
    int tolerance;  // the largest difference of a channel from ImageMagick's decoding
};

// ImageMagick 6.9 reads two 16-bit BMP subtypes against the format: it widens 4-bit channels
// without their low bits (15 to 240, not 255) and a 1-bit alpha to 128, not 255.
void mendImageMagickBmpReading(const Bytes& file, Bytes& pixels) {
    auto little = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + size_t(i)];
        return value;
    };
    constexpr size_t kAlphaMaskAt = 14 + 52;  // in the info headers that hold an alpha mask
    if (file.size() < kAlphaMaskAt + 4 || file[0] != 'B' || file[1] != 'M' || little(14, 4) < 56 ||
        little(28, 2) != 16)
        return;
    const uint32_t alphaMask = little(kAlphaMaskAt, 4);
    if (alphaMask == 0xF000)
        for (unsigned char& channel : pixels) channel = static_cast<unsigned char>(channel | channel >> 4);
    if (alphaMask == 0x8000)
        for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = pixels[alpha] >= 128 ? 255 : 0;
}


// Every variant of the table, written by make_imagemagick_variants.sh, and ImageMagick's
// decoding of each, made once per program run (ImageMagick costs far more than the loads
// compared with it), a few side by side, into a folder of their own that goes with the
// program, or stays after a failure for whoever reads it. The tests only read them.
struct VariantFiles {
    std::string folder;
    bool made = false;
    std::vector<Variant> variants;
    // ImageMagick's decoding of each variant's first picture, as 8-bit RGBA rows the right way
    // up (it keeps a TGA's origin as a note beside the rows, which -auto-orient applies), mended
    // where it reads against the format; empty where convert failed.
    std::vector<Bytes> references;

    VariantFiles() : folder(uniqueTempPath("variants") + "/") {
        std::filesystem::create_directories(folder);
        made = run("bash '" + kImages + "make_imagemagick_variants.sh' '" + folder + "'");
        std::ifstream manifest(folder + "manifest.txt");
        for (Variant v; manifest >> v.file >> v.tolerance;) variants.push_back(v);
        std::vector<std::string> commands;
        for (const Variant& v : variants)
            commands.push_back("convert '" + folder + v.file + "[0]' -auto-orient -depth 8 RGBA:'" + folder + v.file +
                               ".rgba'");
        const std::vector<int> statuses = runShellCommands(commands);
        for (size_t i = 0; i < variants.size(); ++i) {
            Bytes pixels;
            if (statuses[i] == 0) {
                pixels = readBytes(folder + variants[i].file + ".rgba");
                mendImageMagickBmpReading(readBytes(folder + variants[i].file), pixels);
            }
            references.push_back(pixels);
        }
    }
    ~VariantFiles() {
        std::error_code ignored;
        if (testing::UnitTest::GetInstance()->Passed()) std::filesystem::remove_all(folder, ignored);
    }
    static const VariantFiles& once() {
        static const VariantFiles made;
        return made;
    }
};

class ImageMagickPictures : public ImageKitTest {
protected:
    void SetUp() override {
        ImageKitTest::SetUp();
        dir = uniqueTempPath("pictures") + "/";
        ASSERT_TRUE(run("mkdir -p '" + dir + "'"));
    }
    void TearDown() override {
        if (!HasFailure()) run("rm -rf '" + dir + "'");
        ImageKitTest::TearDown();
    }

    // Where the two decodings differ most; pixels both see as fully transparent have no colour.
    static int worstDifference(SDL_Surface* decoded, const Bytes& expected, std::string& where) {
        SDL_Surface* rgba = SDL_ConvertSurface(decoded, SDL_PIXELFORMAT_RGBA32);
        if (!rgba) return 256;
        int worst = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* got = row + x * 4;
                const unsigned char* want = &expected[(size_t(y) * kWidth + x) * 4];
                const bool invisible = got[3] == 0 && want[3] == 0;
                for (int c = invisible ? 3 : 0; c < 4; ++c) {
                    const int difference = std::abs(int(got[c]) - int(want[c]));
                    if (difference > worst)
                        worst = difference, where = "channel " + std::to_string(c) + " at (" + std::to_string(x) +
                                                    ", " + std::to_string(y) + ")";
                }
            }
        }
        SDL_DestroySurface(rgba);
        return worst;
    }

    // By the file and the buffer routes, and through an archive: the picture loaded from the
    // file, stored as an image record and loaded back.
    void expectLikeReference(const std::string& path, const Bytes& expected, int tolerance) {
        const std::string file = std::filesystem::path(path).filename().string();
        ASSERT_EQ(expected.size(), size_t(kWidth) * kHeight * 4) << file;
        const Bytes bytes = readBytes(path);
        const int fromFile = images().loadFromFile(path.c_str(), "from_file");
        const int fromBuffer = images().loadFromBuffer(bytes.data(), int(bytes.size()), "from_buffer");
        ASSERT_GT(fromFile, 0) << file << " by the file route: " << SDL_GetError();
        const int stored = image(fromFile).save((dir + "pictures.kdc").c_str(), file.c_str());
        ASSERT_EQ(stored, 0) << file;
        const int fromArchive = images().load((dir + "pictures.kdc").c_str(), file.c_str());
        const struct {
            int id;
            const char* route;
        } routes[] = {{fromFile, "file"}, {fromBuffer, "buffer"}, {fromArchive, "archive"}};
        for (const auto& [id, route] : routes) {
            ASSERT_GT(id, 0) << file << " by the " << route << " route: " << SDL_GetError();
            SDL_Surface* surface = image(id).getSurface();
            ASSERT_EQ(surface->w, kWidth) << file;
            ASSERT_EQ(surface->h, kHeight) << file;
            std::string where;
            EXPECT_LE(worstDifference(surface, expected, where), tolerance)
                << file << " by the " << route << " route, " << where;
        }
        for (const auto& route : routes) images().close(route.id);
    }

    std::string dir;
};

TEST_F(ImageMagickPictures, EveryVariantDecodesAsImageMagickSeesIt) {
    const VariantFiles& variants = VariantFiles::once();
    ASSERT_TRUE(variants.made) << "ImageMagick's convert is needed (scripts/deps.sh installs it)";
    // Every line of the table that is not pending.
    std::ifstream table(kImages + "imagemagick_variants.txt");
    size_t lines = 0;
    for (std::string line; std::getline(table, line);)
        if (!line.empty() && line[0] != '#') ++lines;
    ASSERT_EQ(variants.variants.size(), lines);
    for (size_t i = 0; i < variants.variants.size(); ++i) {
        const Variant& v = variants.variants[i];
        expectLikeReference(variants.folder + v.file, variants.references[i], v.tolerance);
    }
}

// A refusal says why: the format the kit does not read, by name; the size past the limits; the
// damage; or that the bytes are no picture at all. By both routes, in the log and in
// SDL_GetError().
TEST_F(ImageMagickPictures, RefusalsGiveTheirReasons) {
    auto gif = [](const Bytes& descriptor) {
        Bytes bytes = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
        for (unsigned char byte : descriptor) bytes.push_back(byte);
        bytes.push_back(';');
        return bytes;
    };
    ASSERT_TRUE(run("cd '" + dir + "' && convert -size 19x13 gradient:'#f80-#08f' opaque.png"));
    std::ofstream(dir + "drawing.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";
    for (const char* made : {"icon.ico", "photo.ppm", "grey.pgm", "mono.pbm", "pixmap.xpm"})
        ASSERT_TRUE(run("cd '" + dir + "' && convert opaque.png '" + made + "'")) << made;
    const struct {
        std::string file;
        Bytes bytes;  // written to the file when given
        int fileCode, bufferCode;
        const char* reason;
    } cases[] = {
        {"icon.ico", {}, -2294, -2284, "ICO pictures are not read"},
        {"photo.ppm", {}, -2294, -2284, "PNM (PBM, PGM, PPM) pictures are not read"},
        {"grey.pgm", {}, -2294, -2284, "PNM (PBM, PGM, PPM) pictures are not read"},
        {"mono.pbm", {}, -2294, -2284, "PNM (PBM, PGM, PPM) pictures are not read"},
        {"pixmap.xpm", {}, -2294, -2284, "XPM pictures are not read"},
        {"drawing.svg", {}, -2294, -2284, "SVG pictures are not read"},
        {"noise.bin", Bytes(64, 0x5A), -2294, -2284, "not a picture the kit reads"},
        // A first picture 40,000 pixels wide, its few LZW bytes could fill it.
        {"wide.gif", gif({',', 0, 0, 0, 0, 0x40, 0x9C, 1, 0, 0, 2, 0}), -1260, -1260,
         "the GIF picture is 40000x1 pixels, larger than the kit decodes"},
        {"empty.gif", gif({}), -1260, -1260, "the GIF picture is damaged"},
        // Small GIFs (tests/data/images/make_header_files.py) whose logical screen, or a picture
        // after an empty first one, is 48,939 x 11,392 pixels (half a gigabyte of indices).
        {"screen.gif", readBytes(kImages + "oversized/screen.gif"), -1260, -1260,
         "the GIF picture's logical screen is 48939x11392 pixels, larger than the kit decodes"},
        {"second_frame.gif", readBytes(kImages + "oversized/second_frame.gif"), -1260, -1260,
         "the GIF picture's frame 2 is 48939x11392 pixels, larger than the kit decodes"},
        // A picture of that size inside the data of a first picture that does not decode is
        // data, not a picture.
        {"picture_in_data.gif", readBytes(kImages + "oversized/picture_in_data.gif"), -1260, -1260,
         "the GIF picture could not be decoded: it holds no picture that decodes"},
    };
    // Far below any picture past the limits, far above what a refusal of a few bytes takes.
    constexpr int64_t kMostRisenKib = 64 * 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.bytes.empty() && !std::filesystem::exists(dir + c.file));
        if (!c.bytes.empty())
            std::ofstream(dir + c.file, std::ios::binary)
                .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        const Bytes bytes = readBytes(dir + c.file);
        const ResidentPeak peak;
        EXPECT_EQ(images().loadFromFile((dir + c.file).c_str(), "refused"), c.fileCode);
        EXPECT_NE(std::string(SDL_GetError()).find(c.reason), std::string::npos) << SDL_GetError();
        EXPECT_EQ(images().loadFromBuffer(bytes.data(), int(bytes.size()), "refused"), c.bufferCode);
        EXPECT_NE(std::string(SDL_GetError()).find(c.reason), std::string::npos) << SDL_GetError();
        EXPECT_LT(peak.risenKib(), kMostRisenKib);
        EXPECT_NE(logText().find(std::string("[ImageMgr] Reason: ") + c.reason), std::string::npos);
    }
    EXPECT_EQ(images().getCount(), 0);
}

// PIL writes a monochrome PCX with an older header (version 2) and a palette whose two colours
// are the same: it reads as PIL reads it, black and white. (ImageMagick reads monochrome PCX
// with its colours the other way round, so PIL's own reading is the reference here.)
TEST_F(ImageMagickPictures, PilsMonochromePcxReadsAsPilReadsIt) {
    ASSERT_TRUE(run("/usr/bin/python3 '" + kImages + "make_pil_monochrome_pcx.py' '" + dir + "mono.pcx' '" + dir +
                    "mono.rgba' " + std::to_string(kWidth) + " " + std::to_string(kHeight)))
        << "PIL is needed (scripts/deps.sh installs python3-pil)";
    const Bytes pcx = readBytes(dir + "mono.pcx");
    ASSERT_GT(pcx.size(), 128u);
    ASSERT_EQ(pcx[1], 2) << "the header's version";
    expectLikeReference(dir + "mono.pcx", readBytes(dir + "mono.rgba"), 0);
}

// A GIF cut short loads with what it holds, as viewers show it, and the log says it is cut; a
// whole one, and one that lacks only its trailer (its picture is whole), load without a word.
TEST_F(ImageMagickPictures, AGifCutShortLoadsWhatItHoldsWithAWarning) {
    ASSERT_TRUE(run("cd '" + dir + "' && convert -size 64x64 plasma:fractal -seed 7 whole.gif"));
    const Bytes whole = readBytes(dir + "whole.gif");
    ASSERT_GT(whole.size(), 200u);
    ASSERT_EQ(whole.back(), ';');
    const struct {
        const char* what;
        size_t size;
        bool cut;
    } cases[] = {
        {"whole", whole.size(), false},
        {"without its trailer", whole.size() - 1, false},
        {"half its bytes", whole.size() / 2, true},
        {"all but its last data block's end", whole.size() - 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "cut.gif";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(c.size));
        const size_t logBefore = logText().size();
        const int fromFile = images().loadFromFile(path.c_str(), "from_file");
        ASSERT_GT(fromFile, 0) << SDL_GetError();
        EXPECT_EQ(image(fromFile).getWidth(), 64);
        EXPECT_EQ(image(fromFile).getHeight(), 64);
        const int fromBuffer = images().loadFromBuffer(whole.data(), int(c.size), "from_buffer");
        ASSERT_GT(fromBuffer, 0) << SDL_GetError();
        const std::string logged = logText().substr(logBefore);
        size_t warnings = 0;
        for (size_t at = logged.find("GIF picture cut short"); at != std::string::npos;
             at = logged.find("GIF picture cut short", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.cut ? 2u : 0u) << logged;
        images().close(fromFile);
        images().close(fromBuffer);
    }
}

}  // namespace
