// What the kit's check of a document's text lets through: well-formed markup the XML library
// alone would refuse or cut loads and stays as written through saves, and the documents the
// kit, the editor and Tiled write pass it untouched.
#include <Kestrova/Config.h>

#include <tinyxml2.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "archive/xml/xml_tree.h"
#include "setup/setup_layout.h"
#include "xml_fixture.h"

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

// The tree written as markup of its own, every node in document order and nothing added: the
// kinds of node and their values, which a save and a load must keep. Text outside the root
// (a DOCTYPE's tail) is saved without the blanks at its ends, so that saving twice gives the same.
std::string shape(const tinyxml2::XMLNode& parent) {
    std::string out;
    for (const tinyxml2::XMLNode* node = parent.FirstChild(); node; node = node->NextSibling()) {
        const char* value = node->Value() ? node->Value() : "";
        if (const tinyxml2::XMLElement* element = node->ToElement()) {
            out.append("<").append(value);
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
                out.append(" ").append(a->Name()).append("=[").append(a->Value()).append("]");
            out.append(">").append(shape(*node)).append("</>");
        } else if (const tinyxml2::XMLText* text = node->ToText()) {
            std::string kept = value;
            if (parent.ToDocument()) {
                kept.erase(kept.find_last_not_of(" \t\r\n") + 1);
                kept.erase(0, kept.find_first_not_of(" \t\r\n"));
            }
            out.append(text->CData() ? "CDATA[" : "[").append(kept).append("]");
        } else if (node->ToComment()) {
            out.append("<!--").append(value).append("-->");
        } else if (node->ToDeclaration()) {
            out.append("<?").append(value).append("?>");
        } else if (node->ToUnknown()) {
            out.append("<!").append(value).append(">");
        }
    }
    return out;
}

std::string printed(const XMLTree& tree) {
    unsigned char* data = nullptr;
    int length = 0;
    EXPECT_EQ(tree.printToBuffer(data, length), 0);
    std::string text(reinterpret_cast<char*>(data), size_t(length));
    CMem::free(data);
    return text;
}

// Loads the text, saves it and loads the save: the same tree each time, and the second save
// gives the text of the first. The tree of the first load.
std::string roundTripShape(const std::string& text) {
    XMLTree first;
    EXPECT_EQ(first.parse(text.data(), text.size()), 0) << first.errorText();
    if (!first.cursorNode()) return "";
    const std::string once = printed(first);
    XMLTree second;
    EXPECT_EQ(second.parse(once.data(), once.size()), 0) << second.errorText() << "\n" << once;
    if (!second.cursorNode()) return "";
    const std::string tree = shape(*first.cursorNode()->GetDocument());
    EXPECT_EQ(shape(*second.cursorNode()->GetDocument()), tree) << once;
    EXPECT_EQ(printed(second), once);
    return tree;
}

}  // namespace

