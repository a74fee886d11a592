// The Universal VTT reader: what the top level must hold, the paths and portals read from it,
// colour texts, the dialog's summary and the file size limit.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <yyjson.h>

#include "importers/uvtt_reader.h"
#include "importers/uvtt_tmx_writer.h"
#include "uvtt_files.h"

namespace {

using namespace Kestrova;
using uvtt_test::mapJson;
using uvtt_test::pointsJson;

// Feeds small JSON documents to the UVTT reader and checks the codes, messages and values that
// come back. Document tests go through parse, which writes the text to a temporary file, runs
// parseUvttDocument on it and removes the file, so the UvttDocument is used after its file is
// gone. Path and portal tests take a second step from that document with readUvttPath or
// collectUvttPortals, which add to a point count held by the caller. The colour and number tests
// call their functions directly, without a file.
class UvttReaderTest : public KitTest {
protected:
    // The file stays on disk after this returns, so the caller removes it: parse does so at once,
    // the size limit test at its end.
    std::string write(const std::string& text) { return uvtt_test::writeFile(uniqueTempPath("map") + ".uvtt", text); }
    // Returns the reader's code unchanged, with 0 for success. Nothing is asserted here, so tests
    // can use it for documents that must fail as well.
    int parse(const std::string& text, UvttDocument& doc, string& error) {
        const std::string path = write(text);
        const int code = parseUvttDocument(path.c_str(), doc, error);
        std::filesystem::remove(path);
        return code;
    }
};

// Compared as a whole with the reader's error, so a change of wording there has to be made here
// too.
constexpr const char* kResolutionMessage =
    "UVTT resolution must contain a finite map_origin, positive whole map_size, and positive whole pixels_per_grid.";
constexpr const char* kDimensionsMessage =
    "UVTT map dimensions or pixels_per_grid exceed the Scene 64 MB TMX data limit.";

// The arguments are pasted in as raw JSON, so a case can pass true, 4096.0002 or 1e400, which the
// int parameters of mapJson could not carry. No format member is written; the reader accepts a
// document without one.
std::string grid(const std::string& origin, const std::string& sizeX, const std::string& sizeY,
                 const std::string& ppg) {
    return "{\"resolution\":{\"map_origin\":" + origin + ",\"map_size\":{\"x\":" + sizeX + ",\"y\":" + sizeY +
           "},\"pixels_per_grid\":" + ppg + "}}";
}

// Builds an array of empty arrays: a count of 3 gives [[],[],[]]. The elements are valid neither
// as paths with points nor as light objects, which does not matter where only their number is
// tested.
std::string manyElements(int count) {
    std::string array = "[";
    for (int i = 0; i < count; ++i) array += i ? ",[]" : "[]";
    return array + "]";
}

TEST_F(UvttReaderTest, TopLevelChecksGiveTheirCodesAndMessages) {
    const std::string origin = "{\"x\":0,\"y\":0}";
    struct Case {
        const char* what;
        std::string json;
        // 0 means the document is accepted, and the message must then be empty.
        int code;
        const char* message;
    };
    // Several rows sit next to a boundary. A map_size of 0.00005 is close enough to whole to pass
    // the -509 check, but as a dimension it gives -508. 4097 x 4096 is one row of cells more than
    // 4096 x 4096. 16777216 cells of 64 pixels make a width of 1073741824 and reach the later -507
    // check. The object limit counts arrays together: 65000 walls and 537 lights make 65537.
    // Portals of the wrong type are no error, unlike the other arrays.
    const std::vector<Case> cases = {
        {"valid", mapJson(8, 6, 32), 0, ""},
        {"not JSON", "{\"resolution\":", -1277, "UVTT JSON could not be parsed at byte 14: "},
        {"root an array", "[1,2]", -511, "UVTT root must be a JSON object."},
        {"format as text", "{\"format\":\"1.0\"}", -510, "UVTT format version must be a nonnegative finite number."},
        {"negative format", "{\"format\":-1}", -510, "UVTT format version must be a nonnegative finite number."},
        {"resolution missing", "{\"format\":1}", -509, kResolutionMessage},
        {"map_origin missing", "{\"resolution\":{\"map_size\":{\"x\":1,\"y\":1},\"pixels_per_grid\":1}}", -509,
         kResolutionMessage},
        {"map_origin as text", grid("{\"x\":\"0\",\"y\":0}", "1", "1", "1"), -509, kResolutionMessage},
        {"map_size x zero", grid(origin, "0", "1", "1"), -509, kResolutionMessage},
        {"map_size x negative", grid(origin, "-3", "1", "1"), -509, kResolutionMessage},
        {"map_size x not whole", grid(origin, "4096.0002", "1", "1"), -509, kResolutionMessage},
        {"map_size y missing", "{\"resolution\":{\"map_origin\":{\"x\":0,\"y\":0},\"map_size\":{\"x\":1},"
                               "\"pixels_per_grid\":1}}",
         -509, kResolutionMessage},
        {"pixels_per_grid as bool", grid(origin, "1", "1", "true"), -509, kResolutionMessage},
        {"map_size x near zero", grid(origin, "0.00005", "1", "1"), -508, kDimensionsMessage},
        {"too many cells", grid(origin, "4097", "4096", "1"), -508, kDimensionsMessage},
        {"pixels_per_grid too large", grid(origin, "1", "1", "4097"), -508, kDimensionsMessage},
        {"pixel width too large", grid(origin, "16777216", "1", "64"), -507,
         "UVTT pixel dimensions are outside the supported range."},
        {"image a number", mapJson(1, 1, 1, "\"image\":5"), -506, "UVTT image must be a base64 string."},
        {"walls an object", mapJson(1, 1, 1, "\"line_of_sight\":{}"), -505,
         "UVTT field 'line_of_sight' must be an array."},
        {"object outlines a text", mapJson(1, 1, 1, "\"objects_line_of_sight\":\"x\""), -504,
         "UVTT field 'objects_line_of_sight' must be an array."},
        {"lights a number", mapJson(1, 1, 1, "\"lights\":3"), -502, "UVTT field 'lights' must be an array."},
        {"portals a text", mapJson(1, 1, 1, "\"portals\":\"x\""), 0, ""},
        {"too many objects", mapJson(1, 1, 1, "\"line_of_sight\":" + manyElements(65000) + ",\"lights\":" +
                                                  manyElements(537)),
         -501, "UVTT contains too many geometry and light objects."},
        {"ambient light short", mapJson(1, 1, 1, "\"environment\":{\"ambient_light\":\"#FFF\"}"), -500,
         "UVTT ambient_light must use RRGGBB or AARRGGBB hexadecimal format."},
        {"ambient light a number", mapJson(1, 1, 1, "\"environment\":{\"ambient_light\":255}"), -500,
         "UVTT ambient_light must use RRGGBB or AARRGGBB hexadecimal format."},
        // JSON has no literal for infinity; a number beyond a double is the reader's error.
        {"non-finite number", grid(origin, "1e400", "1", "1"), -1277, "UVTT JSON could not be parsed at byte "},
    };
    for (const Case& c : cases) {
        UvttDocument doc;
        string error;
        EXPECT_EQ(parse(c.json, doc, error), c.code) << c.what;
        // Only the start is compared for parse errors, because the text after the byte position is
        // not fixed by this test. The infinity row leaves out the position as well.
        if (c.code == -1277)
            EXPECT_EQ(std::string(error.c_str()).rfind(c.message, 0), 0u) << c.what << ": " << error.c_str();
        else
            EXPECT_STREQ(error.c_str(), c.message) << c.what;
    }
}

TEST_F(UvttReaderTest, ValuesAreReadWithTheirDefaultsAndFallbacks) {
    struct Case {
        const char* what;
        std::string members;
        // The 0.3 in most rows is the format that mapJson writes, not a default of the reader.
        double format;
        bool newer;
        bool baked;
        const char* generator;
    };
    // Format 1.5 does not count as newer, 2 does. A baked_lighting inside environment wins even
    // when false; the top-level one counts only if environment lacks it. The generator is the
    // first text among software and creator, so a number in software is passed over, and with
    // neither the fixed name is used.
    const std::vector<Case> cases = {
        {"nothing optional", "", 0.3, false, false, "Universal VTT"},
        {"format 1.5", "\"format\":1.5", 1.5, false, false, "Universal VTT"},
        {"format 2", "\"format\":2", 2, true, false, "Universal VTT"},
        {"environment false wins over top-level true",
         "\"environment\":{\"baked_lighting\":false},\"baked_lighting\":true", 0.3, false, false, "Universal VTT"},
        {"empty environment falls back", "\"environment\":{},\"baked_lighting\":true", 0.3, false, true,
         "Universal VTT"},
        {"baked lighting as text is false", "\"baked_lighting\":\"true\"", 0.3, false, false, "Universal VTT"},
        {"software as a number, no creator", "\"software\":5", 0.3, false, false, "Universal VTT"},
        {"creator when software is not text", "\"software\":5,\"creator\":\"Arkenforge\"", 0.3, false, false,
         "Arkenforge"},
        {"first of a repeated key", "\"software\":\"A\",\"software\":\"B\"", 0.3, false, false, "A"},
    };
    for (const Case& c : cases) {
        UvttDocument doc;
        string error;
        // Of a repeated key the first counts, so the case's members go before the helper's.
        std::string json = mapJson(8, 6, 32);
        // substr(1) drops the helper's opening brace, so the member "format":2 gives
        // {"format":2,"format":0.3,... and the reader must return 2.
        if (!c.members.empty()) json = "{" + c.members + "," + json.substr(1);
        ASSERT_EQ(parse(json, doc, error), 0) << c.what << ": " << error.c_str();
        EXPECT_DOUBLE_EQ(doc.formatVersion, c.format) << c.what;
        EXPECT_EQ(doc.newerFormat, c.newer) << c.what;
        EXPECT_EQ(doc.bakedLighting, c.baked) << c.what;
        EXPECT_STREQ(doc.generator.c_str(), c.generator) << c.what;
    }

    UvttDocument doc;
    string error;
    // 4096.00005 lies within the tolerance for whole numbers and becomes 4096, while 4096.0002 is
    // refused in the test of the top-level checks.
    ASSERT_EQ(parse("{\"resolution\":{\"map_origin\":{\"x\":-1.5,\"y\":2},\"map_size\":{\"x\":4096.00005,\"y\":4096},"
                    "\"pixels_per_grid\":1},\"environment\":{\"ambient_light\":\"#80ff8000\"}}",
                    doc, error),
              0)
        << error.c_str();
    EXPECT_EQ(doc.cellsX, 4096);
    EXPECT_EQ(doc.pixelWidth, 4096);
    EXPECT_TRUE(doc.hasAmbientLight);
    // The text is AARRGGBB and the stored value RRGGBBAA: 80 ff 80 00 becomes FF 80 00 80, with
    // alpha moved to the end.
    EXPECT_EQ(doc.ambientColor, 0xFF800080u);
    // Pixels are measured from map_origin, so the origin itself lands on 0 even when it is
    // negative or fractional.
    EXPECT_DOUBLE_EQ(doc.toPixels(-1.5, 2).x, 0);
}

TEST_F(UvttReaderTest, ColourTextsAreNormalised) {
    struct Case {
        const char* json;
        bool valid;
        const char* colour;
    };
    // The result is #RRGGBBAA in upper case. Six digits get FF as alpha; eight digits have their
    // leading alpha moved to the end, so 80FF8000 becomes FF800080. One leading # is optional, a
    // second one is refused, and so are short forms and numbers.
    const std::vector<Case> cases = {
        {"\"ff8000\"", true, "#FF8000FF"}, {"\"#80FF8000\"", true, "#FF800080"}, {"\"#aBcDeF\"", true, "#ABCDEFFF"},
        {"\"#FFF\"", false, ""},           {"\"\"", false, ""},                  {"\"##FFFFFF\"", false, ""},
        {"\"GG0000\"", false, ""},         {"16777215", false, ""},
    };
    for (const Case& c : cases) {
        yyjson_doc* json = yyjson_read(c.json, std::strlen(c.json), 0);
        ASSERT_TRUE(json) << c.json;
        string colour;
        EXPECT_EQ(normalizeUvttColor(yyjson_doc_get_root(json), colour), c.valid) << c.json;
        if (c.valid) {
            EXPECT_STREQ(colour.c_str(), c.colour) << c.json;
        }
        // The root value belongs to this document, so it is freed only after the colour has been
        // read from it.
        yyjson_doc_free(json);
    }
    string colour;
    // A missing value is not an error and gives opaque white, whereas an empty text is refused.
    EXPECT_TRUE(normalizeUvttColor(nullptr, colour));
    EXPECT_STREQ(colour.c_str(), "#FFFFFFFF");
}

// Paths of a 4 x 4 map of 10-pixel cells whose origin is at grid (1, 1).
class UvttPathTest : public UvttReaderTest {
protected:
    // Reads the JSON array `path` against the map; the points as "x,y" texts.
    bool read(const std::string& path, std::string& points, bool& ring, uint64_t& count, std::string& message) {
        // The path becomes the only entry of line_of_sight, so it is the first element of
        // doc.walls. The document itself must parse even for a faulty path, since points are
        // checked only by readUvttPath.
        UvttDocument doc;
        string error;
        const std::string json = "{\"resolution\":{\"map_origin\":{\"x\":1,\"y\":1},\"map_size\":{\"x\":4,\"y\":4},"
                                 "\"pixels_per_grid\":10},\"line_of_sight\":[" +
                                 path + "]}";
        EXPECT_EQ(parse(json, doc, error), 0) << error.c_str();
        UvttPoints read;
        // count is passed through without a reset, so a caller can carry it from one read to the
        // next.
        const bool ok = readUvttPath(doc, yyjson_arr_get_first(doc.walls), read, ring, count, error);
        message = error.c_str();
        points.clear();
        for (const UvttPoint& p : read) {
            if (!points.empty()) points += ' ';
            points.append(fmt(p.x)).append(1, ',').append(fmt(p.y));
        }
        return ok;
    }
    // Rounding to whole pixels keeps tiny floating-point differences out of the compared texts.
    static std::string fmt(double v) { return std::to_string(int(std::lround(v))); }
};

TEST_F(UvttPathTest, PathsBecomePixelPointsWithinTheMapAndItsMargin) {
    struct Case {
        const char* what;
        std::string path;
        bool ok;
        const char* points;
        bool ring;
        uint64_t counted;
        const char* message;
    };
    // With the origin at 1 and 10 pixels per cell, grid (3, 1) becomes (3 - 1) * 10 = 20 and 0. A
    // ring loses its repeated last point but counts it: 5 points read, 4 kept. A, B, A would leave
    // only two points, so it stays open with all three. The map spans grid 1 to 5 and the margin
    // widens that to 0 to 6, hence pixels -10 to 50. A refused point is not counted.
    const std::vector<Case> cases = {
        {"closed ring of 5 points", pointsJson({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}), true, "0,0 20,0 20,20 0,20",
         true, 5, ""},
        {"closed triangle of 3 points stays open", pointsJson({{1, 1}, {3, 1}, {1, 1}}), true, "0,0 20,0 0,0", false, 3,
         ""},
        {"repeats dropped but counted", pointsJson({{1, 1}, {1, 1}, {1.00000001, 1}, {2, 1}}), true, "0,0 10,0", false, 4,
         ""},
        {"one cell of margin is inside", pointsJson({{0, 0}, {6, 6}}), true, "-10,-10 50,50", false, 2, ""},
        {"a little further out", pointsJson({{1, 1}, {-0.01, 1}}), false, "", false, 1,
         "UVTT geometry lies outside the supported map bounds."},
        {"empty path", "[]", true, "", false, 0, ""},
        {"point without y", "[{\"x\":1}]", false, "", false, 0,
         "UVTT geometry contains an invalid or non-finite point."},
        {"point given as an array", "[[1,1]]", false, "", false, 0,
         "UVTT geometry contains an invalid or non-finite point."},
        {"path not an array", "{\"x\":1,\"y\":1}", false, "", false, 0, "UVTT line-of-sight path must be an array."},
    };
    for (const Case& c : cases) {
        std::string points, message;
        // Starts as true so that an open path passes only if the reader clears it.
        bool ring = true;
        uint64_t count = 0;
        EXPECT_EQ(read(c.path, points, ring, count, message), c.ok) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(count, c.counted) << c.what;
        // After a failure only the message and the count are checked; the points and the ring flag
        // are left open.
        if (c.ok) {
            EXPECT_EQ(points, c.points) << c.what;
            EXPECT_EQ(ring, c.ring) << c.what;
        }
    }

    // The limit is one counter over every path of an import.
    std::string points, message;
    bool ring = false;
    // One below the limit: the first single-point read fills it exactly and passes, the second
    // goes over it and fails.
    uint64_t count = UVTT_MAX_GEOMETRY_POINTS - 1;
    EXPECT_TRUE(read(pointsJson({{1, 1}}), points, ring, count, message));
    EXPECT_FALSE(read(pointsJson({{1, 1}}), points, ring, count, message));
    EXPECT_EQ(message, "UVTT contains too many geometry points.");
}

TEST_F(UvttReaderTest, PortalsMergeOnlyConsecutiveSegmentsOfTheSameState) {
    // A-B, B-C, D-C (reversed), then an open E-F that does not join, then a one-point portal.
    const std::string portals =
        "\"portals\":[{\"bounds\":" + pointsJson({{0, 0}, {1, 0}}) + "},{\"bounds\":" + pointsJson({{1, 0}, {2, 0}}) +
        ",\"closed\":true},{\"bounds\":" + pointsJson({{3, 0}, {2, 0}}) + "},{\"bounds\":" +
        pointsJson({{3, 0}, {4, 0}}) + ",\"closed\":false},{\"bounds\":" + pointsJson({{4, 4}}) + "}]";
    UvttDocument doc;
    string error;
    ASSERT_EQ(parse(mapJson(8, 8, 10, portals), doc, error), 0) << error.c_str();

    UvttPortals merged;
    int32_t skipped = 0;
    uint64_t count = 0;
    // The first three portals form one chain with x at 0, 10, 20 and 30. The third is stored
    // backwards and has to be turned round to fit the end of the chain. It has no closed member
    // and still merges with its neighbours, so a missing one counts as closed.
    ASSERT_TRUE(collectUvttPortals(doc, true, merged, skipped, count, error)) << error.c_str();
    ASSERT_EQ(merged.size(), 2u);
    ASSERT_EQ(merged[0].points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(merged[0].points[i].x, i * 10.0);
    EXPECT_TRUE(merged[0].closed);
    // This portal starts at (3, 0), exactly where the chain ends, and stays separate only because
    // it is open.
    EXPECT_FALSE(merged[1].closed);
    EXPECT_EQ(skipped, 1);
    // Four portals of two points and the skipped one with a single point: 4 * 2 + 1 = 9.
    EXPECT_EQ(count, 9u);

    UvttPortals separate;
    skipped = 0;
    // Without merging, each of the four usable portals stays on its own. count is not reset and
    // keeps growing from the first call.
    ASSERT_TRUE(collectUvttPortals(doc, false, separate, skipped, count, error));
    EXPECT_EQ(separate.size(), 4u);

    struct Case {
        const char* portals;
        const char* message;
    };
    const std::vector<Case> faults = {
        {"\"portals\":[5]", "UVTT portal must be an object."},
        {"\"portals\":[{\"closed\":true}]", "UVTT line-of-sight path must be an array."},
        {"\"portals\":[{\"bounds\":[{\"x\":0,\"y\":0},{\"x\":1,\"y\":0}],\"closed\":1}]",
         "UVTT portal contains an invalid boolean field."},
    };
    for (const Case& c : faults) {
        UvttDocument bad;
        // Parsing accepts these documents, because the contents of the portals are checked only
        // when they are collected.
        ASSERT_EQ(parse(mapJson(8, 8, 10, c.portals), bad, error), 0);
        EXPECT_FALSE(collectUvttPortals(bad, true, merged, skipped, count, error)) << c.portals;
        EXPECT_STREQ(error.c_str(), c.message);
    }
}

TEST_F(UvttReaderTest, FilesAreReadUpToTheLimitInclusive) {
    const char* message = "UVTT file is empty, unreadable, or exceeds the 128 MB import limit.";
    const std::string empty = write("");
    const std::string over = write(mapJson(8, 6, 32));
    // truncate also lengthens a file, filling it with zero bytes, so the file ends up one byte
    // over the limit without that much data being written.
    ASSERT_EQ(truncate(over.c_str(), UVTT_MAX_FILE_SIZE + 1), 0);
    // Spaces after the JSON pad it to exactly the limit.
    const std::string atLimit = write(mapJson(8, 6, 32));
    {
        // The inner block closes this stream, which flushes it; otherwise the size check below
        // could see a file that is still too short.
        std::ofstream padding(atLimit, std::ios::binary | std::ios::app);
        const std::string spaces(1 << 20, ' ');
        // Taken from the real file size, so the padding still fits if the JSON text changes
        // length. It is written in blocks of 1 MiB, the last one cut to what is left.
        const int64_t missing = UVTT_MAX_FILE_SIZE - int64_t(std::filesystem::file_size(atLimit));
        for (int64_t left = missing; left > 0; left -= int64_t(spaces.size()))
            padding.write(spaces.data(), std::min<int64_t>(left, int64_t(spaces.size())));
    }
    ASSERT_EQ(int64_t(std::filesystem::file_size(atLimit)), UVTT_MAX_FILE_SIZE);
    // An empty, an oversized and a nonexistent file share one code and message. The last path is
    // never created, so it is not among those removed at the end.
    for (const std::string& path : {empty, over, uniqueTempPath("missing")}) {
        UvttDocument doc;
        string error;
        EXPECT_EQ(parseUvttDocument(path.c_str(), doc, error), -1278) << path;
        EXPECT_STREQ(error.c_str(), message);
    }
    UvttDocument doc;
    string error;
    EXPECT_EQ(parseUvttDocument(atLimit.c_str(), doc, error), 0) << error.c_str();
    for (const std::string& path : {empty, over, atLimit}) std::filesystem::remove(path);
}

TEST(UvttNumberText, SixDecimalsWithoutTrailingZeros) {
    // Small values round to a plain 0 without a minus sign, as -0.0000001 shows, while -0.00001
    // still fits in six decimals. Zeros are dropped only after the decimal point, so 100 keeps its
    // own, and 1e9 is written out without an exponent.
    const std::vector<std::pair<double, const char*>> cases = {
        {12.5, "12.5"}, {100, "100"},       {-0.0000001, "0"},    {0.0000004999, "0"},  {-3.25, "-3.25"},
        {0.1, "0.1"},   {2.0 / 3, "0.666667"}, {1e9, "1000000000"}, {1234.0000001, "1234"}, {-0.00001, "-0.00001"},
    };
    for (const auto& [value, text] : cases) EXPECT_STREQ(formatUvttNumber(value).c_str(), text) << value;
}

}  // namespace
