// What a document declares is what the kit reads, and what the kit saves a conforming reader
// (Python's ElementTree, on expat) reads as it read the document: documents in the encodings the
// kit reads and attribute values holding blanks, read by both before and after a save; documents
// the kit would read otherwise than written or whose bytes are not in the encoding they are read
// in, refused with their line; texts of blanks alone, kept through saves; and no character XML
// does not allow, nor bytes that are not UTF-8, put into a document.
#include <Kestrova/Archive.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "archive/xml/xml_pimpl.h"
#include "python_xml_reading.h"
#include "xml_fixture.h"

using namespace Kestrova;

namespace {

// What a reader read from a document, as read_with_python.py writes it.
using Reading = PythonXMLReading;

// Writes each byte as two lower-case hex digits, so that blanks, '=' and '|' inside a name or
// value cannot be mistaken for the marks between the fields of a reading: the bytes C3 A9 give
// "c3a9". The cast to unsigned char keeps bytes above 0x7F from being sign-extended, which would
// print as "ff" after the cut to two digits.
std::string hexadecimal(const char* text) {
    std::string hex;
    for (; *text; ++text) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", unsigned(static_cast<unsigned char>(*text)));
        hex += digits;
    }
    return hex;
}

// Only XML's own four blanks count; a no-break space, for instance, is text.
bool holdsMoreThanBlanks(const char* text) { return std::string(text).find_first_not_of(" \t\r\n") != std::string::npos; }

// Adds one line for the element and then goes through its children in document order, parents
// first. `<r a="x">hi</r>` becomes "72 61=78 |6869". Attributes keep the order they were written
// in, so a change of order shows as a difference.
void readElements(const tinyxml2::XMLElement& element, Reading& reading) {
    std::string line = hexadecimal(element.Name());
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next())
        line.append(" ").append(hexadecimal(a->Name())).append("=").append(hexadecimal(a->Value()));
    // GetText answers null for an element without leading text, and text after a child element is
    // not part of the reading. No text and text of blanks alone both become "-", which no hex
    // digits can spell, so indentation between elements makes no difference here.
    const char* text = element.GetText();
    line += " |";
    line += text && holdsMoreThanBlanks(text) ? hexadecimal(text) : "-";
    reading.push_back(line);
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        readElements(*child, reading);
}

