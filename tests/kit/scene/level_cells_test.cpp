// A tile layer's `data` element decoded into its cells, and the references a level makes.
#include "level_fixture.h"
#include "scene/tmx_reader.h"

#include <Kestrova/Tool.h>

#include <zlib.h>

using namespace Kestrova;

namespace {

// Packs three bytes at a time into a 24-bit group and writes it as four digits of six bits, the
// highest first.
std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed: a byte such as 0x80 would
        // otherwise spread ones over the bits above it.
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
        // With n bytes left, n + 1 digits carry data and the rest is padding. Sixteen bytes leave
        // one for the last group, which gives two digits and two equals signs; fifteen bytes need
        // no padding.
        for (size_t k = 0; k < 4; ++k) out += k <= bytes.size() - i ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// Writes each value as four bytes, lowest first, whatever the byte order of the machine:
// 0x80000005 becomes 05 00 00 80.
std::string words(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values)
        for (int b = 0; b < 4; ++b) out += char((v >> (8 * b)) & 0xFF);
    return out;
}

std::string zlibOf(const std::string& bytes) {
    // compressBound gives the worst case for the buffer. compress then overwrites size with the
    // length it used, and the resize cuts off the unused tail, which would otherwise be encoded as
    // part of the stream.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    out.resize(size);
    return out;
}

}  // namespace

TEST_F(LevelTest, LayerDataDecodesOrIsRefusedWithItsCode) {
    // The last value has its top bit set, so reading it as a signed int would fail. It appears
    // below as 2147483653, as 0x80000005 and as octal 020000000005, which are the same number.
    const std::string cells = words({1, 2, 3, 0x80000005u});
    // The layer has four cells, so decoded data must be exactly 16 bytes. Binary data of another
    // length or a damaged stream gives -1275, CSV with a wrong count or a malformed number -1277,
    // an unsupported encoding or compression -2297, a missing encoding -1279 and empty text -1278.
    // Empty CSV fields are skipped, not read as zero.
    struct Case {
        const char* what;
        std::string data;
        int expected;
    } cases[] = {
        {"csv over two lines", "<data encoding=\"csv\">1,2,\n3,2147483653</data>", 0},
        {"csv with empty fields and blanks", "<data encoding=\"csv\">1,,2, 3 ,0x80000005</data>", 0},
        {"csv in octal", "<data encoding=\"csv\">01,02,03,020000000005</data>", 0},
        {"csv of three values", "<data encoding=\"csv\">1,2,3</data>", -1277},
        {"csv of five values", "<data encoding=\"csv\">1,2,3,4,5</data>", -1277},
        {"csv negative", "<data encoding=\"csv\">1,2,3,-1</data>", -1277},
        {"csv with leading plus signs", "<data encoding=\"csv\">+1,+02,3,+0x80000005</data>", 0},
        {"csv with a lone plus", "<data encoding=\"csv\">1,2,3,+</data>", -1277},
        {"csv with two plus signs", "<data encoding=\"csv\">1,2,3,++4</data>", -1277},
        {"base64 broken over lines", "<data encoding=\"base64\">\n " + base64(cells).insert(8, "\n ") + "\n</data>", 0},
        {"base64 of 15 bytes", "<data encoding=\"base64\">" + base64(cells.substr(0, 15)) + "</data>", -1275},
        {"zlib", "<data encoding=\"base64\" compression=\"zlib\">" + base64(zlibOf(cells)) + "</data>", 0},
        // A stream that ends before the cells do must not leave cells unwritten.
        {"zlib too short", "<data encoding=\"base64\" compression=\"zlib\">" + base64(zlibOf(cells.substr(0, 12))) + "</data>",
         -1275},
        {"zlib too long", "<data encoding=\"base64\" compression=\"zlib\">" + base64(zlibOf(cells + cells)) + "</data>",
         -1275},
        {"zlib damaged", "<data encoding=\"base64\" compression=\"zlib\">" + base64("not a stream") + "</data>", -1275},
        {"gzip", "<data encoding=\"base64\" compression=\"gzip\">" + base64(cells) + "</data>", -2297},
        {"no encoding", "<data>1,2,3,4</data>", -1279},
        {"xml encoding", "<data encoding=\"xml\">1,2,3,4</data>", -2297},
        {"empty text", "<data encoding=\"csv\"></data>", -1278},
    };
    const int layerId = scene->createLayer("cells", SLT_TILE, 1, 2, 2);
    SceneLayerTile& layer = *scene->accessLayerTile(layerId);
    XMLMgr& documents = Main::instance().xmlMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The layer is shared by all the cases, so a value none of them holds is put in first.
        // Otherwise the cells of an earlier success could pass for a fresh decode.
        layer.setCellValue(-1, -1, 77);
        const int doc = documents.loadFromBuffer(c.data.data(), int(c.data.size()), "data");
        ASSERT_GT(doc, 0);
        XML& xml = *documents.get(doc);
        // The decoder is handed only the document, so the document must already point at the data
        // element.
        ASSERT_TRUE(xml.nodePointTo(1, "data"));
        EXPECT_EQ(decodeTMXLayerData(layer, xml), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(cellsOf(*scene, layerId), (std::vector<uint32_t>{1, 2, 3, 0x80000005u}));
        }
        documents.close(doc);
    }
    for (const char* line : {"[Scene TileLayer] Error: base64 data size mismatch (expected 16, got 15).\n",
                             "[Scene TileLayer] Error: zlib decompression failed.\n"})
        EXPECT_TRUE(logHas(line)) << line;
}

