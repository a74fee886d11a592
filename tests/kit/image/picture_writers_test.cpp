// Every pixel layout and transparency the kit loads comes back whole through every picture
// writer: PNG files, BMP files and the image records of archives, each read back by the kit and
// compared pixel for pixel, alpha included, with the picture its source was written to hold,
// and drawn, showing that transparency.
// The sources are written here byte by byte, not by the kit, each 5 x 3 pixels.
#include "bmp_writer.h"
#include "gif_writer.h"
#include "image_kit_fixture.h"
#include "png_writer.h"

#include <Kestrova/Config.h>
#include <SDL3/SDL_hints.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 3;
using Pixels = std::vector<uint32_t>;  // ARGB, row by row

struct Colour {
    uint8_t r, g, b, a = 255;
};

uint32_t argbOf(const Colour& c) { return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The palette entry pixel (x, y) shows, so that every entry of `count` appears.
int entryAt(int x, int y, int count) { return (x + 2 * y) % count; }

Pixels eachPixel(const std::function<uint32_t(int x, int y)>& pixel) {
    Pixels out;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) out.push_back(pixel(x, y));
    return out;
}

Pixels ofPalette(const std::vector<Colour>& palette) {
    return eachPixel([&](int x, int y) { return argbOf(palette[size_t(entryAt(x, y, int(palette.size())))]); });
}

void putLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i) & 0xFF);
}

// A PNG of the sources' size whose row y holds the samples `row(y)`, with a palette and a
// transparency chunk when given.
std::string pngFile(int depth, int colourType, const std::function<std::string(int y)>& row,
                    const std::string& palette = "", const std::string& transparency = "") {
    return png_writer::file(kWidth, kHeight, depth, colourType, row, palette, transparency);
}

std::string paletteChunk(const std::vector<Colour>& palette) {
    std::string out;
    for (const Colour& c : palette) out += {char(c.r), char(c.g), char(c.b)};
    return out;
}

std::string alphasChunk(const std::vector<Colour>& palette) {
    std::string out;
    for (const Colour& c : palette) out += char(c.a);
    return out;
}

std::string indexRow(int y, int count) {
    std::string row;
    for (int x = 0; x < kWidth; ++x) row += char(entryAt(x, y, count));
    return row;
}

// Colours that differ in every pixel, for the true-colour sources.
Colour colourAt(int x, int y) {
    return {uint8_t(50 * x + 10), uint8_t(80 * y + 20), uint8_t(30 * x + 40 * y + 5), uint8_t(40 * x + 60 * y + 15)};
}

uint8_t greyAt(int x, int y) { return uint8_t(40 * x + 60 * y); }

// A GIF whose pixels are `palette`'s entries by entryAt, entry `transparent` its transparent one.
std::string gifFile(const std::vector<Colour>& palette, int transparent) {
    std::string out = "GIF89a";
    gif_writer::putShort(out, kWidth);
    gif_writer::putShort(out, kHeight);
    out += {char(0xF1), '\0', '\0'};  // a global table of 4 colours
    for (const Colour& c : palette) out += {char(c.r), char(c.g), char(c.b)};
    out += {'\x21', char(0xF9), '\x04', '\x01', '\0', '\0', char(transparent), '\0'};
    out += '\x2C';
    for (int value : {0, 0, kWidth, kHeight}) gif_writer::putShort(out, value);
    out += {'\0', '\x02'};
    // A clear code before every pair of pixels keeps every code 3 bits wide.
    gif_writer::CodeStream codes;
    for (int pixel = 0; pixel < kWidth * kHeight; ++pixel) {
        if (pixel % 2 == 0) codes.put(4, 3);
        codes.put(unsigned(entryAt(pixel % kWidth, pixel / kWidth, 4)), 3);
    }
    codes.put(5, 3);
    return out + codes.blocks() + ';';
}

// A TGA with rows stored top first: colour-mapped pixels over a map of 32-bit entries, or
// 16-bit pixels of `colours` (5 bits a channel, given here as 0 or 255).
std::string tgaFile(const std::vector<Colour>& colours, bool mapped) {
    std::string out = {'\0', char(mapped ? 1 : 0), char(mapped ? 1 : 2)};
    putLittle(out, 0, 2);
    putLittle(out, mapped ? uint32_t(colours.size()) : 0, 2);
    out += char(mapped ? 32 : 0);
    for (int value : {0, 0, kWidth, kHeight}) putLittle(out, uint32_t(value), 2);
    out += {char(mapped ? 8 : 16), char(0x20)};
    if (mapped)
        for (const Colour& c : colours) out += {char(c.b), char(c.g), char(c.r), char(c.a)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int entry = entryAt(x, y, int(colours.size()));
            if (mapped) {
                out += char(entry);
                continue;
            }
            const Colour& c = colours[size_t(entry)];
            putLittle(out, uint32_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3), 2);
        }
    return out;
}