// Gives each test a directory of its own and one archive in it, made when first needed. The
// helpers bring the same bytes in by file, buffer and archive, turn what the kit read into the
// lines the Python reader also gives, and compare the two.
class XMLReadAsDeclared : public XmlTest {
protected:
    void SetUp() override {
        XmlTest::SetUp();
        dir = uniqueTempPath("declared");
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The archive's path lies inside the test's directory, so it is closed before the
        // directory is removed, and before the base class tears down. An id of 0 or less means
        // that no archive was made.
        if (archiveId > 0) Main::instance().archiveMgr().close(archiveId);
        XmlTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // The bytes stored as the block "from_archive" of the test's archive, loaded from it.
    int loadFromArchive(const std::string& bytes) {
        ArchiveMgr& archives = Main::instance().archiveMgr();
        // Created by the first call and kept for the later ones of the same test.
        if (archiveId <= 0) archiveId = archives.create((dir + "/documents.kdc").c_str());
        Archive* archive = archives.get(archiveId);
        EXPECT_NE(archive, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and the method leaves by hand. The 0 it answers is neither a valid id nor the
        // -1279 a refusal gives, so the caller's own check fails too.
        if (!archive) return 0;
        Archive::Block block;
        std::strcpy(block.name, "from_archive");
        std::strcpy(block.type, "ZOV_XML");
        // The block points straight at the caller's bytes; the cast drops const only because the
        // field's type asks for it.
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        // Every call adds under the same block name, and the load after it has to find the bytes
        // just added: the callers compare each archive reading with that of the same case's file.
        EXPECT_EQ(archive->blockAdd(block), 0);
        return xml().load(archiveId, "from_archive");
    }

    // The kit's reading of the document of that id, written as read_with_python.py writes.
    Reading readByKit(int id) {
        // A reading opens with "read"; that of a refused document is the single line "refused", so
        // the two can never be equal.
        Reading reading{"read"};
        const tinyxml2::XMLNode* cursor = documentPart(*xml().get(id)).tree.cursorNode();
        // The way leads from the cursor up to the document and down to its root, so the whole
        // document is read wherever the cursor stands. Without a cursor node the reading stays at
        // its first line, which fails against any document that has elements.
        if (cursor) readElements(*cursor->GetDocument()->RootElement(), reading);
        return reading;
    }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        // Binary mode keeps CR, LF and the UTF-16 bytes as given. The stream is a temporary and
        // closes at the end of the statement, so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The bytes are a std::string because UTF-16 documents hold NUL bytes, which a plain C string
    // would end at.
    struct Read {
        const char* what;
        std::string bytes;
        // What the saved copy holds, written as a conforming reader reads it back.
        std::string savedHolds = "";
        // The document holds a tab or a line break written as itself in an attribute value,
        // which the kit reads as itself, as it read its own earlier saves that wrote them so,
        // and a conforming reader as a space.
        bool blanksWrittenAsThemselves = false;
    };

    // Each document is read by the kit from its file, a buffer and an archive as the conforming
    // reader reads it (but for blanks written as themselves in attribute values); the kit's save
    // is read by that reader as the kit read the document, declares no encoding but UTF-8, and
    // saves again as the same text.
    void expectReadAsAConformingReaderReads(const std::vector<Read>& cases) {
        std::vector<std::string> files;
        std::vector<Reading> kitReadings;
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            const std::string original = write("case" + std::to_string(i) + ".xml", cases[i].bytes);
            const std::string saved = dir + "/saved" + std::to_string(i) + ".xml";
            // Originals and saved copies alternate, so case i has its original at 2 * i and its
            // copy at 2 * i + 1. The comparison at the end counts on this.
            files.insert(files.end(), {original, saved});
            const int fromFile = xml().loadFromFile(original.c_str(), "from_file");
            const int fromBuffer = xml().loadFromBuffer(cases[i].bytes.data(), int(cases[i].bytes.size()), "from_buffer");
            const int fromArchive = loadFromArchive(cases[i].bytes);
            // A failed ASSERT leaves this method at once, so the Python comparison is not run with
            // files missing.
            ASSERT_GT(fromFile, 0) << logText();
            ASSERT_GT(fromBuffer, 0) << logText();
            ASSERT_GT(fromArchive, 0) << logText();
            // The reading from the file is the measure for the other two ways in, and later for
            // what Python reads.
            kitReadings.push_back(readByKit(fromFile));
            EXPECT_EQ(readByKit(fromBuffer), kitReadings.back());
            EXPECT_EQ(readByKit(fromArchive), kitReadings.back());
            ASSERT_EQ(xml().get(fromFile)->saveToFile(saved.c_str()), 0);
            const std::string once = readWholeFile(saved);
            EXPECT_NE(once.find(cases[i].savedHolds), std::string::npos) << once;
            std::smatch declared;
            // A save need not declare an encoding, so nothing is checked where the pattern finds
            // none. Where it matches, group 1 is the name between the quotes.
            if (std::regex_search(once, declared, std::regex("^[^>]*encoding=[\"']([^\"']*)"))) {
                EXPECT_TRUE(declared[1] == "UTF-8" || declared[1] == "utf-8") << once;
            }
            // The saved text is loaded and printed once more and must come out the same, byte for
            // byte: saving may normalise a document once, but must not go on changing it.
            const int again = xml().loadFromBuffer(once.data(), int(once.size()), "again");
            ASSERT_GT(again, 0) << logText();
            EXPECT_EQ(printed(again), once);
            // The names are used again by the next case, and a name still in use is refused with
            // -2047, so all four documents are closed in each round.
            for (int id : {fromFile, fromBuffer, fromArchive, again}) xml().close(id);
        }
        // Python is asked once for all the files, after the loop has written them. The size is
        // asserted because the indices below would otherwise run past the end.
        const std::vector<Reading> python = readWithPython(files);
        ASSERT_EQ(python.size(), files.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            // For a value written as 1, tab, 2 the kit reads 310932 and Python 312032, a space in
            // place of the tab, so the originals cannot be compared.
            if (!cases[i].blanksWrittenAsThemselves) {
                EXPECT_EQ(kitReadings[i], python[2 * i]);
            }
            // This holds for every case: the save writes the tab as &#9;, which Python reads as a
            // tab, as the kit did.
            EXPECT_EQ(python[2 * i + 1], kitReadings[i]);
        }
    }

    std::string dir;
    // 0 until loadFromArchive makes the archive.
    int archiveId = 0;
};

// Writes the units in the byte order asked for and does not check them, so the refusal cases can
// pass half a surrogate pair or U+FFFF through it. U+00E9 becomes 00 E9 big-endian and E9 00
// little-endian.
std::string utf16(const std::u16string& text, bool bigEndian, bool byteOrderMark) {
    std::string bytes;
    const auto put = [&](char16_t unit) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    // The mark goes through the same function as the text, so it comes out as FF FE or FE FF to
    // match the order of what follows.
    if (byteOrderMark) put(u'\xFEFF');
    for (char16_t unit : text) put(unit);
    return bytes;
}

// The file's bytes are taken as they are, whatever encoding they are in.
std::string fixture(const char* name) { return readWholeFile(std::string(KESTROVA_TEST_DATA) + "/xml/as_declared/" + name); }

}  // namespace

