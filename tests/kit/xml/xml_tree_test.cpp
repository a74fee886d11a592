// The document and cursor under every XML object: walks, edits and faithful round trips.
#include "archive/xml/xml_tree.h"
#include "archive/xml/xml_markup_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using Kestrova::string;
using Kestrova::XMLTree;

namespace {

// Reads in binary mode so line ends and a byte order mark reach the tests as stored. A file that
// can't be opened gives an empty string rather than an error, so the caller has to check for that.
std::string readData(const char* name) {
    std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/xml/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tree hands over a buffer the caller must release with CMem::free. The string is built from
// the reported length, so nothing here depends on a terminating NUL.
std::string printed(const XMLTree& tree) {
    unsigned char* data = nullptr;
    int length = 0;
    EXPECT_EQ(tree.printToBuffer(data, length), 0);
    std::string text(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    Kestrova::CMem::free(data);
    return text;
}

// The caller owns the returned tree. A failed parse is recorded as a test failure, but the tree is
// still returned, with no document to walk.
XMLTree* parsed(const std::string& text) {
    auto* tree = new (std::nothrow) XMLTree;
    EXPECT_EQ(tree->parse(text.data(), text.size()), 0) << tree->errorText();
    return tree;
}

// For a text of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
// text is erased as wanted.
std::string rightTrimmed(std::string text) {
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}

// Node kinds, names, values and attributes must match one for one, in document order.
void expectSameTree(const tinyxml2::XMLNode* a, const tinyxml2::XMLNode* b, const std::string& where) {
    // Null on one side and not the other means a missing node. Two nulls count as equal, which the
    // child loop below relies on. A failed ASSERT leaves this call alone, so a caller further up
    // still goes on to the next siblings.
    ASSERT_EQ(a == nullptr, b == nullptr) << where;
    if (!a) return;
    // The kinds are compared before the values, because the element branch below calls
    // b->ToElement() and uses the result without a check of its own.
    ASSERT_EQ(a->ToElement() != nullptr, b->ToElement() != nullptr) << where;
    ASSERT_EQ(a->ToText() != nullptr, b->ToText() != nullptr) << where;
    ASSERT_EQ(a->ToComment() != nullptr, b->ToComment() != nullptr) << where;
    // Text outside the root is the unparsed tail of a DOCTYPE; the printer owns its line ends.
    if (a->ToText() && a->Parent()->ToDocument())
        ASSERT_EQ(rightTrimmed(a->Value()), rightTrimmed(b->Value())) << where;
    else
        ASSERT_STREQ(a->Value(), b->Value()) << where;
    if (const tinyxml2::XMLElement* ea = a->ToElement()) {
        const tinyxml2::XMLAttribute* x = ea->FirstAttribute();
        const tinyxml2::XMLAttribute* y = b->ToElement()->FirstAttribute();
        // Attributes are compared pairwise, so a changed order fails just like a changed value.
        // The loop stops at the shorter list; the check after it then finds one pointer still set
        // if the counts differ.
        for (; x && y; x = x->Next(), y = y->Next()) {
            EXPECT_STREQ(x->Name(), y->Name()) << where;
            EXPECT_STREQ(x->Value(), y->Value()) << where;
        }
        EXPECT_EQ(x == nullptr, y == nullptr) << where << ": attribute count differs";
    }
    const tinyxml2::XMLNode* ca = a->FirstChild();
    const tinyxml2::XMLNode* cb = b->FirstChild();
    // Runs until both child lists have ended. When one is shorter, its pointer stays null and the
    // recursive call reports the extra node, with a path such as "/root[0]/a[1]" growing in
    // `where`.
    for (int i = 0; ca || cb; ++i, ca = ca ? ca->NextSibling() : nullptr, cb = cb ? cb->NextSibling() : nullptr)
        expectSameTree(ca, cb, where + "/" + (a->Value() ? a->Value() : "") + "[" + std::to_string(i) + "]");
}

// The cursor of the returned tree stands on root, and the caller owns the tree. The cursor tests
// depend on this layout: a comment directly before b, nothing between b and c, and no child
// element inside b.
XMLTree* sample() {
    return parsed(
        "<?xml version=\"1.0\"?>\n"
        "<root>"
        "<a id=\"1\"><a1/><a2/></a>"
        "<!-- between -->"
        "<b id=\"2\">text of b</b>"
        "<c id=\"3\"/>"
        "</root>");
}

}  // namespace

TEST(XMLTree, RealDocumentsRoundTripUnchanged) {
    for (const char* name : {"iso_4217.xml", "iso_15924.xml", "iso_639-5.xml", "fontconfig_fonts.xml"}) {
        SCOPED_TRACE(name);
        std::string original = readData(name);
        ASSERT_FALSE(original.empty());
        // The reference is read by the library alone, with entities decoded and blanks inside
        // texts kept, so that a save which altered either would show up as a different value.
        tinyxml2::XMLDocument reference(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_EQ(reference.Parse(original.data(), original.size()), tinyxml2::XML_SUCCESS);

        // Two comparisons follow from this chain: the first save must hold the same tree as the
        // original file, and the second save must equal the first byte for byte, so saving settles
        // at once.
        std::unique_ptr<XMLTree> first(parsed(original));
        std::string once = printed(*first);
        std::unique_ptr<XMLTree> second(parsed(once));
        std::string twice = printed(*second);

        tinyxml2::XMLDocument reread(true, tinyxml2::PRESERVE_WHITESPACE);
        ASSERT_EQ(reread.Parse(once.data(), once.size()), tinyxml2::XML_SUCCESS);
        expectSameTree(&reference, &reread, name);
        EXPECT_EQ(once, twice);
        // The library reads the end of a DOCTYPE with an internal subset as plain text. Escaping
        // it like other text would turn "]>" into "]&gt;" and spoil the DOCTYPE.
        EXPECT_EQ(once.find("]&gt;"), std::string::npos);
    }
}

TEST(XMLTree, NewDocumentPrintsDeclarationAndEmptyRoot) {
    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("cfg"));
    EXPECT_EQ(printed(tree), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cfg/>\n");
    // nodeCreate moves the cursor onto the new element, so b ends up inside a and the attribute
    // lands on b, without any explicit move.
    ASSERT_TRUE(tree.nodeCreate("a"));
    ASSERT_TRUE(tree.nodeCreate("b"));
    ASSERT_TRUE(tree.setAttributeInt("n", -3));
    EXPECT_EQ(printed(tree),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cfg>\n    <a>\n        <b n=\"-3\"/>\n    </a>\n</cfg>\n");
}

// A streamed text prints exactly as the same text set in the document would, into a buffer
// or a file, at every print, even when the writer needs more room than it announced; a text
// set later replaces it.
TEST(XMLTree, StreamedTextPrintsAsTheSameTextWould) {
    const std::string cells = "1,2,3,\n40,50,60";
    // Leaves the cursor on data, ready for the text. Both trees go through the same steps, so the
    // way the text is supplied is the one difference between them.
    auto build = [](XMLTree& tree) {
        ASSERT_TRUE(tree.createWithRoot("map"));
        ASSERT_TRUE(tree.nodeCreate("layer"));
        ASSERT_TRUE(tree.nodeCreate("data"));
        ASSERT_TRUE(tree.setAttributeString("encoding", "csv"));
    };
    XMLTree plain, streamed;
    build(plain);
    build(streamed);
    ASSERT_TRUE(plain.setText(cells.c_str()));
    // Announces 2 characters but writes 15, asking for room one character at a time; end() tells
    // the output how far the writer got. The writer runs during printing, so `cells`, captured by
    // reference, must outlive the prints.
    ASSERT_TRUE(streamed.setStreamedText(2, [&cells](Kestrova::XMLTextOutput& out) {
        for (char c : cells) {
            char* at = out.room(1);
            *at++ = c;
            out.end(at);
        }
    }));
    // Steps back to layer and adds an element beside data, which shows that the markup following a
    // streamed text comes out right as well.
    ASSERT_TRUE(plain.nodeParent() && streamed.nodeParent());
    ASSERT_TRUE(plain.nodeCreate("after") && streamed.nodeCreate("after"));
    const std::string expected = printed(plain);
    // Without this, two prints that both lost the text would still compare equal.
    EXPECT_NE(expected.find(cells), std::string::npos);
    EXPECT_EQ(printed(streamed), expected);
    EXPECT_EQ(printed(streamed), expected);
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::string file = testing::TempDir() + "streamed_text_" + std::to_string(getpid()) + ".xml";
    ASSERT_EQ(streamed.printToFile(file.c_str()), 0);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), expected);
    std::remove(file.c_str());

    // The cursor stands on after. Going up to layer and down to its first child element brings it
    // back to data.
    ASSERT_TRUE(streamed.nodeParent() && streamed.nodeChild());
    ASSERT_TRUE(streamed.setText("7"));
    EXPECT_NE(printed(streamed).find("<data encoding=\"csv\">7</data>"), std::string::npos);
}

TEST(XMLTree, EmptyOrMissingDocumentPrintsNothing) {
    XMLTree none;
    // Starts from a non-null pointer and a length of 5, so the checks below prove that a failed
    // print resets both outputs instead of leaving them untouched.
    unsigned char* data = reinterpret_cast<unsigned char*>(&none);
    int length = 5;
    EXPECT_EQ(none.printToBuffer(data, length), -2046);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);

    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("r"));
    ASSERT_TRUE(tree.nodeRemove());
    EXPECT_EQ(tree.printToBuffer(data, length), 0);  // the declaration is still there
    Kestrova::CMem::free(data);
}