struct Source {
    std::string what;
    std::string file;  // its name, with the extension the kit reads it by
    std::string bytes;
    Pixels expected;
    std::function<SDL_Surface*()> surface = nullptr;  // instead of a file
    Colour userKey = {0, 0, 0, 0};                      // a colour key set on the image, when `a` is set
};

std::vector<Source> sources() {
    const std::vector<Colour> four = {{200, 30, 40}, {20, 180, 60}, {10, 20, 230}, {250, 240, 0}};
    // PNG optimisers and GIF writers often give the transparent entry a colour an opaque one has.
    const std::vector<Colour> sharing = {{200, 30, 40}, {20, 180, 60}, {200, 30, 40, 0}, {250, 240, 0}};
    std::vector<Colour> keyed = four;
    keyed[2].a = 0;
    std::vector<Colour> translucent = four;
    translucent[1].a = 128, translucent[2].a = 0, translucent[3].a = 64;

    std::vector<Source> out;
    const auto palettePng = [&](const char* what, const std::vector<Colour>& palette, bool withAlphas) {
        out.push_back({what, "palette.png",
                       pngFile(8, 3, [](int y) { return indexRow(y, 4); }, paletteChunk(palette),
                               withAlphas ? alphasChunk(palette) : ""),
                       ofPalette(palette)});
    };
    palettePng("palette", four, false);
    palettePng("palette with a transparent entry", keyed, true);
    palettePng("palette whose transparent entry has an opaque entry's colour", sharing, true);
    palettePng("palette with translucent entries", translucent, true);

    const auto greyRow = [](int y) {
        std::string row;
        for (int x = 0; x < kWidth; ++x) row += char(greyAt(x, y));
        return row;
    };
    const auto grey = [](int x, int y, int alpha) {
        return argbOf({greyAt(x, y), greyAt(x, y), greyAt(x, y), uint8_t(alpha)});
    };
    out.push_back({"grey", "grey.png", pngFile(8, 0, greyRow), eachPixel([&](int x, int y) { return grey(x, y, 255); })});
    out.push_back({"grey with a transparent grey", "grey_key.png", pngFile(8, 0, greyRow, "", std::string{'\0', 100}),
                   eachPixel([&](int x, int y) { return grey(x, y, greyAt(x, y) == 100 ? 0 : 255); })});
    out.push_back({"grey and alpha", "grey_alpha.png",
                   pngFile(8, 4,
                           [](int y) {
                               std::string row;
                               for (int x = 0; x < kWidth; ++x) row += {char(greyAt(x, y)), char(colourAt(x, y).a)};
                               return row;
                           }),
                   eachPixel([&](int x, int y) { return grey(x, y, colourAt(x, y).a); })});
    out.push_back({"16-bit grey", "grey16.png",
                   pngFile(16, 0,
                           [](int y) {
                               std::string row;
                               for (int x = 0; x < kWidth; ++x) row += {char(greyAt(x, y)), char(x * 37 + y)};
                               return row;
                           }),
                   eachPixel([&](int x, int y) { return grey(x, y, 255); })});

    // 8- and 16-bit true colour, each sample's high byte the picture's value.
    const auto trueColour = [](int depth, bool alpha, const std::function<Colour(int, int)>& at) {
        return [=](int y) {
            std::string row;
            for (int x = 0; x < kWidth; ++x) {
                const Colour c = at(x, y);
                const uint8_t samples[4] = {c.r, c.g, c.b, c.a};
                for (int s = 0; s < (alpha ? 4 : 3); ++s) {
                    row += char(samples[s]);
                    if (depth == 16) row += char(samples[s] ^ (x * 16 + y * 4 + s + 1));
                }
            }
            return row;
        };
    };
    const auto opaque = [](int x, int y) { return Colour{colourAt(x, y).r, colourAt(x, y).g, colourAt(x, y).b}; };
    const Colour keyColour = opaque(2, 1);
    const auto keyedAway = [&](int x, int y) {
        Colour c = opaque(x, y);
        c.a = x == 2 && y == 1 ? 0 : 255;
        return argbOf(c);
    };
    out.push_back({"RGB", "rgb.png", pngFile(8, 2, trueColour(8, false, opaque)),
                   eachPixel([&](int x, int y) { return argbOf(opaque(x, y)); })});
    out.push_back({"RGB with a transparent colour", "rgb_key.png",
                   pngFile(8, 2, trueColour(8, false, opaque), "",
                           std::string{'\0', char(keyColour.r), '\0', char(keyColour.g), '\0', char(keyColour.b)}),
                   eachPixel(keyedAway)});
    out.push_back({"RGBA", "rgba.png", pngFile(8, 6, trueColour(8, true, colourAt)),
                   eachPixel([](int x, int y) { return argbOf(colourAt(x, y)); })});
    // Pixel (3, 1) has the transparent colour's high bytes and other low ones: it stays opaque.
    const auto nearKey = [&](int x, int y) { return x == 3 && y == 1 ? keyColour : opaque(x, y); };
    const auto key16 = trueColour(16, false, nearKey)(1).substr(2 * 6, 6);
    out.push_back({"16-bit RGB with a transparent colour", "rgb16_key.png",
                   pngFile(16, 2, trueColour(16, false, nearKey), "", key16), eachPixel([&](int x, int y) {
                       Colour c = nearKey(x, y);
                       c.a = x == 2 && y == 1 ? 0 : 255;
                       return argbOf(c);
                   })});
    out.push_back({"16-bit RGBA", "rgba16.png", pngFile(16, 6, trueColour(16, true, colourAt)),
                   eachPixel([](int x, int y) { return argbOf(colourAt(x, y)); })});

    out.push_back({"GIF whose transparent entry has an opaque entry's colour", "transparent.gif", gifFile(sharing, 2),
                   ofPalette(sharing)});
    const std::vector<Colour> two = {{10, 20, 30}, {240, 230, 220}};
    const std::vector<Colour> six = {{10, 20, 30}, {240, 230, 220}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {90, 90, 0}};
    for (const auto& [what, bits, palette] :
         {std::tuple{"1-bit BMP", 1, two}, std::tuple{"4-bit BMP", 4, six}}) {
        std::vector<bmp_writer::Colour> entries;
        for (const Colour& c : palette) entries.push_back({c.r, c.g, c.b});
        const int count = int(palette.size());
        out.push_back({what, std::to_string(bits) + "bit.bmp",
                       bmp_writer::indexed(kWidth, kHeight, bits, entries,
                                           [count](int x, int y) { return entryAt(x, y, count); }),
                       ofPalette(palette)});
    }
    // A map entry of alpha below 128 is the picture's transparent colour.
    std::vector<Colour> tgaMap = four;
    tgaMap[2].a = 100;
    out.push_back({"colour-mapped TGA with a transparent entry", "mapped.tga", tgaFile(tgaMap, true), ofPalette(keyed)});
    const std::vector<Colour> primaries = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    std::vector<Colour> greenAway = primaries;
    greenAway[1].a = 0;
    Source user = {"16-bit TGA with a colour key set on the image", "rgb16.tga", tgaFile(primaries, false),
                   ofPalette(greenAway)};
    user.userKey = {0, 255, 0, 1};
    out.push_back(user);
    // Records keep a palette's alpha, so the kit loads that layout from archives.
    Source record = {"palette with translucent entries, as an archive record holds it", "", "", ofPalette(translucent)};
    record.surface = [translucent] {
        SDL_Surface* s = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_INDEX8);
        SDL_Palette* palette = SDL_CreateSurfacePalette(s);
        palette->ncolors = int(translucent.size());
        for (size_t i = 0; i < translucent.size(); ++i)
            palette->colors[i] = {translucent[i].r, translucent[i].g, translucent[i].b, translucent[i].a};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = uint8_t(entryAt(x, y, 4));
        // Blended, as the record of a picture loaded with such a palette keeps it.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        return s;
    };
    out.push_back(record);
    return out;
}