TEST_F(XMLReadAsDeclared, EncodingsAreReadAsAConformingReaderReadsThem) {
    // One character of each kind: U+00E9 and U+6F22 take one unit each, while U+1F600 takes the
    // surrogate pair D83D DE00, which has to be joined into one character.
    const std::u16string utf16Document = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r a=\"\u00E9\U0001F600\">caf\u00E9 \u6F22</r>";
    // The third member, where given, pins the UTF-8 of the save: the windows-1252 byte 0x80 is
    // U+20AC and must be saved as E2 82 AC. ISO-8859-2 passes only because its document holds
    // ASCII alone, with the euro sign as a reference. Literals such as "\xE9" "e" are split
    // because a hex escape takes every hex digit that follows it.
    expectReadAsAConformingReaderReads({
        {"ISO-8859-1, as ElementTree writes it", fixture("latin1_declared.xml"), "quote \" and \xC3\xA9\xC3\xA8 \xE6\xBC\xA2"},
        {"latin1 under another of its names", "<?xml version='1.0' encoding='latin1'?>\n<r a=\"\xE9\">caf\xE9</r>"},
        {"windows-1252's own characters",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r a=\"\x80 \x93q\x94\">\x85 \x8A\xE9\x9F</r>",
         "a=\"\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\""},
        {"cp1252", "<?xml version=\"1.0\" encoding=\"cp1252\"?><r>\x80</r>"},
        {"ISO-8859-15", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<r a=\"\xA4\">\xBD\xE9\xBE</r>"},
        {"US-ASCII with character references", "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n<r a=\"&#233;\">&#x20AC;</r>"},
        {"UTF-16 little-endian with its byte order mark", utf16(utf16Document, false, true)},
        {"UTF-16 big-endian with its byte order mark", utf16(utf16Document, true, true)},
        {"UTF-16LE without a byte order mark",
         utf16(u"<?xml version='1.0' encoding='UTF-16LE'?><r a='\u00E9'>\u6F22</r>", false, false)},
        {"UTF-16BE without a byte order mark", utf16(u"<?xml version='1.0' encoding='UTF-16BE'?><r>x</r>", true, false)},
        {"UTF-16 without a declaration", utf16(u"<r a=\"\u00E9\"/>", false, true)},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xC3\xA9\"/>"},
        {"utf-8 in lower case", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r>\xE6\xBC\xA2</r>"},
        {"no declaration", "<r a=\"\xC3\xA9\">\xE6\xBC\xA2</r>"},
        {"an encoding the kit does not convert, holding ASCII alone",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<r a=\"x\">&#x20AC;</r>"},
        {"a menu in ISO-8859-1 that declares it",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me br\xFBl\xE9" "e</item>\n</menu>\n",
         "label=\"Caf\xC3\xA9\">Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e<"},
        {"the menu in UTF-8 without a declaration",
         "<menu>\n  <item label=\"Caf\xC3\xA9\">Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e</item>\n</menu>\n"},
        {"the menu in UTF-8 under a declaration without an encoding",
         "<?xml version=\"1.0\"?>\n<menu>\n  <item label=\"Caf\xC3\xA9\">Cr\xC3\xA8me</item>\n</menu>\n"},
        {"an older Windows editor's dialogue that declares windows-1252",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<dialog>\r\n  <line who=\"Ren\xE9" "e\">\x93" "Bonjour\x94 \x96 "
         "\xE7" "a va?</line>\r\n</dialog>\r\n",
         "\xE2\x80\x9C" "Bonjour\xE2\x80\x9D \xE2\x80\x93 \xC3\xA7" "a va?"},
    });
}