// The save writes the mark back when the load met one and adds none otherwise. It doesn't add a
// declaration to a document loaded without one either, but it does end the text with a newline.
TEST(XMLTree, ByteOrderMarkIsKeptOnlyWhenLoaded) {
    std::unique_ptr<XMLTree> withBom(parsed("\xEF\xBB\xBF<r/>"));
    EXPECT_EQ(printed(*withBom), "\xEF\xBB\xBF<r/>\n");
    std::unique_ptr<XMLTree> without(parsed("<r/>"));
    EXPECT_EQ(printed(*without), "<r/>\n");
}

TEST(XMLTree, ParseFailureReportsTheLibrarysReason) {
    XMLTree tree;
    const char broken[] = "<a><b></a>";
    // The size leaves out the array's terminating NUL, so the parser sees just the ten characters
    // of markup. After the failure the cursor is null, and a text of length zero fails the same
    // way.
    EXPECT_EQ(tree.parse(broken, sizeof(broken) - 1), Kestrova::kXMLParseFailed);
    EXPECT_NE(std::strstr(tree.errorText(), "Error"), nullptr) << tree.errorText();
    EXPECT_EQ(tree.cursorNode(), nullptr);
    EXPECT_EQ(tree.parse("", 0), Kestrova::kXMLParseFailed);
}