TEST(XMLTextCheck, WellFormedMarkupTheLibraryWouldRefuseLoadsAsWritten) {
    const struct {
        const char* what;
        std::string text;
        std::string tree;
    } cases[] = {
        {"an instruction inside an element", "<r><?pi data?></r>", "<r><?pi data?></>"},
        {"instructions between texts, one holding '>' and '-->'", "<r>a<?pi x > y --> z?>b\n<?q?></r>",
         "<r>[a]<?pi x > y --> z?>[b\n]<?q?></>"},
        {"instructions after a comment, a DOCTYPE and the root",
         "<?xml version=\"1.0\"?><?style href=\"a\"?>\n<!--c-->\n<?first?>\n<!DOCTYPE r>\n<?second x?>\n<r/>\n<?last?>\n",
         "<?xml version=\"1.0\"?><?style href=\"a\"?><!--c--><?first?><!DOCTYPE r><?second x?><r></><?last?>"},
        {"a DOCTYPE holding a comment, an instruction and markup in quotes",
         "<!DOCTYPE r SYSTEM \"a>b.dtd\" [\n<!-- a > b -->\n<!ENTITY e \"<b>x</b>\">\n<?pi in subset?>\n"
         "<!ATTLIST r a CDATA #IMPLIED>\n]>\n<r a=\"1\"/>",
         "<!DOCTYPE r SYSTEM \"a>b.dtd\" [\n<!-- a > b -->\n<!ENTITY e \"<b>x</b>\">\n<?pi in subset?>\n"
         "<!ATTLIST r a CDATA #IMPLIED>\n]><r a=[1]></>"},
        {"instruction lines ended by CR LF", "<r><?pi a\r\nb?></r>", "<r><?pi a\nb?></>"},
        {"comments that read like what stands in for an instruction",
         "<r><!--kept markup 0:--><?pi?><!--kept markup 1:x--></r>",
         "<r><!--kept markup 0:--><?pi?><!--kept markup 1:x--></>"},
        {"a default declared after the first declaration of its attribute, which binds",
         "<!DOCTYPE r [<!ATTLIST r a CDATA #IMPLIED>\n<!ATTLIST r a CDATA \"d\" b ID #IMPLIED>]><r b=\"k\"/>", ""},
        {"defaults and tokenized types the elements need not be read otherwise for",
         "<!DOCTYPE r [<!ATTLIST r a CDATA \"d\" t NMTOKEN #REQUIRED k (x|y) 'x' n NOTATION (gif) #IMPLIED>]>"
         "<r a=\"x\" t=\"k1\" k=\"y\"/>",
         ""},
        {"character references at the edges of what XML allows",
         "<r a=\"&#9;&#xA;\">&#x20;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#0000065;&#x000041;&#65;</r>",
         "<r a=[\t\n]>[ \xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF" "AAA]</>"},
        {"a carriage return by reference, in text and in an attribute", "<r a=\"x&#13;y\">1&#xD;2</r>",
         "<r a=[x\ry]>[1\r2]</>"},
        {"a byte order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><r/>",
         "<?xml version=\"1.0\"?><r></>"},
        {"NULs that only pad the end", std::string("<r/>\0\0", 6), "<r></>"},
        {"blank lines before the declaration, which the library reads past", "\n\r\n<?xml version=\"1.0\"?><r/>",
         "<?xml version=\"1.0\"?><r></>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tree = roundTripShape(c.text);
        if (!c.tree.empty()) {
            EXPECT_EQ(tree, c.tree);
        }
    }
}

// A text that breaks both the library's rules and the check's is refused for the earlier fault,
// an instruction the library alone would refuse being no fault; markup left open is said in
// the library's words where it sees it too.
TEST(XMLTextCheck, TheEarlierOfTwoFaultsIsSaid) {
    const struct {
        std::string text;
        int line;
        bool byCheck;
    } cases[] = {
        {"<r>\n<a></r>\n&#0;", 2, false},
        {"<r>\n<a b=\"x/>\n</r>", 2, false},
        {"<r><?pi?>\n<a>&#0;\n</r>", 2, true},
        {"<r><?pi?>&#1;\n<a></r>", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        XMLTree tree;
        EXPECT_EQ(tree.parse(c.text.data(), c.text.size()), kXMLParseFailed);
        EXPECT_EQ(tree.errorLine(), c.line) << tree.errorText();
        EXPECT_EQ(tree.refusedByCheck(), c.byCheck) << tree.errorText();
    }
}

// The check runs over every load: the documents of every kind the kit reads, as the kit, the
// editor and Tiled write them, load into the tree the library alone reads from them, and keep
// it through a save.
class XMLTextCheckOfOrdinaryDocuments : public XmlTest {};

TEST_F(XMLTextCheckOfOrdinaryDocuments, LoadAsTheLibraryReadsThemAndKeepTheirTree) {
    std::vector<std::pair<std::string, std::string>> documents;  // (where from, text)
    const std::string data = KESTROVA_TEST_DATA;
    for (const std::string folder : {"/xml", "/scene/levels", "/setup/layout_corpus"})
        for (const auto& entry : fs::directory_iterator(data + folder))
            if (entry.is_regular_file() && entry.path().extension() != ".py")
                documents.emplace_back(entry.path(), readWholeFile(entry.path()));
    for (const char* stored : {"map.tmx", "references.tmx", "setup.xml", "setup_resources.xml", "template.tx", "tileset.tsx"})
        documents.emplace_back(stored, readWholeFile(data + "/xml/stored_document_users/" + stored));
    if (fs::is_directory(KESTROVA_TILED_EXAMPLES_DIR))
        for (const auto& entry : fs::recursive_directory_iterator(KESTROVA_TILED_EXAMPLES_DIR))
            for (const char* kind : {".tmx", ".tsx", ".tx", ".xml"})
                if (entry.path().extension() == kind) documents.emplace_back(entry.path(), readWholeFile(entry.path()));
    documents.emplace_back("the built-in setup layout", defaultSetupLayout());
    const std::string config = uniqueTempPath("config") + ".xml";
    ASSERT_EQ(Main::instance().configMgr().save(config.c_str(), ""), 0);
    documents.emplace_back("a configuration the kit saved", readWholeFile(config));
    fs::remove(config);

    for (const auto& [where, text] : documents) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(text.empty());
        tinyxml2::XMLDocument library(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_EQ(library.Parse(text.data(), text.size()), tinyxml2::XML_SUCCESS);
        EXPECT_EQ(roundTripShape(text), shape(library));
    }
}
