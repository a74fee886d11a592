// Images from files and memory, the file-type tests, and BMP and PNG files written back.
#include "image_kit_fixture.h"

#include <Kestrova/Tool.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Loads images from disk and memory through the image manager, asks whether files are BMP or PNG,
// and saves images to read them back. SetUp gives each test its own directory, where cut, renamed
// or saved files are placed before they are loaded by path. A load returns a positive image id or
// a negative code, so the id is checked before the image is looked up. Decoded pixels are compared
// with a stored raw file or with the values the image was made from.
const std::string kData = std::string(KESTROVA_TEST_DATA) + "/images/";

// A path that cannot be opened gives an empty vector, not an error. The stream-buffer iterators
// copy raw bytes, where formatted input would skip whitespace.
std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes when the function returns, so the bytes have left its buffer before a test
// loads the file.
void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class ImageFilesTest : public ImageKitTest {
protected:
    void SetUp() override {
        ImageKitTest::SetUp();
        // The trailing slash lets tests append a file name directly.
        dir = uniqueTempPath("files") + "/";
        Kestrova::Main::instance().tool().dirCreate(dir.c_str());
    }
    std::string dir;
};

TEST_F(ImageFilesTest, LoadFromFileNamesAndDecodes) {
    const int id = images().loadFromFile((kData + "rgba.png").c_str());
    ASSERT_GT(id, 0);
    EXPECT_EQ(image(id).getName(), "rgba");
    const std::vector<char> expected = fileBytes(kData + "expected/rgba.png.rgba");
    // RGBA32 stands for the byte order R, G, B, A on big- and little-endian machines alike, as a
    // comparison with raw file bytes needs.
    SDL_Surface* rgba = SDL_ConvertSurface(image(id).getSurface(), SDL_PIXELFORMAT_RGBA32);
    // 24 pixels of 4 bytes make 96: without padding at the row ends, one memcmp can cover the
    // whole picture.
    ASSERT_EQ(rgba->pitch, 24 * 4);
    EXPECT_EQ(std::memcmp(rgba->pixels, expected.data(), expected.size()), 0);
    SDL_DestroySurface(rgba);

    // TGA has no signature: tried only for a .tga extension, in any letter case.
    writeBytes(dir + "PICTURE.TGA", fileBytes(kData + "rgba.tga"));
    // The empty name is replaced by the file's own, without directory or extension and with its
    // letter case kept.
    const int tga = images().loadFromFile((dir + "PICTURE.TGA").c_str(), "");
    ASSERT_GT(tga, 0);
    EXPECT_EQ(image(tga).getName(), "PICTURE");
    writeBytes(dir + "picture.img", fileBytes(kData + "rgba.tga"));
    EXPECT_EQ(images().loadFromFile((dir + "picture.img").c_str()), -2294);
    EXPECT_NE(logText().find("image could not be loaded."), std::string::npos);
}

TEST_F(ImageFilesTest, LoadFromFileRefusals) {
    std::vector<char> cut = fileBytes(kData + "rgba.png");
    // 120 bytes keep the 8-byte PNG signature but not the whole picture, so decoding fails with
    // -1260, apart from the -1270 of a missing file.
    cut.resize(120);
    writeBytes(dir + "cut.png", cut);
    EXPECT_EQ(images().loadFromFile(""), -502);
    EXPECT_EQ(images().loadFromFile((dir + "missing.png").c_str()), -1270);
    EXPECT_EQ(images().loadFromFile((dir + "cut.png").c_str()), -1260);
    EXPECT_EQ(images().loadFromFile((kData + "rgba.png").c_str(), "#hidden"), -492);
    ASSERT_GT(images().loadFromFile((kData + "rgba.png").c_str(), "taken"), 0);
    EXPECT_EQ(images().loadFromFile((kData + "rgb.png").c_str(), "taken"), -2038);
    EXPECT_EQ(images().getCount(), 1) << "failed loads leave nothing behind";
}

TEST_F(ImageFilesTest, LoadFromBuffer) {
    const std::vector<char> png = fileBytes(kData + "palette_trns.png");
    // A name starting with # is accepted here, while loadFromFile refuses one with -492.
    const int id = images().loadFromBuffer(png.data(), int(png.size()), "#T_tiles");
    ASSERT_GT(id, 0);
    EXPECT_EQ(image(id).getName(), "#T_tiles");
    const std::vector<char> tga = fileBytes(kData + "rgb.tga");
    EXPECT_GT(images().loadFromBuffer(tga.data(), int(tga.size()), "tga"), 0) << "TGA is always tried for memory";

    // 300 equal bytes pass for no format, not even in the TGA attempt, and give -2284. The 60
    // bytes cut from a real PNG still carry its signature and give -1260.
    const std::vector<char> noise(300, 'z');
    std::vector<char> cut = png;
    cut.resize(60);
    EXPECT_EQ(images().loadFromBuffer(png.data(), int(png.size()), ""), -502);
    EXPECT_EQ(images().loadFromBuffer(nullptr, 10, "x"), -492);
    EXPECT_EQ(images().loadFromBuffer(png.data(), 0, "x"), -492);
    EXPECT_EQ(images().loadFromBuffer(noise.data(), int(noise.size()), "x"), -2284);
    EXPECT_EQ(images().loadFromBuffer(cut.data(), int(cut.size()), "x"), -1260);
    const std::string log = logText();
    EXPECT_NE(log.find("[ImageMgr] Error: image pBuffer format is not supported."), std::string::npos);
    EXPECT_NE(log.find("[ImageMgr] Error: image pBuffer could not be decoded."), std::string::npos);
}