TEST(XMLTree, CursorWalksElementsOnly) {
    std::unique_ptr<XMLTree> tree(sample());
    string name;
    ASSERT_TRUE(tree->nodeGetName(name));
    EXPECT_EQ(name, "root");
    EXPECT_FALSE(tree->nodeParent());  // the root has no element above it
    EXPECT_FALSE(tree->nodeNext());

    ASSERT_TRUE(tree->nodeChild());
    EXPECT_EQ(tree->attribute("id"), std::string("1"));
    ASSERT_TRUE(tree->nodeNext());  // over the comment
    EXPECT_EQ(tree->attribute("id"), std::string("2"));
    // nodeNext passed over the comment to reach b, but nodePrev looks at the directly preceding
    // node and gives up if it is no element. From c it works, since b is its immediate neighbour.
    // The failed move leaves the cursor on b.
    EXPECT_FALSE(tree->nodePrev());  // the comment stands just before b
    EXPECT_EQ(tree->attribute("id"), std::string("2"));
    ASSERT_TRUE(tree->nodeNext());
    ASSERT_TRUE(tree->nodePrev());
    EXPECT_EQ(tree->attribute("id"), std::string("2"));
    EXPECT_FALSE(tree->nodeChild());  // only text inside b
    ASSERT_TRUE(tree->nodeParent());
    ASSERT_TRUE(tree->nodeGetName(name));
    EXPECT_EQ(name, "root");

    ASSERT_TRUE(tree->nodeChild());
    // From a, nodeFirst goes to the root element and not to the first sibling.
    ASSERT_TRUE(tree->nodeFirst());
    ASSERT_TRUE(tree->nodeGetName(name));
    EXPECT_EQ(name, "root");
}

