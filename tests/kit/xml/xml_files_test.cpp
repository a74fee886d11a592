// Documents read from and written to files, and the conversions of attribute values.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <Kestrova/Tool.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "xml_fixture.h"

using namespace Kestrova;

namespace {

// Documents are read from files and buffers, written back and compared as printed text, with each
// test working in a temporary directory of its own. Saving is checked for the path it really
// writes to and for how it replaces a file that is already there. Attribute values are checked on
// a document made in memory, through setters and getters that act on the element under the cursor.
// The last test runs a table of texts through both the file and the buffer route and expects
// either a stable round trip or a refusal with a line and a reason.
class XMLFiles : public XmlTest {
protected:
    void SetUp() override {
        XmlTest::SetUp();
        dir = uniqueTempPath("files");
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        XmlTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    std::string dir;
};

}  // namespace

TEST_F(XMLFiles, RealDocumentSurvivesFileRoundTrip) {
    std::filesystem::create_directories(dir + "/in.d");
    std::filesystem::copy_file(std::string(KESTROVA_TEST_DATA) + "/xml/iso_4217.xml", dir + "/in.d/currencies.old.xml");
    // With no name given, the document is named after the file, less its directory and its last
    // extension only: "currencies.old.xml" gives "currencies.old".
    int first = xml().loadFromFile((dir + "\\in.d\\currencies.old.xml").c_str(), "");
    ASSERT_GT(first, 0);
    EXPECT_EQ(xml().get(first)->getName(), "currencies.old");
    // The cursor starts on the root, so it has to move to the first child before that element's
    // letter_code can be read.
    ASSERT_TRUE(xml().get(first)->nodeChild());
    EXPECT_EQ(xml().get(first)->getAttributeString("letter_code", ""), "AED");

    // Neither out/sub nor the extension is there yet; the save makes the directories and adds
    // ".xml".
    ASSERT_EQ(xml().get(first)->saveToFile((dir + "/out/sub/currencies").c_str()), 0);
    int second = xml().loadFromFile((dir + "/out/sub/currencies.xml").c_str(), "again");
    ASSERT_GT(second, 0);
    EXPECT_EQ(printed(first), printed(second));
    // The saved file matches the printed text byte for byte, so printed() can stand for what a
    // save writes.
    EXPECT_EQ(readWholeFile(dir + "/out/sub/currencies.xml"), printed(second));

    EXPECT_TRUE(xml().info(second));
    EXPECT_NE(logText().find("Source '" + dir + "/out/sub/currencies.xml'\n"), std::string::npos) << logText();
}

TEST_F(XMLFiles, SavingAddsTheExtensionUnlessItIsAnXMLKind) {
    int id = xml().create("doc");
    // The path asked for, then the file expected. The extension is compared with case, so
    // "map.TMX" gets ".xml" while "map.tmx" is kept, and ".xml" is added after a foreign extension
    // instead of replacing it.
    const std::pair<const char*, const char*> cases[] = {
        {"a/data", "a/data.xml"},     {"map.TMX", "map.TMX.xml"}, {"map.tmx", "map.tmx"},
        {"set.tsx", "set.tsx"},       {"b\\c.xml", "b/c.xml"},   {"plain.txt", "plain.txt.xml"},
    };
    for (const auto& [given, written] : cases) {
        SCOPED_TRACE(given);
        ASSERT_EQ(xml().get(id)->saveToFile((dir + "/" + given).c_str()), 0);
        EXPECT_EQ(readWholeFile(dir + "/" + written), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc/>\n");
    }
    // The document saved as "map.TMX" did make map.TMX.xml, so this check needs a file system that
    // tells the two names apart by case.
    EXPECT_FALSE(std::filesystem::exists(dir + "/map.tmx.xml"));
}

TEST_F(XMLFiles, FileErrors) {
    EXPECT_EQ(xml().loadFromFile("", "x"), -511);
    // The name taken from the file would begin with '@'. The file does not exist either, yet the
    // answer is -510 and not -1279, so the name is checked before the file is read.
    EXPECT_EQ(xml().loadFromFile((dir + "/@hidden.xml").c_str(), ""), -510);
    EXPECT_EQ(xml().loadFromFile((dir + "/a.xml").c_str(), std::string(64, 'n').c_str()), -510);
    EXPECT_EQ(xml().loadFromFile((dir + "/missing.xml").c_str(), ""), -1279);
    // The text is compared only up to the bracket, because the parser's own reason follows it.
    EXPECT_NE(logText().find("\n[XMLMgr] Error: couldn't parse '" + dir + "/missing.xml' XML ("), std::string::npos);
    EXPECT_EQ(xml().getCount(), 0);

    int id = xml().create("doc");
    EXPECT_EQ(xml().get(id)->saveToFile(""), -511);
    // A directory holding the target's name makes the write fail.
    std::filesystem::create_directories(dir + "/taken.xml");
    EXPECT_EQ(xml().get(id)->saveToFile((dir + "/taken.xml").c_str()), -767);
}

// The text writers put a new file in place of the old one: a reader that opened the old file
// before keeps reading all of it, and the file keeps its mode and the link that named it.
TEST_F(XMLFiles, TextFilesAreReplacedWholeThroughTheirLinks) {
    int id = xml().create("doc");
    Tool& tool = Main::instance().tool();
    const struct {
        const char* what;
        // Returns true when the write succeeded. The lambdas capture the test's locals by
        // reference, so they are valid only inside this test.
        std::function<bool(const std::string&)> write;
        const char* written;
    } writers[] = {
        {"an XML document", [&](const std::string& path) { return xml().get(id)->saveToFile(path.c_str()) == 0; },
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc/>\n"},
        {"lines of text", [&](const std::string& path) { return tool.vStrToFile({"new", "lines"}, path.c_str()); },
         "new\nlines\n"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        const std::string file = dir + "/kept.xml", link = dir + "/link.xml";
        // The link from the previous writer has to go first, since create_symlink throws when the
        // name exists.
        std::filesystem::remove(link);
        std::ofstream(file, std::ios::binary) << "the old text, read while it is replaced";
        // A mode that a newly made file would not usually get, so finding it afterwards shows that
        // it was carried over.
        std::filesystem::permissions(file, std::filesystem::perms(0600));
        // The target is relative and is resolved from the link's own directory.
        std::filesystem::create_symlink("kept.xml", link);
        // The reader opens the old file but reads nothing until after the write, so a file
        // overwritten in place would show up as changed text.
        std::ifstream reader(link, std::ios::binary);

        ASSERT_TRUE(writer.write(link));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "the old text, read while it is replaced");
        // The write goes to the file the link names; renaming a new file onto the link itself
        // would have turned the link into a plain file.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(readWholeFile(file), writer.written);
        EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));
    }
}

TEST_F(XMLFiles, AttributeConversions) {
    XML& doc = *xml().get(xml().create("doc"));
    // "true", "yes" and "1" count as true in whatever case; other text is false. Blanks are not
    // trimmed, so "yes " is false.
    const std::pair<const char*, bool> booleans[] = {{"TRUE", true}, {"Yes", true},  {"1", true},   {"true", true},
                                                     {"on", false},  {"0", false},   {"", false},   {"yes ", false}};
    for (const auto& [text, value] : booleans) {
        ASSERT_TRUE(doc.setAttributeString("b", text));
        // The default passed is the opposite of the expected value, so a getter falling back on it
        // would fail. "on" is asked with the default true and still gives false: unknown text is
        // false, and the default serves only a missing attribute.
        EXPECT_EQ(doc.getAttributeBool("b", !value), value) << text;
    }
    EXPECT_TRUE(doc.getAttributeBool("missing", true));
    EXPECT_FALSE(doc.getAttributeBool("missing", false));

    ASSERT_TRUE(doc.setAttributeBool("x", true));
    EXPECT_EQ(doc.getAttributeString("x", ""), "true");
    // A float is stored as the decimal it stands for, which reads back as the same float.
    const std::pair<float, const char*> floats[] = {
        {0.1f, "0.1"},         {30.7f, "30.7"},       {100.3f, "100.3"},   {-999999.9f, "-999999.9"},
        {128 / 255.0f, "0.5019608"}, {1000000.0f, "1000000"}, {0.0001f, "0.0001"}, {0.00001f, "1e-05"},
        {123456789.0f, "1.2345679e+08"}, {0.0f, "0"},
    };
    for (const auto& [value, text] : floats) {
        ASSERT_TRUE(doc.setAttributeFloat("f", value));
        // The text is just long enough to give the same float back: 128/255 needs only
        // "0.5019608", and 123456789, which a float holds as 123456792, becomes "1.2345679e+08".
        EXPECT_EQ(doc.getAttributeString("f", ""), text);
        // The comparison is exact on purpose, and -1 is none of the values in the table, so a
        // failed conversion cannot pass for a right one.
        EXPECT_EQ(doc.getAttributeFloat("f", -1), value) << text;
    }
    ASSERT_TRUE(doc.setAttributeString("n", "abc"));
    // Text that is no number gives the default, unlike a boolean, where unknown text is false.
    EXPECT_EQ(doc.getAttributeInt("n", 7), 7);
    EXPECT_EQ(doc.getAttributeString("none", "def"), "def");

    // Without an element under the cursor every value is the default.
    ASSERT_TRUE(doc.nodePointTo(1, nullptr));
    // The attribute "x" was set to "true" on the element before the cursor was cleared, so "def"
    // shows that it is no longer reached.
    EXPECT_EQ(doc.getAttributeString("x", "def"), "def");
    EXPECT_TRUE(doc.getAttributeBool("x", true));
    EXPECT_FALSE(doc.setAttributeBool("x", true));
}

// A document the kit would change on its way through (an entity its DTD declares, which the
// parser keeps as text and a save escapes; a "&" that begins no reference; a character XML
// does not allow; a default its DTD gives) or that breaks XML's rules where the parser does
// not look is refused by the file and the buffer routes with its line and the reason; the
// references the kit reads stay what they were through a save and a load.
TEST_F(XMLFiles, DocumentsAreReadFaithfullyOrRefused) {
    const std::string doctype = "<!DOCTYPE r [\n<!-- don't & -->\n<!ENTITY co \"Kestrova &#38; Co\">\n]>\n";
    const struct {
        const char* what;
        // A std::string, because one case holds a NUL inside its 10 bytes and a plain C string
        // would end there.
        std::string text;
        int line;           // 0: read
        const char* words;  // in the refusal
    } cases[] = {
        {"a declared entity in text", doctype + "<r>\n&co;\n</r>", 6, "'&co;' is none of XML's five"},
        {"a declared entity in an attribute", doctype + "<r a=\"&co;\"/>", 5, "'&co;' is none of XML's five"},
        {"an entity without its semicolon", "<r>x &amp y</r>", 1, "a '&' begins no entity"},
        {"a lone ampersand", "<r>\n\na & b</r>", 3, "a '&' begins no entity"},
        {"an empty character reference", "<r>&#;</r>", 1, "a '&' begins no entity"},
        {"a capital X in a hexadecimal reference", "<r>&#X41;</r>", 1, "a '&' begins no entity"},
        {"a reference to U+0000", "<r>&#0;</r>", 1, "'&#0;' stands for U+0000, which XML does not allow"},
        {"a hexadecimal reference to U+0000 in an attribute", "<r\n a=\"&#x0;\"/>", 2, "stands for U+0000"},
        {"a reference to a control character", "<r>&#8;</r>", 1, "stands for U+0008"},
        {"a reference to a surrogate", "<r>&#xD800;</r>", 1, "stands for U+D800"},
        {"a reference to U+FFFE", "<r>&#65534;</r>", 1, "stands for U+FFFE"},
        {"a reference beyond Unicode", "<r>&#x110000;</r>", 1, "stands for a number beyond U+10FFFF"},
        {"a reference of many digits", "<r>&#" + std::string(60, '9') + ";</r>", 1, "beyond U+10FFFF"},
        {"a NUL with text after it", std::string("<r>a\0b</r>", 10), 1, "a NUL character"},
        {"an attribute default the DTD gives", "<!DOCTYPE r [<!ATTLIST r a CDATA \"dflt\">]>\n<r/>", 2,
         "attribute 'a' of <r> a default value, which the kit does not apply"},
        {"a default the first of two declarations gives",
         "<!DOCTYPE r [<!ATTLIST r a CDATA 'd'>\n<!ATTLIST r a CDATA #IMPLIED>]>\n<r/>", 3, "a default value"},
        {"a fixed attribute one element lacks", "<!DOCTYPE r [<!ATTLIST s a CDATA #FIXED 'v'>]>\n<r><s a='v'/>\n<s/></r>",
         3, "attribute 'a' of <s> a default value"},
        {"a tokenized value whose blanks XML collapses",
         "<!DOCTYPE r [<!ATTLIST r t NMTOKENS #IMPLIED>]>\n<r t=\"a  b\"/>", 2, "a tokenized type"},
        {"a parameter entity", "<!DOCTYPE r [\n<!ENTITY % p \"<!ATTLIST r a CDATA 'x'>\">\n%p;\n]><r/>", 3,
         "the DTD uses a parameter entity ('%p'), which the kit does not expand"},
        {"an attribute-list declaration not well written", "<!DOCTYPE r [<!ATTLIST r a BOGUS #IMPLIED>]><r/>", 1,
         "a DTD attribute-list declaration (<!ATTLIST ...>) is not well written"},
        {"an XML declaration inside the root", "<r>\n<?xml version=\"1.0\"?></r>", 2, "'<?xml' may only open the document"},
        {"an instruction named XML", "<r/><?XML x?>", 1, "no other processing instruction may be named xml"},
        {"an instruction without a target", "<r>\n\n<? pi?></r>", 3, "does not begin with its target's name"},
        {"a DOCTYPE after the root", "<r/>\n<!DOCTYPE r>", 2, "a DOCTYPE declaration may stand only once"},
        {"text in the internal subset", "<!DOCTYPE r [\n<!ELEMENT r ANY> junk\n]><r/>", 2,
         "the DTD's internal subset holds something that is no declaration"},
        {"a DOCTYPE going on after its subset", "<!DOCTYPE r [] x><r/>", 1, "goes on after its internal subset"},
        {"a quote the DOCTYPE leaves open, which the parser would end at '>'", "<!DOCTYPE r SYSTEM \"a>\n<r/>", 1,
         "a quoted value of the DOCTYPE is not closed"},
        {"an end tag outside every element, written with a blank", "<r/>\n< /b>\n<s>lost</s>", 2,
         "the end tag '< /b>' closes no element: what follows it would not be read"},
        {"no element", "<?xml version=\"1.0\"?>\n<!-- only a comment -->", 2, "the document holds no element"},
        {"every reference the kit reads, and ampersands where they are only text",
         "<r a=\"&lt;&amp;&gt;&quot;&apos;\">&#233;&#xE9; &amp;<![CDATA[a & b]]><!-- & --></r>", 0,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir + "/case.xml";
        // Binary mode keeps line breaks and the NUL as they are, and the temporary stream is
        // closed at the end of the statement, before the load.
        std::ofstream(file, std::ios::binary) << c.text;
        // Several cases expect the same line and words, so only what is logged from here on may
        // count for this one.
        const size_t logBefore = logText().size();
        const int fromFile = xml().loadFromFile(file.c_str(), "from_file");
        // The length is passed explicitly, so the text after an embedded NUL reaches the check
        // too.
        const int fromBuffer = xml().loadFromBuffer(c.text.data(), int(c.text.size()), "from_buffer");
        if (c.line == 0) {
            ASSERT_GT(fromFile, 0) << logText();
            ASSERT_GT(fromBuffer, 0);
            const std::string once = printed(fromFile);
            // The printed text is compared with its own reload and not with the source, as a save
            // may write a reference in another form than it was read.
            const int again = xml().loadFromBuffer(once.data(), int(once.size()), "again");
            ASSERT_GT(again, 0) << once;
            EXPECT_EQ(printed(again), once);
            XML& document = *xml().get(again);
            EXPECT_EQ(document.getAttributeString("a", ""), "<&>\"'");
            string text;
            ASSERT_TRUE(document.getText(text));
            // Both &#233; and &#xE9; are U+00E9, which is C3 A9 in UTF-8. The text ends before the
            // CDATA section, whose content is not part of it.
            EXPECT_EQ(std::string(text.c_str()), "\xC3\xA9\xC3\xA9 &");
            // Closing all three frees their names and brings the count back to 0, which each
            // refused case expects.
            for (int id : {fromFile, fromBuffer, again}) xml().close(id);
            continue;
        }
        EXPECT_EQ(fromFile, -1279);
        EXPECT_EQ(fromBuffer, -1279);
        const std::string log = logText().substr(logBefore);
        // A file is named in the log by its path, a buffer by the document name with "(from a
        // buffer)" after it; both routes must report the same line and reason.
        for (const std::string& source : {file, std::string("from_buffer (from a buffer)")}) {
            const std::string line = "[XMLMgr] Error: '" + source + "' cannot be read as written: line " +
                                     std::to_string(c.line) + ": ";
            const size_t at = log.find(line);
            // An ASSERT, because the next statement cuts the log at this position and needs it to
            // be valid.
            ASSERT_NE(at, std::string::npos) << log;
            // The search stops at the end of this log line, so the words cannot be found in the
            // message of the other route.
            EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(c.words), std::string::npos) << log;
        }
        EXPECT_EQ(xml().getCount(), 0);
    }
}