TEST_F(ImageFilesTest, FileTypeTests) {
    // One byte is shorter than either signature, so both tests have to answer false on a short
    // read.
    writeBytes(dir + "short", {'B'});
    for (const auto& [file, bmp, png] : {std::tuple{kData + "rgb24.bmp", true, false},
                                         std::tuple{kData + "rgba.png", false, true},
                                         std::tuple{kData + "rgb.jpg", false, false},
                                         std::tuple{dir + "short", false, false},
                                         std::tuple{dir + "missing", false, false}}) {
        EXPECT_EQ(images().isBMP(file.c_str()), bmp) << file;
        EXPECT_EQ(images().isPNG(file.c_str()), png) << file;
    }
    EXPECT_FALSE(images().isBMP(""));
}

TEST_F(ImageFilesTest, SavedFilesComeBackTheSame) {
    std::vector<uint32_t> pixels;
    // Alpha runs from 0x11 to 0xCC, so no pixel is clear, and the colour bytes stay below 256
    // without carrying into each other: i = 11 gives 0xCC6E7984.
    for (uint32_t i = 0; i < 12; ++i) pixels.push_back(0x11000000u * (i % 15 + 1) | i * 0x0A0B0C);
    SDL_Surface* s = argbSurface(4, 3, pixels);
    const int id = images().loadFromSurface(s, "saved");
    SDL_DestroySurface(s);

    ASSERT_TRUE(image(id).saveToPNG((dir + "sub/dir/shot").c_str())) << "directories are made";
    ASSERT_TRUE(image(id).saveToPNG((dir + "upper.PNG").c_str()));
    ASSERT_TRUE(image(id).saveToBMP((dir + "plain.bmp").c_str()));
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    EXPECT_TRUE(tool.fileExists((dir + "sub/dir/shot.png").c_str()));
    EXPECT_TRUE(tool.fileExists((dir + "upper.PNG.png").c_str())) << "the extension is compared case-sensitively";
    for (const std::string& file : {dir + "sub/dir/shot.png", dir + "plain.bmp"}) {
        const int loaded = images().loadFromFile(file.c_str(), "loaded");
        ASSERT_GT(loaded, 0) << file;
        EXPECT_EQ(argbPixels(image(loaded).getSurface()), pixels) << file;
        // Frees the name "loaded" for the next file, since a name in use is refused.
        images().close(loaded);
    }
    EXPECT_FALSE(image(id).saveToPNG(""));
    EXPECT_FALSE(images().get(images().create("empty", 10))->saveToBMP((dir + "empty").c_str()));
}

// What no reader would take back is refused before a file is opened: images without pixels,
// and for PNG sides past libpng's limit. A path that a NUL would cut names no file at all.
TEST_F(ImageFilesTest, NothingIsWrittenThatCannotBeReadBackOrForPathsWithNul) {
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    // The bmp flag says whether saving as BMP must succeed. The row where it does has to stay
    // last: its file remains in dir, and a later row would find it in its own fileExists check.
    const struct {
        int w, h;
        bool bmp;
    } sizes[] = {{0, 4, false}, {4, 0, false}, {0, 0, false}, {1000001, 1, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        const int id = images().create("unreadable", 10);
        ASSERT_GT(id, 0);
        ASSERT_EQ(image(id).assignSurface(SDL_CreateSurface(size.w, size.h, SDL_PIXELFORMAT_ARGB8888), 1), 0);
        EXPECT_EQ(image(id).saveToBMP((dir + "unreadable").c_str()), size.bmp);
        EXPECT_FALSE(image(id).saveToPNG((dir + "unreadable").c_str()));
        EXPECT_EQ(tool.fileExists((dir + "unreadable.bmp").c_str()), size.bmp);
        EXPECT_FALSE(tool.fileExists((dir + "unreadable.png").c_str()));
        images().close(id);
    }

    const int id = imageOf("plain");
    // The explicit length keeps the NUL; the bare literal would make an empty string. Passing data
    // and size below carries the path beyond the NUL too.
    const std::string cut = dir + "cut" + std::string("\0tail", 5);
    EXPECT_FALSE(image(id).saveToBMP(Kestrova::string(cut.data(), cut.size())));
    EXPECT_FALSE(image(id).saveToPNG(Kestrova::string(cut.data(), cut.size())));
    EXPECT_FALSE(tool.fileExists((dir + "cut").c_str()));
    EXPECT_FALSE(tool.fileExists((dir + "cut.bmp").c_str()));
    EXPECT_FALSE(tool.fileExists((dir + "cut.png").c_str()));
}

}  // namespace