TEST(XMLTree, PointToFollowsNamesFromTheDocument) {
    std::unique_ptr<XMLTree> tree(sample());
    string name;
    // The walk starts at the document whatever the cursor's position, so the first name must be
    // the root's. The number says how many names to follow, and a count of 0 fails even though a
    // name is given.
    const char* toA2[] = {"root", "a", "a2"};
    ASSERT_TRUE(tree->nodePointTo(toA2, 3));
    ASSERT_TRUE(tree->nodeGetName(name));
    EXPECT_EQ(name, "a2");

    const char* missing[] = {"root", "x", "a2"};
    EXPECT_FALSE(tree->nodePointTo(missing, 3));
    const char* onlyFirstGiven[] = {"root"};
    EXPECT_FALSE(tree->nodePointTo(onlyFirstGiven, 0));
    ASSERT_TRUE(tree->nodeGetName(name));
    EXPECT_EQ(name, "a2");  // failed walks leave the cursor where it was

    // A null name as the first entry counts as success and takes the cursor off the document
    // altogether. The calls after it then have to fail cleanly on a null cursor.
    const char* none[] = {nullptr};
    EXPECT_TRUE(tree->nodePointTo(none, 1));
    EXPECT_EQ(tree->cursorNode(), nullptr);
    EXPECT_FALSE(tree->nodeChild());
    EXPECT_FALSE(tree->nodeStore());
    EXPECT_FALSE(tree->nodeRestore());
    EXPECT_FALSE(tree->setText("x"));
    EXPECT_FALSE(tree->nodeCreate("x"));
}

TEST(XMLTree, CreateRemoveAndRestoreKeepTheCursorValid) {
    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("cfg"));
    ASSERT_TRUE(tree.nodeCreate("a"));
    ASSERT_TRUE(tree.nodeCreate("b"));
    ASSERT_TRUE(tree.nodeStore());
    ASSERT_TRUE(tree.nodeParent());
    string name;
    ASSERT_TRUE(tree.nodeGetName(name));
    EXPECT_EQ(name, "a");
    ASSERT_TRUE(tree.nodeRestore());
    ASSERT_TRUE(tree.nodeGetName(name));
    EXPECT_EQ(name, "b");

    // Removing a subtree that holds the remembered position forgets that position.
    ASSERT_TRUE(tree.nodeParent());
    // Removes a together with b, the remembered position, and moves the cursor to the parent cfg.
    // The restore below must fail, since the node it would return to is gone.
    ASSERT_TRUE(tree.nodeRemove());
    ASSERT_TRUE(tree.nodeGetName(name));
    EXPECT_EQ(name, "cfg");
    EXPECT_FALSE(tree.nodeRestore());

    // A remembered position outside the removed subtree survives.
    ASSERT_TRUE(tree.nodeStore());
    ASSERT_TRUE(tree.nodeCreate("gone"));
    ASSERT_TRUE(tree.nodeRemove());
    ASSERT_TRUE(tree.nodeCreate("other"));
    ASSERT_TRUE(tree.nodeRestore());
    ASSERT_TRUE(tree.nodeGetName(name));
    EXPECT_EQ(name, "cfg");

    // Removing the root leaves the cursor on the document, where a new root can grow.
    ASSERT_TRUE(tree.nodeRemove());
    // The cursor is now on the document, which has no name and can't be removed. The remembered
    // position was cfg itself, so it went with the root. The declaration stays, as the final print
    // shows.
    EXPECT_FALSE(tree.nodeGetName(name));
    EXPECT_FALSE(tree.nodeRestore());
    EXPECT_FALSE(tree.nodeRemove());
    ASSERT_TRUE(tree.nodeCreate("fresh"));
    ASSERT_TRUE(tree.nodeRename("renamed"));
    EXPECT_EQ(printed(tree), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<renamed/>\n");
}

