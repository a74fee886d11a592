// Tile sheets with spacing and margin as artists' tools save them (palettes, grey, 16-bit
// channels, alpha, indexed BMP, every other format the kit reads, extensions in any case) are
// cut from the sheet as it is at each load, by every route
// that reads a sheet: a map file with the set in it or in a TSX file, the TSX file loaded
// alone, and a map stored in an archive. Each load is drawn and compared pixel for pixel with
// what the sheet's own colours give; the sheet is recoloured between loads, and a folder the
// game may not write (a read-only file system, which stops root too) holds an old packed copy
// or none.
#include "bmp_writer.h"
#include "level_fixture.h"
#include "png_writer.h"
#include "small_file_system.h"

#include <Kestrova/Tile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Kestrova;

namespace {

constexpr int kTile = 4;
constexpr int kMargin = 2;
constexpr int kSpacing = 1;
constexpr int kColumns = 3;
constexpr int kRows = 2;
constexpr int kSheetWidth = 2 * kMargin + kColumns * kTile + (kColumns - 1) * kSpacing;
constexpr int kSheetHeight = 2 * kMargin + kRows * kTile + (kRows - 1) * kSpacing;
constexpr int kEntries = 8;
// The map's cells show the sheet's tiles last to first, row by row.
constexpr const char* kCells = "6,5,4,3,2,1";

struct Colour {
    uint8_t r, g, b, a;
};

// The entry pixel (x, y) of the sheet shows: 0 in the margin and the spacing, and in each tile a
// pattern of the others that no neighbouring tile, nor the tile moved by a pixel, repeats.
int entryAt(int x, int y) {
    const int cx = x - kMargin, cy = y - kMargin;
    if (cx < 0 || cy < 0) return 0;
    const int column = cx / (kTile + kSpacing), row = cy / (kTile + kSpacing);
    const int inX = cx % (kTile + kSpacing), inY = cy % (kTile + kSpacing);
    if (column >= kColumns || row >= kRows || inX >= kTile || inY >= kTile) return 0;
    return 1 + (row * kColumns + column + inX + 2 * inY) % (kEntries - 1);
}

// The sheet's colours before (0) and after (1) the artist recoloured it. Grey sheets have grey
// ones; sheets with alpha a transparent and a translucent entry.
std::vector<Colour> coloursOf(int version, bool grey, bool alpha) {
    std::vector<Colour> out;
    for (int e = 0; e < kEntries; ++e) {
        const uint8_t a = !alpha ? 255 : e == 7 ? 0 : e == 6 ? 128 : 255;
        const uint8_t level = uint8_t(20 + e * 29 + version * 13);
        out.push_back(grey ? Colour{level, level, level, a}
                           : Colour{uint8_t(40 + e * 25 + version * 70), uint8_t(230 - e * 27 - version * 9),
                                    uint8_t((e * 53 + version * 90) % 256), a});
    }
    return out;
}

std::string channels(int depth, std::initializer_list<uint8_t> values) {
    std::string out;
    for (uint8_t v : values) {
        if (depth == 16) out += char(v);  // v * 257: high and low byte alike
        out += char(v);
    }
    return out;
}

// A PNG of the sheet: indexed (3), grey (0), grey and alpha (4), RGB (2) or RGBA (6).
std::string sheetPng(int depth, int colourType, const std::vector<Colour>& colours, bool withAlphas = false) {
    std::string palette, alphas;
    for (const Colour& c : colours) {
        palette += {char(c.r), char(c.g), char(c.b)};
        alphas += char(c.a);
    }
    const auto row = [&](int y) {
        std::string out;
        if (colourType == 3) {
            for (int x = 0; x < kSheetWidth; x += 8 / depth) {
                int byte = 0;
                for (int i = 0; i < 8 / depth; ++i)
                    byte = byte << depth | (x + i < kSheetWidth ? entryAt(x + i, y) : 0);
                out += char(byte);
            }
            return out;
        }
        for (int x = 0; x < kSheetWidth; ++x) {
            const Colour& c = colours[size_t(entryAt(x, y))];
            switch (colourType) {
                case 0: out += channels(depth, {c.r}); break;
                case 4: out += channels(depth, {c.r, c.a}); break;
                case 2: out += channels(depth, {c.r, c.g, c.b}); break;
                default: out += channels(depth, {c.r, c.g, c.b, c.a}); break;
            }
        }
        return out;
    };
    return png_writer::file(kSheetWidth, kSheetHeight, depth, colourType, row, colourType == 3 ? palette : "",
                            withAlphas ? alphas : "");
}

std::string sheetBmp(int bits, const std::vector<Colour>& colours) {
    std::vector<bmp_writer::Colour> palette;
    for (const Colour& c : colours) palette.push_back({c.r, c.g, c.b});
    return bmp_writer::indexed(kSheetWidth, kSheetHeight, bits, palette, entryAt);
}

// The PNG sheet `png` as Pillow saves it in the format of `extension` with `options` (the
// format's own writer, as painting programs use theirs); empty when Pillow is not there.
std::string sheetConverted(const std::string& png, const std::string& extension, const std::string& options) {
    const std::string from = uniqueTempPath("sheet_source.png"), to = uniqueTempPath("sheet_converted." + extension);
    {
        std::ofstream out(from, std::ios::binary);
        out << png;
    }
    const std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                "Image.open(sys.argv[1]).save(sys.argv[2], format=sys.argv[3]" + options +
                                ")\" '" + from + "' '" + to + "' " + extension;
    std::string bytes;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(to, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(from.c_str());
    std::remove(to.c_str());
    return bytes;
}

struct Kind {
    const char* what;
    const char* extension;
    bool grey;
    bool alpha;
    std::function<std::string(const std::vector<Colour>&)> bytes;
    // How far a channel may stray: lossy formats keep colours only nearly.
    int tolerance = 2;
};

const Kind kKinds[] = {
    {"palette PNG", "png", false, false, [](const auto& c) { return sheetPng(8, 3, c); }},
    {"palette PNG with transparent and translucent entries", "png", false, true,
     [](const auto& c) { return sheetPng(8, 3, c, true); }},
    {"4-bit palette PNG", "png", false, false, [](const auto& c) { return sheetPng(4, 3, c); }},
    {"8-bit grey PNG", "png", true, false, [](const auto& c) { return sheetPng(8, 0, c); }},
    {"16-bit grey PNG", "png", true, false, [](const auto& c) { return sheetPng(16, 0, c); }},
    {"grey and alpha PNG", "png", true, true, [](const auto& c) { return sheetPng(8, 4, c); }},
    {"RGB PNG", "png", false, false, [](const auto& c) { return sheetPng(8, 2, c); }},
    {"16-bit RGB PNG", "png", false, false, [](const auto& c) { return sheetPng(16, 2, c); }},
    {"RGBA PNG", "png", false, true, [](const auto& c) { return sheetPng(8, 6, c); }},
    {"16-bit RGBA PNG", "png", false, true, [](const auto& c) { return sheetPng(16, 6, c); }},
    {"8-bit BMP", "bmp", false, false, [](const auto& c) { return sheetBmp(8, c); }},
    {"4-bit BMP", "bmp", false, false, [](const auto& c) { return sheetBmp(4, c); }},
    {"RGBA PNG named .PNG", "PNG", false, true, [](const auto& c) { return sheetPng(8, 6, c); }},
    {"8-bit BMP named .Bmp", "Bmp", false, false, [](const auto& c) { return sheetBmp(8, c); }},
    {"GIF", "gif", false, false, [](const auto& c) { return sheetConverted(sheetPng(8, 3, c), "gif", ""); }},
    {"TGA with alpha", "tga", false, true, [](const auto& c) { return sheetConverted(sheetPng(8, 6, c), "tga", ""); }},
    {"PCX", "pcx", false, false, [](const auto& c) { return sheetConverted(sheetPng(8, 3, c), "pcx", ""); }},
    {"lossless WebP with alpha", "webp", false, true,
     [](const auto& c) { return sheetConverted(sheetPng(8, 6, c), "webp", ", lossless=True"); }},
    {"JPEG", "jpg", false, false,
     [](const auto& c) { return sheetConverted(sheetPng(8, 2, c), "jpeg", ", quality=100, subsampling=0"); }, 12},
    {"JPEG named .JPEG", "JPEG", false, false,
     [](const auto& c) { return sheetConverted(sheetPng(8, 2, c), "jpeg", ", quality=100, subsampling=0"); }, 12},
};

std::string tileSetElement(const std::string& name, const std::string& source, const std::string& firstGid = "") {
    return "<tileset " + firstGid + "name=\"" + name + "\" tilewidth=\"" + std::to_string(kTile) + "\" tileheight=\"" +
           std::to_string(kTile) + "\" spacing=\"" + std::to_string(kSpacing) + "\" margin=\"" +
           std::to_string(kMargin) + "\"><image source=\"" + source + "\"/></tileset>";
}

std::string levelText(const std::string& tileSet) {
    return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" +
           std::to_string(kColumns) + "\" height=\"" + std::to_string(kRows) + "\" tilewidth=\"" +
           std::to_string(kTile) + "\" tileheight=\"" + std::to_string(kTile) + "\">" + tileSet +
           "<layer id=\"1\" name=\"ground\" width=\"" + std::to_string(kColumns) + "\" height=\"" +
           std::to_string(kRows) + "\"><data encoding=\"csv\">" + kCells + "</data></layer></map>\n";
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SpacedSheetKinds : public LevelTest {
protected:
    // The sheet, the map holding its tile set, the map naming it in a TSX file and that file,
    // in `dir`; the maps' tile sets are named apart so that each has its own packed copy.
    static void writeSheetFiles(const std::string& dir, const Kind& kind, const std::vector<Colour>& colours) {
        const std::string sheet = std::string("sheet.") + kind.extension;
        writeBytes(dir + "/" + sheet, kind.bytes(colours));
        writeBytes(dir + "/inline.tmx", levelText(tileSetElement("inline", sheet, "firstgid=\"1\" ")));
        writeBytes(dir + "/sheet.tsx", tileSetElement("external", sheet));
        writeBytes(dir + "/external.tmx", levelText("<tileset firstgid=\"1\" source=\"sheet.tsx\"/>"));
    }

    // The pixels of the map's cells over black that differ by more than rounding from what
    // `colours` give; each said on stderr. The scene is closed.
    static int wrongPixels(int sceneId, const std::vector<Colour>& colours, const std::string& what, int tolerance) {
        if (sceneId <= 0) {
            std::fprintf(stderr, "%s: not loaded (%d): %s\n", what.c_str(), sceneId, scenes().getLoadError().c_str());
            return kColumns * kRows * kTile * kTile;
        }
        Scene& level = *scenes().get(sceneId);
        SDL_Rect viewport{0, 0, 64, 48};
        level.setViewport(&viewport);
        level.update(0);
        clearScreen();
        level.render(0, 0);
        scenes().close(sceneId);
        const std::vector<uint8_t> seen = screenPixels(SDL_Rect{0, 0, kColumns * kTile, kRows * kTile});
        int wrong = 0;
        for (int y = 0; y < kRows * kTile; ++y)
            for (int x = 0; x < kColumns * kTile; ++x) {
                // Cell (x, y) shows tile number kColumns * kRows - cell, counted from 0.
                const int tile = kColumns * kRows - 1 - (y / kTile * kColumns + x / kTile);
                const int sheetX = kMargin + tile % kColumns * (kTile + kSpacing) + x % kTile;
                const int sheetY = kMargin + tile / kColumns * (kTile + kSpacing) + y % kTile;
                const Colour& c = colours[size_t(entryAt(sheetX, sheetY))];
                const uint8_t want[3] = {uint8_t(c.r * c.a / 255), uint8_t(c.g * c.a / 255), uint8_t(c.b * c.a / 255)};
                const uint8_t* got = &seen[size_t(y * kColumns * kTile + x) * 4];
                bool same = true;
                for (int i = 0; i < 3; ++i) same = same && std::abs(int(got[i]) - int(want[i])) <= tolerance;
                if (same) continue;
                if (wrong++ == 0)
                    std::fprintf(stderr, "%s: pixel (%d, %d) is %d,%d,%d, not %d,%d,%d\n", what.c_str(), x, y, got[0],
                                 got[1], got[2], want[0], want[1], want[2]);
            }
        return wrong;
    }

    int tileSetAlone(const std::string& tsx) {
        static int made = 0;
        const int id = scenes().create(("alone" + std::to_string(++made)).c_str(), 1);
        Scene& alone = *scenes().get(id);
        const int first = alone.createTileSetFromFile(tsx.c_str(), 1, 0, 0);
        const int layer = alone.createLayer("ground", SLT_TILE, 1, kColumns, kRows);
        SceneLayerTile* tiles = alone.accessLayerTile(layer);
        if (first != 1 || !tiles) {
            scenes().close(id);
            return -1;
        }
        tiles->setCellWidth(kTile);
        tiles->setCellHeight(kTile);
        for (int cell = 0; cell < kColumns * kRows; ++cell)
            tiles->setCellValue(cell / kColumns, cell % kColumns, unsigned(kColumns * kRows - cell));
        alone.setLayerFeatures(layer, SLF_RENDER, true);
        return id;
    }

    // A map in an archive whose sheet is stored as the kit reads it from the file, under the
    // file's name.
    int fromArchive(const std::string& dir, const Kind& kind, int version) {
        const std::string archive = dir + "/pack" + std::to_string(version) + ".kdc";
        const std::string sheetName = std::string("sheet.") + kind.extension;
        const int sheet = images().loadFromFile((dir + "/" + sheetName).c_str(), "stored sheet");
        if (sheet <= 0 || images().get(sheet)->save(archive.c_str(), sheetName.c_str()) != 0) return -1;
        images().close(sheet);
        const std::string level = levelText(tileSetElement("stored", sheetName, "firstgid=\"1\" "));
        XMLMgr& xml = Main::instance().xmlMgr();
        const int document = xml.loadFromBuffer(level.data(), int(level.size()), "stored level");
        const bool stored = document > 0 && xml.get(document)->save(archive.c_str(), "stored.tmx") == 0;
        if (document > 0) xml.close(document);
        return stored ? scenes().load(archive.c_str(), "stored.tmx", nullptr) : -1;
    }
};

TEST_F(SpacedSheetKinds, EveryKindOfSheetIsCutAsItIsNowByEveryRoute) {
    const std::string root = freshDir("spaced_kinds");
    int number = 0;
    for (const Kind& kind : kKinds) {
        const std::string dir = root + "/" + std::to_string(++number);
        std::filesystem::create_directories(dir);
        for (int version : {0, 1}) {
            const std::vector<Colour> colours = coloursOf(version, kind.grey, kind.alpha);
            writeSheetFiles(dir, kind, colours);
            const std::string what = std::string(kind.what) + (version ? ", recoloured" : "");
            SCOPED_TRACE(what);
            EXPECT_EQ(wrongPixels(scenes().loadFromFile((dir + "/inline.tmx").c_str(), nullptr), colours, what + ", map", kind.tolerance), 0);
            EXPECT_EQ(wrongPixels(scenes().loadFromFile((dir + "/external.tmx").c_str(), nullptr), colours, what + ", TSX", kind.tolerance), 0);
            EXPECT_EQ(wrongPixels(tileSetAlone(dir + "/sheet.tsx"), colours, what + ", set alone", kind.tolerance), 0);
            EXPECT_EQ(wrongPixels(fromArchive(dir, kind, version), colours, what + ", archive", kind.tolerance), 0);
        }
    }
}

// In a folder the game may not write, the packed copy written at an earlier load stays old and
// a set never loaded there gets none; neither decides what is drawn.
TEST_F(SpacedSheetKinds, AFolderTheGameMayNotWriteChangesNothingDrawn) {
    const std::string folder = freshDir("spaced_read_only");
    const int status = inSmallFileSystem(folder, 4 * 1024 * 1024, [&]() {
        int wrong = 0, number = 0;
        for (const Kind& kind : kKinds) {
            const std::string dir = folder + "/" + std::to_string(++number);
            std::filesystem::create_directories(dir);
            const std::vector<Colour> before = coloursOf(0, kind.grey, kind.alpha);
            writeSheetFiles(dir, kind, before);
            wrong += wrongPixels(scenes().loadFromFile((dir + "/inline.tmx").c_str(), nullptr), before,
                                 std::string(kind.what) + ", writable", kind.tolerance);
            const std::vector<Colour> after = coloursOf(1, kind.grey, kind.alpha);
            writeSheetFiles(dir, kind, after);
            if (!remountSmallFileSystem(folder, true)) return 101;
            wrong += wrongPixels(scenes().loadFromFile((dir + "/inline.tmx").c_str(), nullptr), after,
                                 std::string(kind.what) + ", read-only beside an old packed copy", kind.tolerance);
            wrong += wrongPixels(scenes().loadFromFile((dir + "/external.tmx").c_str(), nullptr), after,
                                 std::string(kind.what) + ", read-only with no packed copy", kind.tolerance);
            if (!remountSmallFileSystem(folder, false)) return 102;
        }
        return std::min(wrong, 100);
    });
    if (status == kNoSmallFileSystem) GTEST_SKIP() << "the system makes no small file system here";
    EXPECT_EQ(status, 0) << "the child's lines above say what it drew wrong";
}

}  // namespace