TEST_F(XMLReadAsDeclared, AttributeBlanksAreReadAndSavedAsAConformingReaderReadsThem) {
    // A line break written as itself is read as one line feed, be it LF, CR LF or CR alone: 1,
    // tab, 2, LF, 3, CR LF, 4, CR, 5 is saved as 1&#9;2&#10;3&#10;4&#10;5. A carriage return given
    // as &#13; stays one and is saved as &#13; again. In element text the blanks are saved as
    // themselves, since readers keep them there.
    expectReadAsAConformingReaderReads({
        {"references to a line feed and a tab", fixture("attribute_newline_tab.xml"), "a=\"line1&#10;line2\" b=\"tab&#9;x\""},
        {"a tab, a line feed, CR LF and a lone CR written as themselves", "<r a=\"1\t2\n3\r\n4\r5\"/>",
         "a=\"1&#9;2&#10;3&#10;4&#10;5\"", true},
        {"blanks beside references and entities", "<r a='\t&#10;&lt;\n&#x9;&amp;\r\n&#13;'/>",
         "a=\"&#9;&#10;&lt;&#10;&#9;&amp;&#10;&#13;\"", true},
        {"blanks in one value of several, on two elements", "<r a=\"x\" b=\"y\nz\"><s c=\"&#13;&#10;\" d=\"\t\"/></r>",
         "<s c=\"&#13;&#10;\" d=\"&#9;\"/>", true},
        {"blanks in the text, which XML keeps", "<r>a\tb\nc</r>", "<r>a\tb\nc</r>"},
        {"a value holding '>' and a blank", "<r a=\"x>\ty\"/>", "a=\"x&gt;&#9;y\"", true},
    });
}