// Where two pictures first differ, or "" when they are the same.
std::string firstDifference(const Pixels& got, const Pixels& want) {
    if (got.size() != want.size()) return "a picture of " + std::to_string(got.size()) + " pixels";
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%zu, %zu) is %08X, not %08X (ARGB)", i % kWidth, i / kWidth,
                      unsigned(got[i]), unsigned(want[i]));
        return text;
    }
    return "";
}

// The first screen's id.
constexpr int kScreen = 0x04000000;
constexpr uint8_t kGround = 128;

class PictureWriters : public ImageKitTest {
protected:
    void SetUp() override {
        ImageKitTest::SetUp();
        // Window surfaces in plain memory: no GL context behind the offscreen window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Kestrova::Screen& screen = *Kestrova::Main::instance().configMgr().get(kScreen);
        screen.setDriver(Kestrova::CRD_SOFTWARE);
        screen.setSize(16, 16);
        ASSERT_EQ(screen.show(), 0);
    }

    // Where the image drawn over grey first differs from `want` laid over that grey, or "": a
    // drawn picture shows its transparency as the loaded one holds it. A channel may be one
    // off, by the blend's rounding.
    std::string drawnDifference(int id, const Pixels& want) {
        SDL_Renderer* renderer = Kestrova::Main::instance().configMgr().get(kScreen)->getRenderer();
        SDL_SetRenderDrawColor(renderer, kGround, kGround, kGround, 255);
        SDL_RenderClear(renderer);
        SDL_FRect where{0, 0, kWidth, kHeight};
        if (image(id).render(kScreen, nullptr, &where) != 0) return "not drawn";
        SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
        std::string difference;
        for (int i = 0; i < kWidth * kHeight && difference.empty(); ++i) {
            Uint8 shown[3] = {};
            SDL_ReadSurfacePixel(read, i % kWidth, i / kWidth, &shown[0], &shown[1], &shown[2], nullptr);
            const uint32_t alpha = want[size_t(i)] >> 24;
            for (int c = 0; c < 3; ++c) {
                const uint32_t colour = want[size_t(i)] >> (16 - 8 * c) & 0xFF;
                const int laid = int((colour * alpha + kGround * (255 - alpha) + 127) / 255);
                if (std::abs(laid - shown[c]) <= 1) continue;
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is drawn %02X%02X%02X over grey, not %08X (ARGB)",
                              i % kWidth, i / kWidth, shown[0], shown[1], shown[2], unsigned(want[size_t(i)]));
                difference = text;
                break;
            }
        }
        SDL_DestroySurface(read);
        return difference;
    }
};