TEST(XMLTree, TextAndComments) {
    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("r"));
    string text;
    EXPECT_FALSE(tree.getText(text));
    EXPECT_FALSE(tree.getComment(text));
    EXPECT_FALSE(tree.removeComment());

    ASSERT_TRUE(tree.setText("one & two"));
    // A comment is inserted before the existing children, so "newer" ends up ahead of "older" and
    // both stand ahead of the text. getComment and removeComment work on the front one, which is
    // why two removals succeed and a third fails.
    ASSERT_TRUE(tree.setComment("older"));
    ASSERT_TRUE(tree.setComment("newer"));
    ASSERT_TRUE(tree.getComment(text));
    EXPECT_EQ(text, "newer");
    EXPECT_FALSE(tree.getText(text));  // the first child is a comment now
    EXPECT_EQ(printed(tree),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n    <!--newer-->\n    <!--older-->one &amp; two</r>\n");

    ASSERT_TRUE(tree.removeComment());
    ASSERT_TRUE(tree.removeComment());
    EXPECT_FALSE(tree.removeComment());
    ASSERT_TRUE(tree.getText(text));
    EXPECT_EQ(text, "one & two");
    ASSERT_TRUE(tree.setText("three"));
    ASSERT_TRUE(tree.getText(text));
    EXPECT_EQ(text, "three");
    // Removing the text empties it but leaves a text in place. So getText still succeeds, with an
    // empty string, and the element prints as <r></r> rather than <r/>.
    ASSERT_TRUE(tree.removeText());
    ASSERT_TRUE(tree.getText(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(printed(tree), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r></r>\n");
}

TEST(XMLTree, AttributesConvertOrFallBack) {
    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("r"));
    // Floats are written with at most eight significant digits: 0.1f stays "0.1" instead of
    // showing its binary error, and 123456789.0f, held as 123456792, becomes "1.2345679e+08".
    ASSERT_TRUE(tree.setAttributeFloat("f", 0.1f));
    ASSERT_TRUE(tree.setAttributeFloat("g", 123456789.0f));
    ASSERT_TRUE(tree.setAttributeFloat("h", -3.0517578125e-05f));
    ASSERT_TRUE(tree.setAttributeUint("u", 4294967295u));
    ASSERT_TRUE(tree.setAttributeBool("yes", true));
    ASSERT_TRUE(tree.setAttributeBool("no", false));
    ASSERT_TRUE(tree.setAttributeString("n", "abc"));
    EXPECT_STREQ(tree.attribute("f"), "0.1");
    EXPECT_STREQ(tree.attribute("g"), "1.2345679e+08");
    EXPECT_STREQ(tree.attribute("h"), "-3.0517578e-05");
    EXPECT_STREQ(tree.attribute("u"), "4294967295");
    EXPECT_STREQ(tree.attribute("yes"), "true");
    EXPECT_STREQ(tree.attribute("no"), "false");

    // A value that is no number is treated like a missing attribute: the caller's default comes
    // back.
    EXPECT_EQ(tree.getAttributeInt("n", 7), 7);
    EXPECT_EQ(tree.getAttributeInt("missing", 7), 7);
    EXPECT_EQ(tree.getAttributeUint("u", 1), 4294967295u);
    EXPECT_FLOAT_EQ(tree.getAttributeFloat("f", 9.f), 0.1f);
    EXPECT_FLOAT_EQ(tree.getAttributeFloat("n", 9.f), 9.f);
    ASSERT_TRUE(tree.setAttributeInt("n", 42));  // replaced in place
    EXPECT_EQ(tree.getAttributeInt("n", 7), 42);

    EXPECT_TRUE(tree.hasAttribute("n"));
    EXPECT_TRUE(tree.removeAttribute("n"));
    EXPECT_FALSE(tree.hasAttribute("n"));
    // Removing an attribute that is already gone still counts as success.
    EXPECT_TRUE(tree.removeAttribute("n"));
}

TEST(XMLTree, FindPathSkipsEmptyPiecesAndLeavesTheCursor) {
    std::unique_ptr<XMLTree> tree(sample());
    const tinyxml2::XMLNode* cursor = tree->cursorNode();
    // Splits into root, an empty piece, a, a2 and another empty piece. The node is returned while
    // the cursor stays where it was.
    const tinyxml2::XMLNode* a2 = tree->findPath("root//a/a2/");
    ASSERT_NE(a2, nullptr);
    EXPECT_STREQ(a2->Value(), "a2");
    EXPECT_EQ(tree->findPath("root/x"), nullptr);
    EXPECT_EQ(tree->cursorNode(), cursor);
}

TEST(XMLTree, NamesAndCommentsThatWouldBecomeMarkupAreRefused) {
    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("root"));
    // Written out unescaped, these would end the tag early, start another attribute, or give a
    // name that XML forbids, such as one beginning with a digit or a dash.
    const char* const badNames[] = {"x><injected/><y", "", "1st", "-a", "a b", "a\"b", "a=b", "a/b"};
    for (const char* name : badNames) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tree.nodeCreate(name));
        EXPECT_FALSE(tree.nodeRename(name));
        EXPECT_FALSE(tree.setAttributeString(name, "v"));
    }
    // The explicit length keeps the embedded NUL in the string, so the name has to be judged on
    // its three characters and not just on the "a" before the NUL.
    EXPECT_FALSE(tree.nodeCreate(string("a\0b", 3)));
    // XML forbids "--" inside a comment, and a trailing "-" would run into the closing "-->".
    for (const char* comment : {"a -- b", "ends with -", "-", "--"}) EXPECT_FALSE(tree.setComment(comment)) << comment;

    for (const char* name : {"a", "_b", "ns:c", "d-1.e", "\xc3\xa9t\xc3\xa9"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(tree.nodeCreate(name));
        EXPECT_TRUE(tree.setAttributeString(name, "v"));
        EXPECT_TRUE(tree.nodeRename(name));
        ASSERT_TRUE(tree.nodeParent());
    }
    EXPECT_TRUE(tree.setComment("- a comment - with dashes -> and <markup/> "));

    // Whatever was accepted prints as text that loads into the same tree.
    std::unique_ptr<XMLTree> again(parsed(printed(tree)));
    ASSERT_TRUE(again->nodeFirst());
    expectSameTree(tree.cursorNode()->GetDocument(), again->cursorNode()->GetDocument(), "");
}

