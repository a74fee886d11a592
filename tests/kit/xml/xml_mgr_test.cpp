// The XML manager: ids, names, loading from memory and the reports.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include "xml_fixture.h"

using namespace Kestrova;

namespace {

// Each test compares the manager's return values and log with literal ones. The ids are spelled
// out as numbers, so a test needs a manager that counts from 0x08000000 again and has no document
// open; one left over from another test would shift the ids and counts.
class XMLManager : public XmlTest {};

}  // namespace

TEST_F(XMLManager, IdsStartAtTheClassTagAndAreNeverReused) {
    int first = xml().create("cfg");
    ASSERT_EQ(first, 0x08000000);
    EXPECT_EQ(xml().get(0), xml().get(first));
    EXPECT_EQ(printed(first), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cfg/>\n");
    string name;
    ASSERT_TRUE(xml().get(first)->nodeGetName(name));
    EXPECT_EQ(name, "cfg");

    EXPECT_EQ(xml().close(first), 0);
    // Id 0 found the open document above; with none open it finds nothing, and get answers null.
    EXPECT_EQ(xml().get(0), nullptr);
    EXPECT_EQ(xml().create("cfg"), 0x08000001);
    EXPECT_EQ(xml().close(first), -1791);
    EXPECT_EQ(xml().close(-5), -511);
    // Closing id 0 succeeds and takes 0x08000001 with it, the one document still open, so the
    // count falls to 0.
    EXPECT_EQ(xml().close(0), 0);
    EXPECT_EQ(xml().getCount(), 0);
}

TEST_F(XMLManager, CreateChecksNames) {
    // A name of 63 characters is the longest taken, and 64 are refused. The number is the error
    // expected, or 0 where create must answer an id, which is above 0.
    const std::pair<std::string, int> cases[] = {
        {"", -511}, {"@zov/x", -511}, {"#x", -511}, {std::string(64, 'n'), -511}, {std::string(63, 'n'), 0},
        // The root element takes the name: one that is no XML name would print as markup.
        {"x><injected/><y", -511}, {"two words", -511}, {"9lives", -511}};
    for (const auto& [name, result] : cases) {
        int id = xml().create(name.c_str());
        if (result == 0)
            EXPECT_GT(id, 0) << name;
        else
            EXPECT_EQ(id, result) << name;
    }
    // The loop left its 63-character document open, so the same name now fails as a duplicate, not
    // as a bad name.
    EXPECT_EQ(xml().create(std::string(63, 'n').c_str()), -2047);
    EXPECT_NE(logText().find("\n[XMLMgr] Warning: couldn't create new XML '" + std::string(63, 'n') +
                             "' as its name is already in use.\n"),
              std::string::npos);
    EXPECT_EQ(xml().getCount(), 1);
}

TEST_F(XMLManager, BufferLoadsKeepBuiltInNamesAndRefuseBadInput) {
    const char text[] = "<?xml version=\"1.0\"?>\n<setup><general mtfriendly=\"2\"/></setup>";
    EXPECT_EQ(xml().loadFromBuffer(nullptr, 10, "doc"), -510);
    EXPECT_EQ(xml().loadFromBuffer(text, 0, "doc"), -510);
    EXPECT_EQ(xml().loadFromBuffer(text, sizeof(text) - 1, ""), -511);

    // A name beginning with '@', which create answers with -511, is taken by a load.
    int id = xml().loadFromBuffer(text, sizeof(text) - 1, "@zov/xml/DefaultSetup");
    ASSERT_GT(id, 0);
    XML& doc = *xml().get(id);
    EXPECT_EQ(doc.getName(), "@zov/xml/DefaultSetup");
    string name;
    ASSERT_TRUE(doc.nodeGetName(name));
    EXPECT_EQ(name, "setup");
    // The cursor stands on the root after a load. It has to move down to the child before the
    // attribute can be read; the default of 0 would show a read from the wrong element.
    ASSERT_TRUE(doc.nodeChild());
    EXPECT_EQ(doc.getAttributeInt("mtfriendly", 0), 2);

    // The mask that create sees must not let a second document take the same name.
    EXPECT_EQ(xml().loadFromBuffer(text, sizeof(text) - 1, "@zov/xml/DefaultSetup"), -2047);
    EXPECT_EQ(xml().getCount(), 1);
}

TEST_F(XMLManager, ParseFailureLeavesNoDocument) {
    const char broken[] = "<a><b></a>";
    EXPECT_EQ(xml().loadFromBuffer(broken, sizeof(broken) - 1, "broken"), -1279);
    EXPECT_EQ(xml().getCount(), 0);
    EXPECT_NE(logText().find("\n[XMLMgr] Error: 'broken (from a buffer)' is not well-formed XML: line 1: "), std::string::npos)
        << logText();
    // The failed load used an id; the next document takes the following one.
    EXPECT_EQ(xml().create("next"), 0x08000001);
}

TEST_F(XMLManager, Renaming) {
    int a = xml().create("a");
    int b = xml().create("b");
    EXPECT_EQ(xml().setName(a, "@a"), -502);
    EXPECT_EQ(xml().setName(a, ""), -502);
    EXPECT_EQ(xml().setName(0x08000100, "c"), -1782);
    // Giving a document the name it already has is no clash with itself.
    EXPECT_EQ(xml().setName(a, "a"), 0);
    EXPECT_EQ(xml().setName(a, "b"), -2038);
    EXPECT_NE(logText().find("\n[XMLMgr] Warning: couldn't modify the XML name to 'b' as it is already in use.\n"),
              std::string::npos);
    EXPECT_EQ(xml().setName(b, "c"), 0);
    EXPECT_EQ(xml().get(b)->getName(), "c");
    string root;
    ASSERT_TRUE(xml().get(b)->nodeGetName(root));
    EXPECT_EQ(root, "b");  // the root element keeps its name

    // The checks in their order: an unchanged name, the name, the id, a name in use.
    const int builtIn = xml().loadFromBuffer("<r/>", 4, "@zov/built-in");
    ASSERT_GT(builtIn, 0);
    // The unchanged name passes before the '@' in it is looked at; any other '@' name fails on the
    // next line.
    EXPECT_EQ(xml().setName(builtIn, "@zov/built-in"), 0);
    EXPECT_EQ(xml().setName(builtIn, "@zov/other"), -502);
    // Both the name and the id are bad here, and the answer is the name's code, so the name is
    // checked before the id.
    EXPECT_EQ(xml().setName(0x08000100, "@zov/built-in"), -502);
    EXPECT_EQ(xml().setName(0x08000100, "c"), -1782) << "an unknown id, though the name is in use";
    // Unlike get and close, setName does not take 0 for an open document.
    EXPECT_EQ(xml().setName(0, "a"), -1782);
}

TEST_F(XMLManager, ReportsNameTheSourceOfEachDocument) {
    // Asked while nothing is open, so that the log gets the report with zero counts.
    EXPECT_TRUE(xml().info(0));
    int made = xml().create("made");
    const char text[] = "<r/>";
    int loaded = xml().loadFromBuffer(text, 4, "buffered");
    ASSERT_GT(loaded, 0);
    EXPECT_TRUE(xml().info(made));
    EXPECT_TRUE(xml().info(loaded));
    std::string log = logText();
    EXPECT_NE(log.find("\n[XML Manager] Info:\n"
                       "|  Total elements opened: 0\n"
                       "|  Maximum elements opened : 0\n"
                       "|  Current elements opened : 0\n"
                       "|  \n"
                       "|  - There is not any XML opened.\n"
                       "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("- XML id 0x8000000 'made':\n|    Source '(created in memory)'\n"), std::string::npos) << log;
    EXPECT_NE(log.find("- XML id 0x8000001 'buffered':\n|    Source 'buffered'\n"), std::string::npos) << log;
}

TEST_F(XMLManager, PointToReadsOnlyTheGivenNames) {
    const char text[] = "<a><b><c/></b></a>";
    XML& doc = *xml().get(xml().loadFromBuffer(text, sizeof(text) - 1, "walk"));
    string name;
    ASSERT_TRUE(doc.nodePointTo(3, "a", "b", "c"));
    ASSERT_TRUE(doc.nodeGetName(name));
    EXPECT_EQ(name, "c");
    ASSERT_TRUE(doc.nodePointTo(1, "a"));
    EXPECT_FALSE(doc.nodePointTo(0, "a"));
    // "c" is a child of "b", not of "a", so the path breaks at its second name. The cursor is
    // found on "a" afterwards.
    EXPECT_FALSE(doc.nodePointTo(2, "a", "c"));
    ASSERT_TRUE(doc.nodeGetName(name));
    EXPECT_EQ(name, "a");
    // An empty path succeeds and leaves the cursor on no element, so there is no name to read
    // after it.
    EXPECT_TRUE(doc.nodePointTo(0, nullptr));
    EXPECT_FALSE(doc.nodeGetName(name));
}