TEST_F(PictureWriters, EveryLayoutTheKitLoadsComesBackWhole) {
    const std::string dir = uniqueTempPath("writers") + "/";
    std::filesystem::create_directories(dir);
    const std::string archive = dir + "pictures.kdc";
    int stored = 0;
    for (const Source& source : sources()) {
        SCOPED_TRACE(source.what);
        int loaded = 0;
        if (source.surface) {
            SDL_Surface* surface = source.surface();
            loaded = images().loadFromSurface(surface, "source");
            SDL_DestroySurface(surface);
        } else {
            std::ofstream(dir + source.file, std::ios::binary) << source.bytes;
            loaded = images().loadFromFile((dir + source.file).c_str(), "source");
        }
        ASSERT_GT(loaded, 0) << SDL_GetError();
        if (source.userKey.a) {
            ASSERT_EQ(image(loaded).setColorKey(source.userKey.r, source.userKey.g, source.userKey.b), 0);
        }
        EXPECT_EQ(firstDifference(argbPixels(image(loaded).getSurface()), source.expected), "") << "as loaded";
        EXPECT_EQ(drawnDifference(loaded, source.expected), "") << "as loaded";

        const std::string name = "stored_" + std::to_string(++stored);
        const struct {
            const char* writer;
            std::function<int()> writeAndLoad;
        } writers[] = {
            {"PNG", [&] {
                 return image(loaded).saveToPNG((dir + "copy.png").c_str()) ? images().loadFromFile((dir + "copy.png").c_str(), "copy")
                                                                             : -1;
             }},
            {"BMP", [&] {
                 return image(loaded).saveToBMP((dir + "copy.bmp").c_str()) ? images().loadFromFile((dir + "copy.bmp").c_str(), "copy")
                                                                             : -1;
             }},
            {"archive record", [&] {
                 const int saved = image(loaded).save(archive.c_str(), name.c_str());
                 return saved == 0 ? images().load(archive.c_str(), name.c_str()) : saved;
             }},
        };
        for (const auto& w : writers) {
            const int copy = w.writeAndLoad();
            EXPECT_GT(copy, 0) << w.writer << ": " << SDL_GetError();
            if (copy <= 0) continue;
            EXPECT_EQ(firstDifference(argbPixels(image(copy).getSurface()), source.expected), "") << "through " << w.writer;
            EXPECT_EQ(drawnDifference(copy, source.expected), "") << "through " << w.writer;
            images().close(copy);
        }
        images().close(loaded);
    }
    EXPECT_EQ(images().getCount(), 0);
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