// The kit refuses, with the line it stands on, what it would otherwise read otherwise than
// written, or not as the conforming reader, which refuses it too (or reads it otherwise), from
// a file, a buffer and an archive.
TEST_F(XMLReadAsDeclared, DocumentsNotReadAsWrittenAreRefusedWithTheirLine) {
    const struct {
        const char* what;
        // The UTF-32 case gives its length, 20, because its bytes are full of NULs: four for the
        // byte order mark and four for each of its four characters.
        std::string bytes;
        int line;
        const char* words;
        // False for the UTF-8 byte order mark before a declaration of ISO-8859-1; what Python
        // makes of that document is not checked.
        bool refusedByConformingReader;
    } cases[] = {
        {"UTF-32", std::string("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20), 1,
         "the document is written in UTF-32, which the kit does not read", true},
        {"a byte US-ASCII has no character for", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<r>caf\xE9</r>", 2,
         "the byte 0xE9 stands for no character in the encoding the document declares, 'US-ASCII'", true},
        {"a byte windows-1252 has no character for", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\n\x81</r>", 3,
         "the byte 0x81 stands for no character", true},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r>\x93\xfa</r>", 1,
         "declares the encoding 'Shift_JIS', which the kit does not read", true},
        {"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r>+AOk-</r>", 1,
         "declares the encoding 'UTF-7', which the kit does not read", true},
        {"UTF-16 declared by a document that is not", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", 1,
         "declares the encoding 'UTF-16', but is not written in it", true},
        {"UTF-16 declaring another encoding", utf16(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", false, true), 1,
         "written in UTF-16 but declares the encoding 'ISO-8859-1'", true},
        {"UTF-16 ending inside a character", utf16(u"<r/>\n", false, true) + "x", 2,
         "written in UTF-16 and ends inside a character", true},
        {"UTF-16 holding half of a surrogate pair", utf16(u"<r>\n\xD800</r>", true, true), 2, "half of a surrogate pair",
         true},
        {"the byte order mark of UTF-8 before another encoding",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>", 1,
         "begins with the byte order mark of UTF-8 but declares the encoding 'ISO-8859-1'", false},
        {"a vertical tab in a text", "<r>\nx\x0By</r>", 2, "the control character U+000B, which XML does not allow", true},
        {"a form feed in an attribute value", "<r\n\na=\"\x0C\"/>", 3, "the control character U+000C", true},
        {"a control character in a comment", "<r><!-- \x01 --></r>", 1, "the control character U+0001", true},
        {"a control character in a processing instruction", "<r/>\n<?pi \x1F?>", 2, "the control character U+001F", true},
        {"an escape in a CDATA section", "<r><![CDATA[\x1B[0m]]></r>", 1, "the control character U+001B", true},
        {"a control character in the internal subset", "<!DOCTYPE r [<!ENTITY e \"\x02\">]><r/>", 1,
         "the control character U+0002", true},
        {"U+FFFE in a text", "<r>\xEF\xBF\xBE</r>", 1, "the character U+FFFE", true},
        {"U+FFFF in an attribute value", "<r a=\"\xEF\xBF\xBF\"/>", 1, "the character U+FFFF", true},
        {"a surrogate written in UTF-8", "<r>\n\xED\xA0\x80</r>", 2, "the character U+D800", true},
        {"a control character of ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9\x0B</r>", 2,
         "the control character U+000B", true},
        {"U+FFFF in UTF-16", utf16(u"<r>\n\xFFFF</r>", false, true), 2, "the character U+FFFF", true},
        {"a control character before a fault further on", "<r>\x0B\n&bad;</r>", 1, "the control character U+000B", true},
        {"a fault before a control character", "<r>&bad;\n\x0B</r>", 1, "'&bad;' is none of XML's five", true},
        // Documents a Windows editor saves in its code page without declaring it: no declaration
        // of an encoding means UTF-8.
        {"ISO-8859-1 bytes without a declaration",
         "<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me br\xFBl\xE9" "e</item>\n</menu>\n", 2,
         "the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the byte 0xE9, "
         "which is not UTF-8)", true},
        {"ISO-8859-1 bytes under a declaration without an encoding",
         "<?xml version=\"1.0\"?>\n<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me</item>\n</menu>\n", 3,
         "not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the byte 0xE9", true},
        {"ISO-8859-1 bytes under a declaration of UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me</item>\n</menu>\n", 3,
         "the document is not UTF-8 but declares the encoding 'UTF-8': save it as UTF-8 or declare the encoding it is "
         "written in (the byte 0xE9", true},
        {"windows-1252's euro sign and curly quotes without a declaration",
         "<prices>\n  <p cost=\"5 \x80\">\x93quoted\x94</p>\n</prices>\n", 2, "(the byte 0x80, which is not UTF-8)", true},
        {"an older Windows editor's dialogue: CR LF, windows-1252 quotes and an en dash, undeclared",
         "<?xml version=\"1.0\"?>\r\n<dialog>\r\n  <line who=\"Ren\xE9" "e\">\x93" "Bonjour\x94 \x96 \xE7" "a va?</line>\r\n"
         "</dialog>\r\n", 3, "not UTF-8 and declares no encoding", true},
        {"the byte order mark of UTF-8 over ISO-8859-1 bytes", "\xEF\xBB\xBF<r>\n\xE9</r>", 2,
         "begins with the byte order mark of UTF-8 but is not written in it: save it as UTF-8 (the byte 0xE9", true},
        {"a UTF-8 sequence cut short", "<r>\n<a>\xE6\xBC</a>\n</r>\n", 2, "(the byte 0xE6, which is not UTF-8)", true},
        {"an overlong form of '/'", "<r>\n<a>\xC0\xAFx</a>\n</r>\n", 2, "(the byte 0xC0, which is not UTF-8)", true},
        {"a stray continuation byte in a comment", "<r><!-- \x93 --></r>", 1, "(the byte 0x93, which is not UTF-8)", true},
        {"a sequence beyond U+10FFFF in a name", "<r>\n\n<a\xF4\x90\x80\x80/></r>", 3, "(the byte 0xF4", true},
        {"a byte that is no UTF-8 after a character XML does not allow", "<r>\x0B\n\xE9</r>", 1,
         "the control character U+000B", true},
        // Line ends as other systems write them: CR alone, CR LF, and both mixed.
        {"ISO-8859-1 bytes on the fifth of lines ended by CR",
         "<menu>\r<a/>\r<b/>\r<c/>\r<item label=\"Caf\xE9\"/>\r</menu>\r", 5, "(the byte 0xE9, which is not UTF-8)",
         true},
        {"ISO-8859-1 bytes on the fifth of lines ended by CR LF",
         "<menu>\r\n<a/>\r\n<b/>\r\n<c/>\r\n<item label=\"Caf\xE9\"/>\r\n</menu>\r\n", 5,
         "(the byte 0xE9, which is not UTF-8)", true},
        {"a vertical tab after lines ended by CR, CR LF and LF", "<r>\r\r\n\n\x0B</r>", 4,
         "the control character U+000B", true},
        {"a control character before a fault further on, lines ended by CR", "<r>\r\x0B\r&bad;</r>", 2,
         "the control character U+000B", true},
    };
    std::vector<std::string> files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string file = write("case" + std::to_string(i) + ".xml", c.bytes);
        files.push_back(file);
        // The buffer and archive messages begin alike in every case, so only the part of the log
        // this case adds is searched; an earlier case's message could otherwise stand in for a
        // missing one.
        const size_t logBefore = logText().size();
        // The code is the same as for XML that is not well-formed; only the log tells the two
        // apart.
        EXPECT_EQ(xml().loadFromFile(file.c_str(), "from_file"), -1279);
        EXPECT_EQ(xml().loadFromBuffer(c.bytes.data(), int(c.bytes.size()), "from_buffer"), -1279);
        EXPECT_EQ(loadFromArchive(c.bytes), -1279);
        const std::string log = logText().substr(logBefore);
        // The file is named by its path and the buffer by the name given to the load. For the
        // archive only the end of its name is matched, from the '|' before the block.
        for (const std::string& source :
             {"[XMLMgr] Error: '" + file + "'", std::string("[XMLMgr] Error: 'from_buffer (from a buffer)'"),
              std::string("|from_archive'")}) {
            const std::string line = source + " cannot be read as written: line " + std::to_string(c.line) + ": ";
            const size_t at = log.find(line);
            // Asserted, since the position is used to cut out the message below.
            ASSERT_NE(at, std::string::npos) << log;
            // The search stops at the end of that message's line, so words that belong to another
            // source's message do not count.
            EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(c.words), std::string::npos) << log;
        }
        EXPECT_EQ(xml().getCount(), 0);
    }
    // Run once for all the files, after the kit has been tried on each of them.
    const std::vector<Reading> python = readWithPython(files);
    ASSERT_EQ(python.size(), files.size());
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].refusedByConformingReader) {
            // A refused document gives a reading of this one line, without any elements.
            EXPECT_EQ(python[i], Reading{"refused"}) << cases[i].what;
        }
}