TEST_F(LevelTest, ReferencesResolveToFilesOrArchiveBlocks) {
    // A plain reference is joined to the directory of the file that makes it; ".." is kept as
    // written and backslashes become slashes. From inside an archive, a plain name means an entry
    // of that archive. The archive in a kdc URI is looked for beside the referring file, so
    // pack.kdc named from data/main.kdc becomes data/pack.kdc. A malformed URI still answers
    // SSM_ARCHIVE, with every name empty, so the mode alone does not show success.
    struct Case {
        const char* reference;
        const char* referringFile;
        bool fromArchive;
        eSceneStorageMode mode;
        const char* archive;
        const char* name;
        const char* directory;
    } cases[] = {
        {"tiles.png", "maps/level.tmx", false, SSM_FILE, "", "tiles.png", "maps"},
        {"art/tiles.png", "maps/level.tmx", false, SSM_FILE, "", "tiles.png", "maps/art"},
        {"../art/tiles.png", "maps/level.tmx", false, SSM_FILE, "", "tiles.png", "maps/../art"},
        {"/srv/art/tiles.png", "maps/level.tmx", false, SSM_FILE, "", "tiles.png", "/srv/art"},
        {"C:\\art\\tiles.png", "maps/level.tmx", false, SSM_FILE, "", "tiles.png", "C:/art"},
        {"a.b.png", "maps/level.tmx", false, SSM_FILE, "", "a.b.png", "maps"},
        {"tiles.png", "data/pack.kdc", true, SSM_ARCHIVE, "data/pack.kdc", "tiles.png", ""},
        {"kdc://pack.kdc/tiles", "data/pack.kdc", true, SSM_ARCHIVE, "data/pack.kdc", "tiles", ""},
        {"kdc://pack.kdc/tiles", "data/main.kdc", true, SSM_ARCHIVE, "data/pack.kdc", "tiles", ""},
        {"kdc://pack.kdc/tiles", "maps/level.tmx", false, SSM_ARCHIVE, "maps/pack.kdc", "tiles", ""},
        {"kdc://tiles/pack", "data/pack.kdc", true, SSM_ARCHIVE, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        string base;
        Main::instance().tool().fileGetDir(c.referringFile, base);
        // The base is the archive's own path when the reference comes from an archive, and the
        // directory of the referring file otherwise.
        const ResolvedReference r = parseKdcUri(c.reference, c.referringFile, c.fromArchive, c.fromArchive ? c.referringFile : base);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.archive, c.archive);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.directory, c.directory);
    }
    EXPECT_TRUE(logHas("[Scene] Error: invalid KDC URI 'kdc://tiles/pack'. Expected kdc://path/file.kdc/resource.\n"));
    // The URI keeps only the archive's file name. The directory comes back when the URI is
    // resolved against the file that holds it.
    EXPECT_EQ(buildKdcUri("C:\\games\\data\\pack.kdc", "hero"), "kdc://pack.kdc/hero");
    EXPECT_EQ(joinPath("", "a.png"), "a.png");
    EXPECT_EQ(joinPath("maps", "a.png"), "maps/a.png");
}
