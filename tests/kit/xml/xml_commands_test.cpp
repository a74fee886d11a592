// The "xml" console group shows nodes without moving the document's cursor.
#include <Kestrova/XML.h>

#include "../console/console_fixture.h"

using namespace Kestrova;

namespace {

// Each test runs console commands against one small document, loaded from a buffer in SetUp, and
// compares their return codes and printed text.
class XMLCommands : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        const char text[] = "<cfg><a><b x=\"1\" y=\"two\">hello</b></a><!--note--><c/>tail</cfg>";
        // sizeof counts the terminating NUL, which is not part of the text.
        id = kit->xmlMgr().loadFromBuffer(text, sizeof(text) - 1, "doc");
        ASSERT_GT(id, 0);
    }
    int id = 0;
};

}  // namespace

TEST_F(XMLCommands, NodeShowsTheCursorOrAPath) {
    EXPECT_EQ(run("xml node doc"), 0);
    // Doubled and trailing slashes in a path are skipped, so this reaches the same node as
    // cfg/a/b.
    EXPECT_EQ(run("xml node 0 cfg//a/b/"), 0);
    EXPECT_EQ(printed(), " Node: cfg\n Node: b\n x = 1\n y = two\n Text: hello\n");
    EXPECT_EQ(run("xml node doc cfg/b"), -1791);

    string name;
    ASSERT_TRUE(kit->xmlMgr().get(id)->nodeGetName(name));
    EXPECT_EQ(name, "cfg");
}

TEST_F(XMLCommands, ChildrenListsEveryKindOfNode) {
    EXPECT_EQ(run("xml children doc"), 0);
    EXPECT_EQ(printed(), " Node: cfg\n a\n note\n c\n tail\n");
}

TEST_F(XMLCommands, NothingToInspectWithoutACursor) {
    // A null name leaves the cursor on no node.
    ASSERT_TRUE(kit->xmlMgr().get(id)->nodePointTo(1, nullptr));
    EXPECT_EQ(run("xml node doc"), -1791);
    EXPECT_EQ(run("xml children doc"), -1791);
    EXPECT_EQ(run("xml node nosuch"), -1791);
}