// A text of blanks alone, which the XML library drops when it is written as itself, keeps its
// blanks through every save and load, whether a document held it or the game set it.
TEST_F(XMLReadAsDeclared, TextsOfBlanksAloneKeepTheirBlanks) {
    const struct {
        const char* what;
        std::string document;  // empty: a new document whose root gets `text`
        std::string text;
    } cases[] = {
        {"a space by reference", "<r>&#32;</r>", " "},
        {"a line feed by reference before an element", "<r>&#10;<a/></r>", "\n"},
        {"blanks mixed with references", "<r>&#9; &#xA;</r>", "\t \n"},
        {"a space set by the game", "", " "},
        {"blanks set by the game", "", "\n\t \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int id = c.document.empty() ? xml().create("r") : xml().loadFromBuffer(c.document.data(), int(c.document.size()), "r");
        ASSERT_GT(id, 0) << logText();
        if (c.document.empty()) {
            ASSERT_TRUE(xml().get(id)->setText(c.text.c_str()));
        }
        // The first round saves the document as it was loaded or made, the second the one that
        // came out of the first save, so blanks lost only on a second pass are caught too.
        for (int save = 0; save < 2; ++save) {
            const std::string once = printed(id);
            // The printed text is a copy, so the document can go. It has to, because the load
            // below takes the same name, which is refused while in use.
            xml().close(id);
            id = xml().loadFromBuffer(once.data(), int(once.size()), "r");
            ASSERT_GT(id, 0) << once;
            // Printing the reloaded document must give the same text, so the form chosen for the
            // blanks is one the kit reads and writes again unchanged.
            EXPECT_EQ(printed(id), once);
            string text;
            ASSERT_TRUE(xml().get(id)->getText(text)) << once;
            EXPECT_EQ(std::string(text.c_str()), c.text) << once;
        }
        xml().close(id);
    }
}

// Nothing the kit is asked to put into a document holds a character XML does not allow or a
// byte that is no UTF-8: no escaping could stand for it, so the saved document would not load
// again.
TEST_F(XMLReadAsDeclared, CharactersXMLDoesNotAllowAreNotPutIntoADocument) {
    XML& document = *xml().get(xml().create("doc"));
    // Some cases try to overwrite this value, others to add a new attribute. A refused overwrite
    // must leave "v" in place, and the print would show if it did not.
    ASSERT_TRUE(document.setAttributeString("kept", "v"));
    const std::string before = printed(document.getID());
    const struct {
        const char* what;
        // The calls capture the one document by reference, so all the cases work on it in turn.
        std::function<bool()> put;
    } cases[] = {
        {"a text with a vertical tab", [&] { return document.setText("a\x0B" "b"); }},
        {"a text with a NUL", [&] { return document.setText(string("a\0b", 3)); }},
        {"a text holding U+FFFF", [&] { return document.setText("\xEF\xBF\xBF"); }},
        {"an attribute value with an escape", [&] { return document.setAttributeString("a", "\x1B[0m"); }},
        {"an attribute value holding a surrogate", [&] { return document.setAttributeString("kept", "\xED\xB0\x80"); }},
        {"a comment with a control character", [&] { return document.setComment("\x01"); }},
        {"an element name holding U+FFFE", [&] { return document.nodeCreate("a\xEF\xBF\xBE"); }},
        {"a new name holding U+FFFE", [&] { return document.nodeRename("a\xEF\xBF\xBE"); }},
        // Bytes that are no UTF-8: no reader of the saved document would take them.
        {"a text in ISO-8859-1", [&] { return document.setText("Caf\xE9"); }},
        {"a text holding windows-1252 quotes", [&] { return document.setText("\x93q\x94"); }},
        {"an attribute value with a sequence cut short", [&] { return document.setAttributeString("kept", "\xE6\xBC"); }},
        {"an attribute value with an overlong '/'", [&] { return document.setAttributeString("a", "\xC0\xAF"); }},
        {"an attribute name in ISO-8859-1", [&] { return document.setAttributeString("caf\xE9", "v"); }},
        {"a comment with a stray continuation byte", [&] { return document.setComment("\x80"); }},
        {"a text beyond U+10FFFF", [&] { return document.setText("\xF4\x90\x80\x80"); }},
        {"an element name in ISO-8859-1", [&] { return document.nodeCreate("caf\xE9"); }},
        {"a new name cut short", [&] { return document.nodeRename("a\xC3"); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.put()) << c.what;
        // The whole print is compared, not just the part aimed at. As the document is shared,
        // anything a refused call let in would also fail every case after it.
        EXPECT_EQ(printed(document.getID()), before) << c.what;
    }
    // Tab, CR, LF and U+FFFD are allowed, the last being just below the refused U+FFFE, so the
    // checks must not be drawn too wide.
    EXPECT_TRUE(document.setText("a\tb\r\nc \xEF\xBF\xBD"));
}

// A writer that builds a whole document asks once, before saving, whether a call left a value
// out: the first one is named with what keeps it out, and values XML holds leave nothing to say.
TEST_F(XMLReadAsDeclared, TheFirstValueLeftOutIsNamedWithWhatKeepsItOut) {
    const struct {
        const char* what;
        // Takes the document as an argument, because each case makes a new one: the first refusal
        // stays with a document, so a shared one would go on naming the first case.
        std::function<bool(XML&)> put;
        const char* said;
    } cases[] = {
        {"an attribute value", [](XML& d) { return d.setAttributeString("title", "Ga\x01me"); },
         "the value of attribute \"title\" of <screen name=\"main\"> holds the control character U+0001, which XML "
         "does not allow"},
        {"a text", [](XML& d) { return d.setText("a\x0B" "b"); },
         "the text of <screen name=\"main\"> holds the control character U+000B, which XML does not allow"},
        {"a comment", [](XML& d) { return d.setComment("a--b"); },
         "the comment of <screen name=\"main\"> holds \"--\" or ends in \"-\", which an XML comment cannot"},
        {"an element name", [](XML& d) { return d.nodeCreate("a b"); },
         "the element name \"a b\" in <screen name=\"main\"> is not an XML name (a letter, \"_\" or \":\" first, "
         "then those, digits, \".\" and \"-\")"},
        {"an attribute name", [](XML& d) { return d.setAttributeString("", "v"); },
         "the attribute name \"\" of <screen name=\"main\"> is empty, which no XML name may be"},
        {"a new name", [](XML& d) { return d.nodeRename("a\xEF\xBF\xBF"); },
         "the new name \"a\xEF\xBF\xBF\" of <screen name=\"main\"> holds the character U+FFFF, which XML does not allow"},
        {"an attribute value in ISO-8859-1", [](XML& d) { return d.setAttributeString("title", "Caf\xE9"); },
         "the value of attribute \"title\" of <screen name=\"main\"> holds the byte 0xE9, which is not UTF-8"},
        {"a text with an overlong form", [](XML& d) { return d.setText("\xC0\xAF"); },
         "the text of <screen name=\"main\"> holds the byte 0xC0, which is not UTF-8"},
        {"a comment cut short", [](XML& d) { return d.setComment("\xE6\xBC"); },
         "the comment of <screen name=\"main\"> holds the byte 0xE6, which is not UTF-8"},
        // The refusal itself is UTF-8: the name's byte is written as an escape.
        {"an element name in windows-1252", [](XML& d) { return d.nodeCreate("\x93q\x94"); },
         "the element name \"\\x93q\\x94\" in <screen name=\"main\"> holds the byte 0x93, which is not UTF-8"},
        {"an attribute name cut short", [](XML& d) { return d.setAttributeString("a\xC3", "v"); },
         "the attribute name \"a\\xC3\" of <screen name=\"main\"> holds the byte 0xC3, which is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = xml().create("screen");
        XML& document = *xml().get(id);
        // The attribute is set first because the refusals quote the element's start tag, expected
        // as `<screen name="main">`.
        ASSERT_TRUE(document.nodeFirst() && document.setAttributeString("name", "main"));
        EXPECT_EQ(document.refusedValue(), "");
        EXPECT_FALSE(c.put(document));
        EXPECT_EQ(document.refusedValue(), c.said);
        // A later refusal leaves the first one said.
        EXPECT_FALSE(document.setText("\x02"));
        EXPECT_EQ(document.refusedValue(), c.said);
        // Frees the name "screen" for the next round.
        xml().close(id);
    }

    const int id = xml().create("doc");
    XML& document = *xml().get(id);
    // These lie at the edges of what is allowed: the three control characters XML takes, U+FFFD
    // just below the refused U+FFFE, and U+10FFFD near the last code point, along with characters
    // of two, three and four bytes.
    for (const char* allowed :
         {"\t", "\n", "\r", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "\xE2\x80\x9C", "\xF4\x8F\xBF\xBD"}) {
        // The letters on both sides keep the tab and the line ends from being a value of blanks
        // alone, which is a case of its own.
        const string value = string("x") + allowed + "y";
        EXPECT_TRUE(document.setAttributeString("a", value)) << allowed;
        EXPECT_TRUE(document.setText(value)) << allowed;
        EXPECT_TRUE(document.setComment(value)) << allowed;
    }
    // Asked once after all the calls, as a writer would: a single refusal among them would still
    // be named here.
    EXPECT_EQ(document.refusedValue(), "");
    xml().close(id);
}