TEST(XMLTree, ElementsAreNeverNestedDeeperThanALoadAccepts) {
    XMLTree tree;
    ASSERT_TRUE(tree.createWithRoot("d"));
    // The root counts as level 1, so the loop must stop with exactly kMaxElementDepth nested
    // elements.
    int depth = 1;
    while (tree.nodeCreate("d")) ASSERT_LT(++depth, 1000);
    EXPECT_EQ(depth, Kestrova::kMaxElementDepth);
    ASSERT_TRUE(tree.setText("deepest"));
    ASSERT_TRUE(tree.setComment("and a comment"));
    std::unique_ptr<XMLTree> loaded(parsed(printed(tree)));

    // One level more, with content, is what the loader refuses.
    std::string deeper;
    // The loop bound is inclusive, which gives kMaxElementDepth + 1 open elements with text in the
    // innermost.
    for (int i = 0; i <= Kestrova::kMaxElementDepth; ++i) deeper += "<d>";
    deeper += "text";
    for (int i = 0; i <= Kestrova::kMaxElementDepth; ++i) deeper += "</d>";
    XMLTree refused;
    EXPECT_EQ(refused.parse(deeper.data(), deeper.size()), Kestrova::kXMLParseFailed);
}

// A load takes one level more for an empty element than with content: text and comments put
// on that level would save a document that no load accepts.
TEST(XMLTree, TextAndCommentsAreNeverPutDeeperThanALoadAccepts) {
    std::string deepest;
    for (int i = 0; i < Kestrova::kMaxElementDepth; ++i) deepest += "<d>";
    // The empty element sits on level kMaxElementDepth + 1, which a load still takes. The loop
    // below walks the cursor down to it.
    deepest += "<d/>";
    for (int i = 0; i < Kestrova::kMaxElementDepth; ++i) deepest += "</d>";
    XMLTree tree;
    ASSERT_EQ(tree.parse(deepest.data(), deepest.size()), 0) << tree.errorText();
    while (tree.nodeChild()) {
    }
    EXPECT_FALSE(tree.setText("too deep"));
    // An empty text is refused too: it would still be content, and turn <d/> into <d></d>.
    EXPECT_FALSE(tree.setText(""));
    EXPECT_FALSE(tree.setComment("too deep"));
    std::unique_ptr<XMLTree> unchanged(parsed(printed(tree)));
    ASSERT_TRUE(tree.nodeParent());
    EXPECT_TRUE(tree.setComment("one level up"));
    std::unique_ptr<XMLTree> loaded(parsed(printed(tree)));
}

TEST(XMLTree, TextAtDocumentLevelNeverBecomesMarkup) {
    struct Case {
        const char* label;
        const char* text;
        const char* root;
    };
    // In these cases the library decodes escaped markup outside the root into a text node.
    // Printing that value raw would create a real evil element ahead of the actual root at the
    // next load.
    const Case cases[] = {
        {"escaped markup before the root", "&lt;evil attr=\"1\"&gt;&lt;/evil&gt;<zov_config><a/></zov_config>",
         "zov_config"},
        {"markup after the DOCTYPE's tail", "<!DOCTYPE r [<!ENTITY e \"v\">]>&lt;evil/&gt;\n<r>v</r>", "r"},
        {"a second closing of the subset", "<!DOCTYPE r [<!ENTITY e \"v\">]>]>&lt;evil/&gt;<r/>", "r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<XMLTree> original(parsed(c.text));
        const std::string first = printed(*original);
        EXPECT_EQ(first.find("<evil"), std::string::npos) << first;
        std::unique_ptr<XMLTree> reloaded(parsed(first));
        ASSERT_TRUE(reloaded->nodeFirst());
        string root;
        ASSERT_TRUE(reloaded->nodeGetName(root));
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(printed(*reloaded), first) << "saving twice gives the same text";
    }
    // The DOCTYPE's own tail is kept as it was, so other readers still take the document.
    std::unique_ptr<XMLTree> doctype(parsed("<!DOCTYPE r [<!ENTITY e \"v\">]>\n<r>v</r>"));
    EXPECT_NE(printed(*doctype).find("\"v\">]>"), std::string::npos) << printed(*doctype);
}

// An element copied into another document keeps its attributes, texts, comments and children
// in their order, and neither cursor moves; a copy that would lie deeper than a load accepts,
// that holds a streamed text (printed only with its own document), or of a document into
// itself, is refused with the target as it was.
TEST(XMLTree, CopiesKeepEverythingInOrderAndNeverLieDeeperThanALoadAccepts) {
    // The attributes stand as y before x so that a copy which sorted them would be noticed. The
    // cursor is then put on p, and the copy takes that element with its content: set and t must
    // not appear in the target.
    std::unique_ptr<XMLTree> source(parsed(
        "<set a=\"1\"><p y=\"2\" x=\"1\">text<!--note--><q z=\"&lt;3\"/>tail<r><s/></r></p><t/></set>"));
    ASSERT_TRUE(source->nodeFirst() && source->nodeChild());
    XMLTree target;
    ASSERT_TRUE(target.createWithRoot("out"));
    ASSERT_TRUE(target.nodeCreate("keep") && target.nodeParent());
    ASSERT_TRUE(target.appendCopyOf(*source));
    string name;
    EXPECT_TRUE(target.nodeGetName(name) && name == "out");
    EXPECT_TRUE(source->nodeGetName(name) && name == "p");
    std::unique_ptr<XMLTree> expected(
        parsed("<out><keep/><p y=\"2\" x=\"1\">text<!--note--><q z=\"&lt;3\"/>tail<r><s/></r></p></out>"));
    std::unique_ptr<XMLTree> copied(parsed(printed(target)));
    ASSERT_TRUE(expected->nodeFirst() && copied->nodeFirst());
    // Compares from the root elements down, because the target was created with a declaration that
    // the expected text lacks.
    expectSameTree(expected->cursorNode(), copied->cursorNode(), "");

    // `p` holds three levels: at the deepest place a load accepts them, and one level deeper.
    XMLTree deep;
    ASSERT_TRUE(deep.createWithRoot("d"));
    for (int depth = 1; depth < Kestrova::kMaxElementDepth - 3; ++depth) ASSERT_TRUE(deep.nodeCreate("d"));
    // The loop leaves the cursor at level kMaxElementDepth - 3, and this goes one further. A copy
    // here would put p, r and s at max - 1, max and max + 1, so it is refused although s is empty.
    // From the parent, s lands exactly on the limit.
    ASSERT_TRUE(deep.nodeCreate("d"));
    const std::string before = printed(deep);
    EXPECT_FALSE(deep.appendCopyOf(*source));
    EXPECT_EQ(printed(deep), before);
    ASSERT_TRUE(deep.nodeParent());
    EXPECT_TRUE(deep.appendCopyOf(*source));
    std::unique_ptr<XMLTree> loaded(parsed(printed(deep)));

    XMLTree streamed;
    ASSERT_TRUE(streamed.createWithRoot("map") && streamed.nodeCreate("data"));
    // This writer puts out nothing, yet the copy must still be refused: what counts is that the
    // text is streamed, not how long it is. The cursor moves up to map first, so the streamed text
    // lies inside the subtree to be copied rather than at its top.
    ASSERT_TRUE(streamed.setStreamedText(1, [](Kestrova::XMLTextOutput& out) { out.end(out.room(0)); }));
    ASSERT_TRUE(streamed.nodeParent());
    const std::string withoutCopy = printed(target);
    EXPECT_FALSE(target.appendCopyOf(streamed));
    EXPECT_FALSE(source->appendCopyOf(*source));
    EXPECT_EQ(printed(target), withoutCopy);
}
