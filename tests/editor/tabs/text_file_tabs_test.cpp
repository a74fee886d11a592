// The XML and Files tabs: real files imported, stored raw, compressed or encrypted, exported
// byte for byte; which blocks each lists; text edited and saved with its own line breaks; and
// what the tabs refuse.
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include <algorithm>
#include <filesystem>

#include "python_xml_reading.h"
#include "tab_test_fixture.h"
#include "tabs/ctrl_files.h"
#include "tabs/ctrl_xml.h"

using namespace Kestrova;

namespace {

// A long plain ASCII text with LF breaks that must exist on the machine running the tests. It has
// to end in a line break, because one test cuts the last CR LF off its converted copy.
const char* const GPL = "/usr/share/common-licenses/GPL-3";
// Both tabs are driven as CtrlTextFile; the descriptor supplies what differs, such as the block
// type, the widget IDs and the tab name. Tests that cover both run the same steps and take these
// from the descriptor.
constexpr CtrlTextFile::Descriptor FILES = CtrlFiles::DESCRIPTOR;
constexpr CtrlTextFile::Descriptor XML = CtrlXML::DESCRIPTOR;
// Used in two separate places: useSessionKey puts it in the editor's status, and one test hands it
// to the archive itself.
const char* const SESSION_KEY = "tab-session-key";

// Puts a CR before each LF, so the input must have LF breaks only; an existing CR LF would become
// CR CR LF. "a\nb" grows from 3 bytes to 4.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Binary mode keeps the bytes exactly as given, which the byte-for-byte comparisons need. A
// failing ASSERT here leaves only this helper: the test is marked as failed but its body goes on.
void writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

// The text as UTF-16, little-endian after its byte order mark, as Windows tools write it.
std::string utf16WithMark(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    // Each UTF-16 unit is written low byte first. A character beyond U+FFFF is already two units
    // in the text: U+1F600 is D83D DE00 and becomes the bytes 3D D8 00 DE.
    for (char16_t unit : text) bytes.append({char(unit & 0xFF), char(unit >> 8)});
    return bytes;
}

// Documents in the encodings the kit reads besides UTF-8, and a line of each as UTF-8 text.
struct Encoded {
    const char* name;
    std::string bytes;
    const char* declaration;  // the first line, naming UTF-8
    const char* line;         // a line holding what the encoding wrote in its own bytes
};

// The declaration and the line are what the tab should show after conversion. Only the encoding
// name changes: the first document keeps its single quotes, and its reference &#28450; stays a
// reference instead of becoming a character. In the second, the byte 0x80 becomes the three bytes
// E2 82 AC.
std::vector<Encoded> encodedDocuments() {
    return {
        // As Python's ElementTree writes with encoding='ISO-8859-1'.
        {"latin1.xml", readWholeFile(std::string(KESTROVA_TEST_DATA) + "/xml/as_declared/latin1_declared.xml"),
         "<?xml version='1.0' encoding='UTF-8'?>", "  <note>quote \" and \xC3\xA9\xC3\xA8 &#28450;</note>"},
        {"cp1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r a=\"\x80 \x93q\x94\">\x85 \x8A\xE9\x9F</r>\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
         "<r a=\"\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\">\xE2\x80\xA6 \xC5\xA0\xC3\xA9\xC5\xB8</r>"},
        {"utf16.xml", utf16WithMark(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<r a=\"\u00E9\">\u20AC \U0001F600</r>\r\n"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<r a=\"\xC3\xA9\">\xE2\x82\xAC \xF0\x9F\x98\x80</r>"},
    };
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Fixture holding both text tabs and their panels. Tests reach the tabs in two ways: by calling
// onAction directly, or by real clicks and keys through the driver, where the events themselves
// must lead to the action.
class TextFileTabs : public TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        files = tab<CtrlTextFile>(CtrlFiles::TAB_ID);
        xml = tab<CtrlTextFile>(CtrlXML::TAB_ID);
        // A fatal failure in SetUp keeps the test body from running, so the tests use these four
        // pointers without checking them again.
        ASSERT_NE(files, nullptr);
        ASSERT_NE(xml, nullptr);
        filesPanel = panelNamed("Files");
        xmlPanel = panelNamed("XML");
        ASSERT_NE(filesPanel, nullptr);
        ASSERT_NE(xmlPanel, nullptr);
    }
    // Writes the field directly, without keystrokes. That is enough for saving, which takes the
    // name from the field at that moment.
    void setName(Panel* panel, const std::string& name) {
        panel->getTextEdit(CtrlBase::ID_NAME_FIELD)->setText(name.c_str());
    }
    // Import through the tab's button, the file dialog answered with `path`.
    void importThroughButton(CtrlTextFile* tab, const CtrlTextFile::Descriptor& which, const std::string& path) {
        // The answer must be in place before the action opens the dialog. The 0 expected from
        // onAction does not prove an import: refused ones return 0 too, so tests look at the
        // label, the text or the modified mark.
        dialogAnswer() = path;
        EXPECT_EQ(tab->onAction(which.importId, 0), 0) << path;
    }
    // Fills only the editor's status; the archive's own key is set separately with setKey. The
    // length leaves out the terminator, and it is taken from the whole key, so the key has to fit
    // into status->key uncut.
    void useSessionKey() {
        status->keySet = true;
        status->keyLength = static_cast<int>(std::strlen(SESSION_KEY));
        std::snprintf(status->key, sizeof status->key, "%s", SESSION_KEY);
    }

    // What Python's XML reader reads from these bytes.
    PythonXMLReading pythonReads(const std::string& bytes) {
        // The file name is fixed and rewritten by each call, so a reading has to be finished
        // before the next one starts. It is, because the result is returned as a value.
        const std::string path = directory + "/python-read.xml";
        writeFile(path, bytes);
        // One path goes in, so the wanted reading is the first. Its first element is "read" or
        // "refused", which tests check before they rely on the rest.
        return readWithPython({path}).at(0);
    }
    // What Python's XML reader reads from the stored block as the kit reads and saves it.
    PythonXMLReading kitReadsStored(const std::string& name) {
        // Loading gives a positive ID or a failure code. The EXPECT below does not stop the
        // helper, so the early return is what keeps get() from being called with a failed ID; the
        // empty reading then fails the caller's comparison.
        const int id = kit().xmlMgr().load(status->archiveId, name.c_str());
        EXPECT_GT(id, 0) << name;
        if (id <= 0) return {};
        const std::string path = directory + "/kit-read.xml";
        EXPECT_EQ(kit().xmlMgr().get(id)->saveToFile(path.c_str()), 0);
        // The document is closed only after it was written out, and before Python reads the file.
        kit().xmlMgr().close(id);
        return readWithPython({path}).at(0);
    }

    CtrlTextFile* files = nullptr;
    CtrlTextFile* xml = nullptr;
    Panel* filesPanel = nullptr;
    Panel* xmlPanel = nullptr;
};

TEST_F(TextFileTabs, RealFilesComeBackByteForByteInEveryStorageMode) {
    const std::string gpl = readWholeFile(GPL);
    ASSERT_FALSE(gpl.empty());
    // One text in three forms: LF, CR LF, and CR LF with the last two bytes cut off, so that a
    // file without a final break is covered too.
    std::string crlfNoBreak = withCrLf(gpl);
    crlfNoBreak.resize(crlfNoBreak.size() - 2);
    const std::string sources = directory + "/sources";
    ASSERT_EQ(std::system(("mkdir -p '" + sources + "'").c_str()), 0);
    writeFile(sources + "/gpl-lf.txt", gpl);
    writeFile(sources + "/gpl-crlf.txt", withCrLf(gpl));
    writeFile(sources + "/gpl-crlf-open.txt", crlfNoBreak);
    writeFile(sources + "/noel-utf8.txt", "No\xC3\xABl\nZo\xC3\xAB\n");
    writeFile(sources + "/noel-latin1.txt", "No\xEBl\r\nZo\xEB\r\n");
    struct Source {
        std::string path;
        const char* kind;
    };
    // The label follows from the bytes: only 7-bit text is ASCII, valid multi-byte sequences make
    // it UTF-8, and a lone 0xEB, which is not UTF-8, still counts as text. The picture and the
    // program hold control bytes and are binary.
    const Source table[] = {
        {sources + "/gpl-lf.txt", CtrlTextFile::ASCII_FILE},
        {sources + "/gpl-crlf.txt", CtrlTextFile::ASCII_FILE},
        {sources + "/gpl-crlf-open.txt", CtrlTextFile::ASCII_FILE},
        {sources + "/noel-utf8.txt", CtrlTextFile::UTF8_FILE},
        {sources + "/noel-latin1.txt", CtrlTextFile::TEXT_FILE},
        {std::string(KESTROVA_TEST_DATA) + "/images/grey.png", CtrlTextFile::BINARY_FILE},
        {"/bin/true", CtrlTextFile::BINARY_FILE},
    };
    // Needed before the encrypted rows: without a session key, saving a crypted item stops at a
    // warning box and writes nothing.
    useSessionKey();
    // The check box that chooses the storage, paired with the storage the archive must report for
    // the block afterwards.
    const std::pair<int, eArchiveBlockStore> modes[] = {
        {FILES.rawId, ABS_RAW}, {FILES.compressedId, ABS_ZLIB}, {FILES.cryptedId, ABS_ENCRYPTED}};
    // Counts over both loops, 7 sources by 3 modes, so the 21 items have names of their own. A
    // repeated name would open the question about replacing a block or a file, and nothing here
    // answers one.
    int number = 0;
    for (const Source& source : table) {
        const std::string original = readWholeFile(source.path);
        ASSERT_FALSE(original.empty()) << source.path;
        for (const auto& [box, mode] : modes) {
            SCOPED_TRACE(source.path + " mode " + std::to_string(mode));
            // New clears the name field. Otherwise the import would keep the name of the previous
            // round, and the check that the import named the item would show nothing.
            files->onAction(CtrlBase::ID_NEW, 0);
            importThroughButton(files, FILES, source.path);
            EXPECT_EQ(labelText(filesPanel, FILES.typeLabelId), source.kind);
            EXPECT_TRUE(files->isModified());
            EXPECT_TRUE(enabled(filesPanel, CtrlBase::ID_SAVE)) << "the import named the item";
            const std::string name = "item" + std::to_string(++number);
            setName(filesPanel, name);
            files->onAction(box, 0);
            EXPECT_EQ(files->onAction(CtrlBase::ID_SAVE, 0), 0);
            EXPECT_FALSE(files->isModified());
            EXPECT_EQ(lastNote(), "File: save to KDC|File saved.");

            Archive::Block stored = descriptor(name, "ZOV_FILE");
            // The search both finds the block and fills in its descriptor; the storage mode
            // compared next is the one recorded in the archive.
            ASSERT_GE(archive().blockSearch(stored), 0);
            EXPECT_EQ(stored.store, mode);
            // Compared inside EXPECT_TRUE, so a mismatch does not print whole binary files into
            // the log.
            EXPECT_TRUE(blockBytes(name, "ZOV_FILE") == original);

            EXPECT_EQ(files->onAction(FILES.exportId, 0), 0);
            EXPECT_EQ(lastNote(), "File: export|File saved to \"" + directory + "/" + name + "\".");
            EXPECT_TRUE(readWholeFile(directory + "/" + name) == original) << "exported bytes differ";
        }
    }
    EXPECT_TRUE(status->archiveEncrypted) << "the archive now holds encrypted blocks";
}

TEST_F(TextFileTabs, EachTabListsItsOwnBlocksAndXmlLeavesSceneFilesOut) {
    // The XML list leaves out names ending in .tmx, .tsx or .tx, whatever the case of the letters,
    // as map.TMX shows. Only the end counts: a.tmx.bak stays listed.
    for (const char* name : {"notes.xml", "readme", "a.tmx.bak", "map.TMX", "level.tsx", "set.tx", "#hidden.xml"})
        addBlock(name, "ZOV_XML", "<x/>");
    addBlock("old.xml", "ZOV_XML", "<x/>");
    // Deleted after it was added, so the list must also pass over blocks that are no longer live.
    deleteBlock("old.xml", "ZOV_XML");
    for (const char* name : {"data.bin", "map.tmx", "#companion"}) addBlock(name, "ZOV_FILE", "bytes");
    addBlock("picture", "ZOV_IMAGE", "bytes");

    ASSERT_EQ(xml->refreshList(), 0);
    ASSERT_EQ(files->refreshList(), 0);
    // The names come back sorted, not in the order they were added. Names with "#" are missing
    // from both lists, and the Files tab does list map.tmx, since the scene suffixes matter only
    // to the XML tab.
    EXPECT_EQ(listed(xmlPanel), (std::vector<std::string>{"a.tmx.bak", "notes.xml", "readme"}));
    EXPECT_EQ(listed(filesPanel), (std::vector<std::string>{"data.bin", "map.tmx"}));
}

TEST_F(TextFileTabs, EditedTextIsSavedWithTheLineBreaksItCameWith) {
    struct Case {
        const char* name;
        std::string stored;
        std::string editedLine2;  // empty: no edit, a line appended instead
        std::string saved;
    };
    const Case table[] = {
        {"crlf", "<a>\r\n<b/>\r\n</a>\r\n", "<B/>", "<a>\r\n<B/>\r\n</a>\r\n"},
        {"lf", "<a>\n<b/>\n</a>", "<B/>", "<a>\n<B/>\n</a>"},
        // A single line given more lines is joined with CR LF.
        {"single", "<only/>", "", "<only/>\r\n<!--added-->"},
        // Bytes a rebuild could not restore stay as they were while the text is unchanged.
        {"mixed", "<a>\r\n</a>\n", "</a>\n", "<a>\r\n</a>\n"},
    };
    // The four blocks are stored before the one refresh, because select() finds items by the names
    // in the list.
    for (const Case& c : table) addBlock(c.name, "ZOV_XML", c.stored);
    xml->refreshList();
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        select(xml, xmlPanel, c.name);
        WidgetTextEdit* edit = xmlPanel->getTextEdit(XML.textEditId);
        ASSERT_TRUE(enabled(xmlPanel, XML.textEditId));
        // An empty editedLine2 chooses the append, used by "single". That block has no break to
        // copy, so its two lines are joined with CR LF.
        if (c.editedLine2.empty())
            edit->appendLine("<!--added-->");
        else
            edit->setLine(2, c.editedLine2.c_str());
        // Changing the widget from code sends no event, so the test reports the edit to the tab
        // itself, as the widget would after typing.
        xml->onAction(XML.textEditId, 0);
        EXPECT_TRUE(xml->isModified());
        EXPECT_EQ(xml->onAction(CtrlBase::ID_SAVE, 0), 0);
        EXPECT_TRUE(blockBytes(c.name, "ZOV_XML") == c.saved) << blockBytes(c.name, "ZOV_XML");
    }

    // Selecting the current item again keeps what is being edited.
    WidgetTextEdit* edit = xmlPanel->getTextEdit(XML.textEditId);
    // "mixed" was selected last and is still the current item. The tab is not told about this
    // change, so a reload on the second selection would bring the stored line back.
    edit->setLine(1, "unsaved");
    select(xml, xmlPanel, "mixed");
    EXPECT_EQ(edit->getLine(1), "unsaved");
}

// A document typed into something a game cannot load is still stored as typed (nothing is
// lost), and an error box the user closes says where it breaks and why instead of a plain "saved".
TEST_F(TextFileTabs, ADocumentThatIsNotWellFormedIsStoredAsTypedAndABoxSaysWhereItBreaks) {
    addBlock("level", "ZOV_XML", "<level>\n</level>\n");
    xml->refreshList();
    // The rest of this test works with the mouse and keyboard, so the tab has to be in front and
    // drawn before its widgets can be hit.
    clickTab(XML.tabId);
    runFrames(2);
    clickRow(xmlPanel, 1);
    WidgetTextEdit* edit = xmlPanel->getTextEdit(XML.textEditId);
    ASSERT_EQ(edit->getLine(1), "<level>");
    // Below the text the caret goes to the last line: a new line before it, typed with a lost quote.
    const SDL_FPoint inside = centreOf(xmlPanel, edit);
    click(inside.x, inside.y);
    driver->pressKey(SDLK_HOME);
    driver->pressKey(SDLK_RETURN);
    driver->pressKey(SDLK_UP);
    driver->typeText("  <item name=\"crate/>");
    runFrames(1);
    // The field shows no final break although the block had one: the tab remembers it apart from
    // the text, and the saved bytes below end in it again.
    ASSERT_EQ(editText(xmlPanel, XML.textEditId), "<level>\n  <item name=\"crate/>\n</level>");

    std::string box;
    const SDL_FPoint save = centreOf(xmlPanel, xmlPanel->getWidgetByID(CtrlBase::ID_SAVE));
    // The click only produces the event. It is delivered inside answering(), so that the box opens
    // where the O key is ready to close it; delivered earlier, the box would wait with no one to
    // answer.
    driver->click(save.x, save.y);
    answering(SDLK_O, box, [&] { deliverWidgetEvents(); });
    EXPECT_EQ(blockBytes("level", "ZOV_XML"), "<level>\n  <item name=\"crate/>\n</level>\n");
    EXPECT_EQ(box, "XML: save to KDC|XML saved, but it is not well-formed XML, so a game cannot load it:|line 2: "
                   "an attribute is not written as name=\"value\" (a quote lost?) (XML_ERROR_PARSING_ATTRIBUTE, "
                   "XMLElement name=item).");
    EXPECT_EQ(lastNote(), "") << "the box waits for the user and goes when answered";
    EXPECT_FALSE(xml->isModified());
    // A negative result instead of an ID: the kit refuses the very block that was just saved, as
    // the box said it would.
    EXPECT_EQ(kit().xmlMgr().load(status->archiveId, "level"), -1279);

    // Mended, it is saved with the plain note and loads.
    edit->setLine(2, "  <item name=\"crate\"/>");
    xml->onAction(XML.textEditId, 0);
    clickWidget(xmlPanel, CtrlBase::ID_SAVE);
    EXPECT_EQ(lastNote(), "XML: save to KDC|XML saved.");
    // The ID belongs to this test, which closes the document again after seeing that it loaded.
    const int loaded = kit().xmlMgr().load(status->archiveId, "level");
    EXPECT_GT(loaded, 0);
    kit().xmlMgr().close(loaded);
}

// The unsaved mark follows the text: on from the first key, off again with the key that gives
// back what is stored, whether the field still holds the keyboard or has let it go.
TEST_F(TextFileTabs, TheFirstTypedKeyMarksTheTabUnsavedAndTheKeyThatGivesTheTextBackUnmarksIt) {
    struct Case {
        CtrlTextFile* tab;
        Panel* panel;
        const CtrlTextFile::Descriptor& which;
    };
    // The same steps run on both tabs. Each stores a block called "notes", and the two do not
    // clash because their block types differ.
    for (const Case& c : {Case{files, filesPanel, FILES}, Case{xml, xmlPanel, XML}}) {
        SCOPED_TRACE(c.which.tabName);
        addBlock("notes", c.which.blockType, "one\ntwo\n");
        c.tab->refreshList();
        clickTab(c.which.tabId);
        runFrames(2);
        clickRow(c.panel, 1);
        WidgetTextEdit* edit = c.panel->getTextEdit(c.which.textEditId);
        ASSERT_EQ(edit->getLine(1), "one");
        ASSERT_FALSE(c.tab->isModified());

        const SDL_FPoint inside = centreOf(c.panel, edit);
        click(inside.x, inside.y);
        // The click lands below the two lines and puts the caret at the end of the text, so "two"
        // becomes "twox" and one Backspace restores it.
        driver->typeText("x");
        runFrames(1);
        EXPECT_NE(editText(c.panel, c.which.textEditId), "one\ntwo") << "the key reached the field";
        // No onAction call precedes this: the typed key alone must have reached the tab, while the
        // field still holds the keyboard.
        EXPECT_TRUE(c.tab->isModified());
        EXPECT_EQ(c.panel->getFrame(CtrlBase::ID_SAVE_DIRTY_FRAME)->status(), GS_SHOWN);

        driver->pressKey(SDLK_BACKSPACE);
        runFrames(1);
        EXPECT_EQ(editText(c.panel, c.which.textEditId), "one\ntwo");
        EXPECT_FALSE(c.tab->isModified()) << "the text is what is stored again";
        EXPECT_NE(c.panel->getFrame(CtrlBase::ID_SAVE_DIRTY_FRAME)->status(), GS_SHOWN);

        driver->typeText("yz");
        runFrames(1);
        // The list holds a single row, so a click far below its centre takes the keyboard from the
        // field without choosing another item.
        const SDL_FPoint list = centreOf(c.panel, c.panel->getList(CtrlBase::ID_LIST));
        click(list.x, list.y + 200);  // the field lets the keyboard go: its commit
        runFrames(2);
        EXPECT_TRUE(c.tab->isModified());
        click(inside.x, inside.y);  // the cursor goes back to the text's end, where the keys went in
        // Two keys for the two letters, "z" first and then "y". The mark must go off again
        // although the edit was already committed when the field lost the keyboard.
        driver->pressKey(SDLK_BACKSPACE);
        driver->pressKey(SDLK_BACKSPACE);
        runFrames(1);
        EXPECT_EQ(editText(c.panel, c.which.textEditId), "one\ntwo");
        EXPECT_FALSE(c.tab->isModified());
    }
}

// Two items, "kept" and "other": the second is opened, given the name of the first and saved.
// Declining must leave "kept" as it was, agreeing must replace it, and the item is "kept" from
// then on.
TEST_F(TextFileTabs, SavingOverAnotherStoredItemAsksFirst) {
    struct Case {
        CtrlTextFile* tab;
        Panel* panel;
        const CtrlTextFile::Descriptor& which;
        const char* question;
    };
    const Case cases[] = {
        {files, filesPanel, FILES, "Replace file|The archive already holds a file named \"kept\".|Do you want to replace it?"},
        {xml, xmlPanel, XML,
         "Replace document|The archive already holds a document named \"kept\".|Do you want to replace it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which.tabName);
        addBlock("kept", c.which.blockType, "<kept/>\n");
        addBlock("other", c.which.blockType, "<other/>\n");
        c.tab->refreshList();
        clickTab(c.which.tabId);
        runFrames(2);
        clickRow(c.panel, 2);
        ASSERT_EQ(editText(c.panel, CtrlBase::ID_NAME_FIELD), "other");
        setName(c.panel, "kept");
        const SDL_FPoint save = centreOf(c.panel, c.panel->getWidgetByID(CtrlBase::ID_SAVE));
        // Clicks Save with the key ready for a question and returns the question's text. The
        // string stays empty when no box opens, so comparing with "" is the check that nothing was
        // asked.
        const auto clickSave = [&](SDL_Keycode key) {
            std::string question;
            driver->click(save.x, save.y);
            answering(key, question, [&] {
                deliverWidgetEvents();
                return 0;
            });
            return question;
        };

        EXPECT_EQ(clickSave(SDLK_N), c.question);
        EXPECT_EQ(blockBytes("kept", c.which.blockType), "<kept/>\n");
        // Yes writes the open item's bytes under the name "kept", so the block now holds
        // "<other/>".
        EXPECT_EQ(clickSave(SDLK_Y), c.question);
        EXPECT_EQ(blockBytes("kept", c.which.blockType), "<other/>\n");
        // The open item saved again under its own name replaces nothing else: no question.
        EXPECT_EQ(clickSave(SDLK_N), "");
        // Saving under another name is a copy and not a rename: the block "other" is still there.
        EXPECT_EQ(blockBytes("other", c.which.blockType), "<other/>\n");
    }
}

// A document renamed to a scene file's name leaves the XML list for the Scenes tab's, and is
// still the document the tab holds: saving it again replaces nothing but itself.
TEST_F(TextFileTabs, ADocumentRenamedToASceneFileNameIsSavedAgainWithoutAskingAboutItself) {
    addBlock("notes.xml", "ZOV_XML", "<notes/>\n");
    xml->refreshList();
    clickTab(XML.tabId);
    runFrames(2);
    clickRow(xmlPanel, 1);
    ASSERT_EQ(editText(xmlPanel, CtrlBase::ID_NAME_FIELD), "notes.xml");
    // Typed with real keys, unlike setName, so the tab sees the name change as it would from a
    // user.
    typeInto(xmlPanel, CtrlBase::ID_NAME_FIELD, "level.tmx");
    const SDL_FPoint save = centreOf(xmlPanel, xmlPanel->getWidgetByID(CtrlBase::ID_SAVE));
    // N is the ready answer on purpose: if the tab asked about its own document, the text would no
    // longer be empty and the save would be declined.
    const auto clickSave = [&] {
        std::string question;
        driver->click(save.x, save.y);
        answering(SDLK_N, question, [&] {
            deliverWidgetEvents();
            return 0;
        });
        return question;
    };
    EXPECT_EQ(clickSave(), "") << "nothing is stored under the new name yet";
    EXPECT_EQ(blockBytes("level.tmx", "ZOV_XML"), "<notes/>\n");
    // The name now ends in .tmx, so the document is not in the XML list any more. The tab has to
    // recognise it by what it saved and can't look it up among the listed rows.
    EXPECT_EQ(clickSave(), "") << "the block of that name is the tab's own document";
    EXPECT_EQ(blockBytes("level.tmx", "ZOV_XML"), "<notes/>\n");
    EXPECT_FALSE(xml->isModified());
    EXPECT_EQ(blockBytes("notes.xml", "ZOV_XML"), "<notes/>\n") << "the old name keeps its block";
}

// Names beginning with '#' or '@' are the editor's own; the tabs say so before they ask about
// what is stored under such a name, and store nothing.
TEST_F(TextFileTabs, NamesOfTheEditorsOwnAreRefusedBeforeAnyQuestion) {
    const std::string source = directory + "/notes.txt";
    writeFile(source, "notes\n");
    struct Case {
        CtrlTextFile* tab;
        Panel* panel;
        const CtrlTextFile::Descriptor& which;
        const char* name;
        const char* note;
    };
    const Case cases[] = {
        {files, filesPanel, FILES, "#hidden",
         "File: save to KDC|Names beginning with \"#\" are the editor's own: they mark the hidden companions of "
         "other resources.|Please choose another name."},
        {xml, xmlPanel, XML, "@edzov/notes.xml",
         "XML: save to KDC|Names beginning with \"@\" are the editor's own: they mark the resources built into the "
         "program.|Please choose another name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Something must be stored under the name first; otherwise no question could arise and the
        // order of the two checks would not be tested.
        addBlock(c.name, c.which.blockType, "stored\n");
        // The import gives the tab content to save, so that the refusal is about the name and not
        // about an empty item.
        importThroughButton(c.tab, c.which, source);
        setName(c.panel, c.name);
        std::string question;
        // Y is ready: a question asked too early would be answered with Yes, and the stored block
        // would be replaced, which the last check of the loop would also catch.
        answering(SDLK_Y, question, [&] { return c.tab->onAction(CtrlBase::ID_SAVE, 0); });
        EXPECT_EQ(question, "") << "no question about what is stored under the name";
        EXPECT_EQ(lastNote(), c.note);
        EXPECT_EQ(blockBytes(c.name, c.which.blockType), "stored\n");
    }
}

TEST_F(TextFileTabs, BinaryBlocksAreShownAsSuchAndSavedUnchanged) {
    // One byte is enough to make a block binary: zero, 0x1B or 0x7F. The length 3 is given because
    // the literal alone would end at the zero byte.
    const std::string table[] = {std::string("a\0b", 3), "esc\x1b", "del\x7f"};
    int number = 0;
    for (const std::string& bytes : table) {
        const std::string name = "bin" + std::to_string(++number);
        addBlock(name, "ZOV_FILE", bytes);
        files->refreshList();
        select(files, filesPanel, name);
        EXPECT_EQ(labelText(filesPanel, FILES.typeLabelId), CtrlTextFile::BINARY_FILE);
        EXPECT_FALSE(enabled(filesPanel, FILES.textEditId));
        EXPECT_EQ(editText(filesPanel, FILES.textEditId), "");
        // The scroll slider is brought up to date while rendering, so its status is read only
        // after a render. A binary block has no text to scroll; the text block at the end brings
        // the slider back.
        files->render(0);
        EXPECT_NE(filesPanel->getSlider(CtrlTextFile::ID_TEXT_SCROLL)->status(), GS_SHOWN);
        files->onAction(FILES.rawId, 0);
        // The edit is empty and disabled at this point, so the save has to write the bytes the tab
        // loaded and not what the field shows.
        EXPECT_EQ(files->onAction(CtrlBase::ID_SAVE, 0), 0);
        EXPECT_TRUE(blockBytes(name, "ZOV_FILE") == bytes);
    }
    addBlock("text", "ZOV_FILE", "a\nb\n");
    files->refreshList();
    select(files, filesPanel, "text");
    files->render(0);
    EXPECT_EQ(filesPanel->getSlider(CtrlTextFile::ID_TEXT_SCROLL)->status(), GS_SHOWN);
}

TEST_F(TextFileTabs, ABlockThatCannotBeLoadedLeavesNothingToSave) {
    addBlock("plain.xml", "ZOV_XML", "<plain/>\n");
    useSessionKey();
    // The archive needs the key only to write the encrypted block. It is cleared right after, so
    // the later load must fail even though the editor's status still holds the key.
    ASSERT_EQ(archive().setKey(reinterpret_cast<const uint8_t*>(SESSION_KEY), std::strlen(SESSION_KEY)), 0);
    addBlock("secret.xml", "ZOV_XML", "<secret/>\n", ABS_ENCRYPTED);
    ASSERT_EQ(archive().clearKey(), 0);
    xml->refreshList();

    // A readable item is opened first, so that the failed load has text, sizes and enabled buttons
    // to clear away.
    select(xml, xmlPanel, "plain.xml");
    EXPECT_EQ(editText(xmlPanel, XML.textEditId), "<plain/>");
    select(xml, xmlPanel, "secret.xml");
    EXPECT_EQ(labelText(xmlPanel, XML.typeLabelId), CtrlTextFile::NO_FILE);
    EXPECT_EQ(labelText(xmlPanel, XML.sizeLabelId), "Size: 0 B");
    EXPECT_EQ(labelText(xmlPanel, XML.blockSizeLabelId), "KDC Blocksize: 0 B");
    EXPECT_EQ(editText(xmlPanel, XML.textEditId), "");
    EXPECT_EQ(xml->itemLineEnding(), -1);
    EXPECT_FALSE(enabled(xmlPanel, CtrlBase::ID_SAVE));
    EXPECT_FALSE(enabled(xmlPanel, XML.exportId));
    // The controls are worked out afresh here. Save must stay disabled, since there is no item
    // behind it.
    xml->updateControls();
    EXPECT_FALSE(enabled(xmlPanel, CtrlBase::ID_SAVE)) << "the base's controls do not bring Save back";
    // Called directly, past the disabled button: the save itself refuses an empty item as well.
    EXPECT_EQ(xml->saveItem(), -1);
    EXPECT_EQ(lastNote(), "XML: save to KDC|Empty resources cannot be saved to KDC archives.");

    // With the key in the archive, selecting it again loads it.
    ASSERT_EQ(archive().setKey(reinterpret_cast<const uint8_t*>(SESSION_KEY), std::strlen(SESSION_KEY)), 0);
    // Selecting the current item again normally changes nothing, but the failed load left no
    // current item, so this selection really loads the block.
    select(xml, xmlPanel, "secret.xml");
    EXPECT_EQ(editText(xmlPanel, XML.textEditId), "<secret/>");
    EXPECT_EQ(labelText(xmlPanel, XML.typeLabelId), CtrlTextFile::ASCII_FILE);
}

TEST_F(TextFileTabs, AnUnsavedImportHasNoStoredSizeYetAndKeepsATypedName) {
    // 1536 bytes are one and a half times 1024, shown as "1.50 KB".
    addBlock("stored.xml", "ZOV_XML", std::string(1536, 'x'));
    xml->refreshList();
    select(xml, xmlPanel, "stored.xml");
    EXPECT_EQ(labelText(xmlPanel, XML.sizeLabelId), "Size: 1.50 KB");
    EXPECT_NE(labelText(xmlPanel, XML.blockSizeLabelId), "KDC Blocksize: 0 B");

    const std::string source = directory + "/fresh.xml";
    writeFile(source, "<fresh/>");
    importThroughButton(xml, XML, source);
    // The item now comes from a file and has no block of its own, so the size in the archive is 0
    // although "stored.xml" is still in the name field and in the archive.
    EXPECT_EQ(labelText(xmlPanel, XML.blockSizeLabelId), "KDC Blocksize: 0 B");
    EXPECT_EQ(editText(xmlPanel, CtrlBase::ID_NAME_FIELD), "stored.xml") << "the typed name stays";
    std::string question;
    // The import broke the tie to the block that was open before. Saving under its name therefore
    // counts as replacing another document, and it asks.
    EXPECT_EQ(answering(SDLK_Y, question, [&] { return xml->onAction(CtrlBase::ID_SAVE, 0); }), 0);
    EXPECT_EQ(question, "Replace document|The archive already holds a document named \"stored.xml\".|Do you want to replace it?");
    EXPECT_EQ(blockBytes("stored.xml", "ZOV_XML"), "<fresh/>");

    // After New the name field is empty, and only then does the import fill in the file's own
    // name.
    xml->onAction(CtrlBase::ID_NEW, 0);
    importThroughButton(xml, XML, source);
    EXPECT_EQ(editText(xmlPanel, CtrlBase::ID_NAME_FIELD), "fresh.xml") << "an empty name takes the file's";
}

// Goes through the refusals one after the other on the Files tab. Calls that open a box run inside
// answering(), with O to close it; the others leave a note, read with lastNote(). Each failure
// gives -1.
TEST_F(TextFileTabs, ImportsAndSavesThatCannotBeDoneSayWhy) {
    const std::string empty = directory + "/empty.txt";
    writeFile(empty, "");
    std::string text;
    dialogAnswer() = empty;
    EXPECT_EQ(answering(SDLK_O, text, [&] { return files->importFile(); }), -1);
    EXPECT_EQ(text, "File import|Empty resources cannot be imported because KDC archives require non-empty blocks.");
    dialogAnswer() = directory + "/missing.txt";
    EXPECT_EQ(answering(SDLK_O, text, [&] { return files->importFile(); }), -1);
    EXPECT_EQ(text, "File import|File could not be imported.");
    // An empty answer stands for a cancelled dialog. No box is expected, so nothing is prepared to
    // close one.
    dialogAnswer() = "";
    EXPECT_EQ(files->importFile(), -1) << "a cancelled dialog";

    const std::string source = directory + "/note.txt";
    writeFile(source, "note");
    importThroughButton(files, FILES, source);
    // The import filled in the file's name; clearing it brings out the name checks of both the
    // save and the export.
    setName(filesPanel, "");
    EXPECT_EQ(files->saveItem(), -1);
    EXPECT_EQ(lastNote(), "File: save to KDC|File name cannot be empty.");
    EXPECT_EQ(files->exportFile(archivePath.c_str()), -1);
    EXPECT_EQ(lastNote(), "File export|Could not export the File.|A File name is required.");

    // Crypted without a session key: the key warning, nothing written.
    setName(filesPanel, "note.txt");
    files->onAction(FILES.cryptedId, 0);
    EXPECT_EQ(files->storeMode(), ABS_ENCRYPTED);
    EXPECT_EQ(answering(SDLK_O, text, [&] { return files->saveItem(); }), -1);
    EXPECT_EQ(text, "File|Encrypted blocks require a KDC password.|Use the menu Encryption and password button to set it "
                    "before saving this block.");
    // blockBytes returns an empty string when no such block exists, which is how the test sees
    // that nothing was written.
    EXPECT_EQ(blockBytes("note.txt", "ZOV_FILE"), "");

    // An emptied text cannot be saved.
    files->onAction(FILES.rawId, 0);
    // Raw storage was chosen again before this, so the save is not stopped by the missing key and
    // reaches the check for an empty text.
    filesPanel->getTextEdit(FILES.textEditId)->setText("");
    files->onAction(FILES.textEditId, 0);
    EXPECT_EQ(files->saveItem(), -1);
    EXPECT_EQ(lastNote(), "File: save to KDC|Empty resources cannot be saved to KDC archives.");
    EXPECT_EQ(blockBytes("note.txt", "ZOV_FILE"), "");
}

TEST_F(TextFileTabs, ExportStaysInTheArchiveDirectoryAndAsksBeforeOverwriting) {
    // The export keeps only what follows the last slash. Taken as a path, the name would lead from
    // the archive's directory through "maps" and two steps up, and so out of it.
    addBlock("maps/../../escape.txt", "ZOV_FILE", "inner\n");
    addBlock("kept.txt", "ZOV_FILE", "new\n");
    files->refreshList();
    select(files, filesPanel, "maps/../../escape.txt");
    // The argument is the archive's path; the file is written into the directory that holds the
    // archive.
    EXPECT_EQ(files->exportFile(archivePath.c_str()), 0);
    EXPECT_EQ(readWholeFile(directory + "/escape.txt"), "inner\n");

    select(files, filesPanel, "kept.txt");
    writeFile(directory + "/kept.txt", "old\n");
    std::string question;
    // Declining counts as a failed export, with -1 and the old file untouched. The same call
    // answered with Y returns 0 and replaces it.
    EXPECT_EQ(answering(SDLK_N, question, [&] { return files->exportFile(archivePath.c_str()); }), -1);
    EXPECT_EQ(question, "Export file|The file \"kept.txt\" already exists.|Do you want to overwrite it?");
    EXPECT_EQ(readWholeFile(directory + "/kept.txt"), "old\n");
    EXPECT_EQ(answering(SDLK_Y, question, [&] { return files->exportFile(archivePath.c_str()); }), 0);
    EXPECT_EQ(readWholeFile(directory + "/kept.txt"), "new\n");

    // An edited text is exported as edited, the block left alone.
    filesPanel->getTextEdit(FILES.textEditId)->setLine(1, "edited");
    // Reports the change made from code. The export takes its text from the tab, so no save is
    // needed first and the block keeps its old content.
    files->onAction(FILES.textEditId, 0);
    EXPECT_EQ(answering(SDLK_Y, question, [&] { return files->exportFile(archivePath.c_str()); }), 0);
    EXPECT_EQ(readWholeFile(directory + "/kept.txt"), "edited\n");
    EXPECT_EQ(blockBytes("kept.txt", "ZOV_FILE"), "new\n");
}

TEST_F(TextFileTabs, DeletingAsksFirstAndLeavesNoItem) {
    addBlock("gone.xml", "ZOV_XML", "<gone/>");
    xml->refreshList();
    select(xml, xmlPanel, "gone.xml");
    std::string question;
    // onAction tells the two answers apart: 0 when the user declines, 4 once the block is deleted.
    // The second also sets status->listsChanged.
    EXPECT_EQ(answering(SDLK_N, question, [&] { return xml->onAction(CtrlBase::ID_DELETE, 0); }), 0);
    EXPECT_EQ(question, "Delete File|Are you sure you want to delete \"gone.xml\" XML?");
    EXPECT_EQ(blockBytes("gone.xml", "ZOV_XML"), "<gone/>");

    EXPECT_EQ(answering(SDLK_Y, question, [&] { return xml->onAction(CtrlBase::ID_DELETE, 0); }), 4);
    EXPECT_EQ(blockBytes("gone.xml", "ZOV_XML"), "");
    EXPECT_TRUE(listed(xmlPanel).empty());
    EXPECT_EQ(labelText(xmlPanel, XML.typeLabelId), CtrlTextFile::NO_FILE);
    EXPECT_TRUE(status->listsChanged);
}


// A document written in another encoding the kit reads is imported as its UTF-8 text: shown so,
// stored and exported so with its declaration naming UTF-8, and read from the block by the kit
// and by Python's reader as Python reads the original file.
TEST_F(TextFileTabs, AnImportInAnotherEncodingIsShownStoredAndExportedInUTF8) {
    // The originals go into a folder of their own. The exports carry the same names and are
    // written beside the archive, so they meet no existing file and no question comes up.
    const std::string sources = directory + "/sources";
    ASSERT_EQ(std::system(("mkdir -p '" + sources + "'").c_str()), 0);
    clickTab(XML.tabId);
    runFrames(2);
    for (const Encoded& document : encodedDocuments()) {
        SCOPED_TRACE(document.name);
        const std::string source = sources + "/" + document.name;
        writeFile(source, document.bytes);
        // Taken from the original bytes before the tab sees them; each later reading is compared
        // with this one.
        const PythonXMLReading original = pythonReads(document.bytes);
        ASSERT_EQ(original.at(0), "read");

        // Clears the name left by the previous document, so that the import takes the name of the
        // new file, which is checked below.
        clickWidget(xmlPanel, CtrlBase::ID_NEW);
        dialogAnswer() = source;
        clickWidget(xmlPanel, XML.importId);
        const std::string shown = editText(xmlPanel, XML.textEditId);
        EXPECT_EQ(labelText(xmlPanel, XML.typeLabelId), CtrlTextFile::UTF8_FILE);
        EXPECT_EQ(xmlPanel->getTextEdit(XML.textEditId)->getLine(1), document.declaration) << shown;
        EXPECT_TRUE(contains(shown, document.line)) << shown;
        EXPECT_EQ(editText(xmlPanel, CtrlBase::ID_NAME_FIELD), document.name);

        clickWidget(xmlPanel, CtrlBase::ID_SAVE);
        EXPECT_EQ(lastNote(), "XML: save to KDC|XML saved.");
        const std::string stored = blockBytes(document.name, "ZOV_XML");
        EXPECT_TRUE(contains(stored, document.declaration)) << stored;
        EXPECT_TRUE(contains(stored, document.line)) << stored;
        // The stored bytes differ from the file's, in their encoding and in the declaration, so
        // what Python reads from both is compared and not the bytes. The kit's own reading, saved
        // again, must agree too.
        EXPECT_EQ(pythonReads(stored), original);
        EXPECT_EQ(kitReadsStored(document.name), original);

        clickWidget(xmlPanel, XML.exportId);
        EXPECT_TRUE(readWholeFile(directory + "/" + document.name) == stored) << "the export is the stored UTF-8 text";
    }
}

// A block stored in another encoding is shown as its UTF-8 text, saved unchanged with its own
// bytes, exported as UTF-8, and stored as UTF-8 once its text is edited.
TEST_F(TextFileTabs, ABlockInAnotherEncodingKeepsItsBytesUntilItsTextChanges) {
    clickTab(XML.tabId);
    runFrames(2);
    // The blocks are put in with their original bytes, without passing through the tab's import,
    // which would have turned them into UTF-8.
    for (const Encoded& document : encodedDocuments()) addBlock(document.name, "ZOV_XML", document.bytes);
    xml->refreshList();
    for (const Encoded& document : encodedDocuments()) {
        SCOPED_TRACE(document.name);
        const PythonXMLReading original = pythonReads(document.bytes);
        select(xml, xmlPanel, document.name);
        WidgetTextEdit* edit = xmlPanel->getTextEdit(XML.textEditId);
        // The label describes the stored bytes while the field shows the converted text, so one
        // item is labelled as text and yet shows a declaration that names UTF-8.
        EXPECT_EQ(labelText(xmlPanel, XML.typeLabelId), CtrlTextFile::TEXT_FILE) << "its bytes are not UTF-8";
        EXPECT_EQ(edit->getLine(1), document.declaration);
        EXPECT_TRUE(contains(editText(xmlPanel, XML.textEditId), document.line));
        EXPECT_FALSE(xml->isModified());

        clickWidget(xmlPanel, CtrlBase::ID_SAVE);
        EXPECT_EQ(lastNote(), "XML: save to KDC|XML saved.");
        // Saving without an edit must not write the converted text back: the block is compared
        // with the original bytes, old encoding included.
        EXPECT_TRUE(blockBytes(document.name, "ZOV_XML") == document.bytes) << "an unchanged block keeps its bytes";

        const std::string exported = directory + "/" + document.name;
        // A file of that name would make the export ask before overwriting, and no answer is
        // prepared here.
        std::remove(exported.c_str());
        clickWidget(xmlPanel, XML.exportId);
        const std::string written = readWholeFile(exported);
        EXPECT_TRUE(contains(written, document.declaration)) << written;
        EXPECT_TRUE(contains(written, document.line)) << written;
        EXPECT_EQ(pythonReads(written), original);

        // A comment added after the last line.
        edit->appendLine("<!--edited-->");
        // The edit is reported by hand because appendLine sends no event. From here on the text
        // differs from the stored one, so the next save writes the UTF-8 text.
        xml->onAction(XML.textEditId, 0);
        EXPECT_TRUE(xml->isModified());
        clickWidget(xmlPanel, CtrlBase::ID_SAVE);
        EXPECT_EQ(lastNote(), "XML: save to KDC|XML saved.");
        const std::string stored = blockBytes(document.name, "ZOV_XML");
        EXPECT_TRUE(contains(stored, document.declaration)) << stored;
        EXPECT_TRUE(contains(stored, "<!--edited-->")) << stored;
        EXPECT_TRUE(contains(stored, document.line)) << stored;
        // Still equal to the first reading although a comment was added, so the reading does not
        // take in comments after the last element.
        EXPECT_EQ(pythonReads(stored), original);
        EXPECT_EQ(kitReadsStored(document.name), original);
    }
}

// A document in an encoding the kit does not read, or whose bytes are not in the encoding it is
// read in (UTF-8 when it declares none), is not imported: a box says why, and the tab keeps
// what it showed, with nothing to store.
TEST_F(TextFileTabs, AnImportInAnEncodingTheKitDoesNotReadIsRefusedInABoxThatSaysWhy) {
    addBlock("kept.xml", "ZOV_XML", "<kept/>\n");
    xml->refreshList();
    clickTab(XML.tabId);
    runFrames(2);
    clickRow(xmlPanel, 1);
    ASSERT_EQ(editText(xmlPanel, XML.textEditId), "<kept/>");
    // Taken once before the loop: no row may add or change an entry, so the same snapshot serves
    // for them all.
    const std::vector<std::string> indexBefore = indexEntries();
    // Strings are split after an escape where a hex digit follows, as in "\xE9" "e", because the
    // escape would take in the "e" too. The UTF-32 row needs its length, 20 bytes, for its zero
    // bytes: a 4-byte mark and four characters of 4 bytes. In the row with 0xE6 0xBC, the sequence
    // lacks its third byte.
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
        // Only rows with true are also checked against Python's reader. The others are left at
        // false and say nothing about what Python does with them.
        bool notWellFormed = false;  // Python's reader refuses it too
    } table[] = {
        {"sjis.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r>\x82\xA0</r>\n",
         "line 1: the document declares the encoding 'Shift_JIS', which the kit does not read"},
        {"utf32.xml", std::string("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20),
         "line 1: the document is written in UTF-32, which the kit does not read"},
        {"latin1-bom.xml", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r>\xE9</r>\n",
         "line 1: the document begins with the byte order mark of UTF-8 but declares the encoding 'ISO-8859-1'"},
        // A document that declares no encoding is UTF-8, as are its bytes, or it is not read.
        {"nodecl_latin1.xml", "<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me br\xFBl\xE9" "e</item>\n</menu>\n",
         "line 2: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the byte "
         "0xE9, which is not UTF-8)", true},
        {"decl_noenc_latin1.xml", "<?xml version=\"1.0\"?>\n<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me</item>\n</menu>\n",
         "line 3: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding", true},
        {"decl_utf8_latin1bytes.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<menu>\n  <item label=\"Caf\xE9\">Cr\xE8me</item>\n</menu>\n",
         "line 3: the document is not UTF-8 but declares the encoding 'UTF-8': save it as UTF-8 or declare the encoding "
         "it is written in (the byte 0xE9, which is not UTF-8)", true},
        {"nodecl_cp1252_euro.xml", "<prices>\n  <p cost=\"5 \x80\">\x93quoted\x94</p>\n</prices>\n",
         "line 2: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the byte "
         "0x80", true},
        {"notepad_ansi.xml",
         "<?xml version=\"1.0\"?>\r\n<dialog>\r\n  <line who=\"Ren\xE9" "e\">\x93" "Bonjour\x94 \x96 \xE7" "a va?</line>\r\n"
         "</dialog>\r\n",
         "line 3: the document is not UTF-8 and declares no encoding", true},
        {"utf8_cut_seq.xml", "<r>\n<a>\xE6\xBC</a>\n</r>\n", "line 2: the document is not UTF-8 and declares no encoding: "
         "save it as UTF-8 or declare its encoding (the byte 0xE6, which is not UTF-8)", true},
        {"utf8_overlong.xml", "<r>\n<a>\xC0\xAFx</a>\n</r>\n", "line 2: the document is not UTF-8 and declares no "
         "encoding: save it as UTF-8 or declare its encoding (the byte 0xC0, which is not UTF-8)", true},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        const std::string source = directory + "/" + c.name;
        writeFile(source, c.bytes);
        dialogAnswer() = source;
        std::string box;
        EXPECT_EQ(answering(SDLK_O, box, [&] { return xml->onAction(XML.importId, 0); }), 0);
        // The box breaks its message into lines, joined here by "|". With spaces in their place
        // the expected sentence is found wherever the line breaks fell.
        std::replace(box.begin(), box.end(), '|', ' ');
        EXPECT_TRUE(contains(box, "XML import")) << box;
        EXPECT_TRUE(contains(box, "was not imported: " + std::string(c.said))) << box;
        EXPECT_EQ(editText(xmlPanel, XML.textEditId), "<kept/>");
        EXPECT_FALSE(xml->isModified());
        EXPECT_TRUE(indexEntries() == indexBefore) << "nothing was stored";
        // For these rows the refusal is not peculiar to the kit: Python rejects the same bytes.
        if (c.notWellFormed) {
            EXPECT_EQ(pythonReads(c.bytes), PythonXMLReading{"refused"});
        }
    }
}

}  // namespace

// A map, tile set or template the XML tab stores is loaded first as a game will load it from the
// archive, where what it names by a relative path is looked for: one that would not load is
// refused in a box that names it and says the kit's reason, whether it would be new, replace
// the map stored earlier or take the name of another document. The archive keeps every byte,
// and nothing is set aside for the Undelete tab.
TEST_F(TextFileTabs, AMapTileSetOrTemplateAGameCouldNotLoadIsNotStored) {
    // The picture goes into the archive under the plain name "terrain.png", which is what the
    // loadable tile sets name. The loaded image is only needed for that and is closed again.
    const int sheet = kit().imageMgr().loadFromFile((std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png").c_str(), "");
    ASSERT_GT(sheet, 0);
    ASSERT_EQ(kit().imageMgr().get(sheet)->save(status->archiveId, "terrain.png"), 0);
    kit().imageMgr().close(sheet);
    // Builds a tile set around the given picture name. The numbers fit together: a picture of 16
    // by 16 with tiles of 8 by 8 has 2 columns and 4 tiles.
    const auto tileSet = [](const std::string& picture) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"terrain\" tilewidth=\"8\" "
               "tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n <image source=\"" +
               picture + "\" width=\"16\" height=\"16\"/>\n</tileset>\n";
    };
    // A map of two cells. Its tile set starts at 1, so the cells "1,2" are that set's first two
    // tiles; only the source of the tile set varies between the rows.
    const auto map = [](const std::string& tileSetSource) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
               "renderorder=\"right-down\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n <tileset "
               "firstgid=\"1\" source=\"" +
               tileSetSource +
               "\"/>\n <layer id=\"1\" name=\"ground\" width=\"2\" height=\"1\">\n  <data encoding=\"csv\">1,2</data>\n "
               "</layer>\n</map>\n";
    };
    const auto crate = [](const std::string& tileSetSource) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <tileset firstgid=\"1\" source=\"" +
               tileSetSource + "\"/>\n <object name=\"crate\" gid=\"1\" width=\"8\" height=\"8\"/>\n</template>\n";
    };
    // Stored directly and not through the tab. The map names the tile set and the tile set names
    // the picture, so the ASSERT on level1.tmx shows that the whole chain resolves before any
    // refusal is tested.
    addBlock("terrain.tsx", "ZOV_XML", tileSet("terrain.png"));
    addBlock("level1.tmx", "ZOV_XML", map("terrain.tsx"));
    addBlock("notes.xml", "ZOV_XML", "<notes/>\n");
    // Opens the scene by the archive's path, as a game does, and not through the archive the
    // editor has open. The scene is closed at once; only whether it loaded matters.
    const auto gameLoads = [&](const std::string& name) {
        const int scene = kit().sceneMgr().load(archivePath.c_str(), name.c_str(), nullptr);
        if (scene > 0) kit().sceneMgr().close(scene);
        return scene > 0;
    };
    ASSERT_TRUE(gameLoads("level1.tmx"));
    const std::string sources = directory + "/maps";
    ASSERT_EQ(std::system(("mkdir -p '" + sources + "'").c_str()), 0);
    const char* const missingSet = "Could not load external TSX file '../tilesets/terrain.tsx'";

    struct Case {
        const char* what;
        const char* file;  // imported from the maps folder (an empty name field takes its name)
        const char* name;  // typed into the name field when it does not hold it
        std::string text;
        // Also tells the loop how many boxes to expect, together with the refusal: the question
        // comes first, the refusal after it.
        bool asks;              // the name holds a document: the question answered Yes
        std::string refusal;    // the box's start; empty when it is stored
        const char* reason;     // what the box says the kit refused
    };
    const std::string refused = "XML: save to KDC|\"";
    // The order matters. "level2.tmx", "cliffs.tsx" and "crate.tx" are first refused and later
    // stored as new without a question, which could not happen if the refusal had left a block
    // behind. The "notes.xml" row shows that the content decides, not the name: a map under that
    // name is checked as well.
    const Case cases[] = {
        {"a map whose tile set is not in the archive, over the map stored earlier", "level1.tmx", "level1.tmx",
         map("../tilesets/terrain.tsx"), true, refused + "level1.tmx\" was not stored: a game could not load the map",
         missingSet},
        {"the same map as a new one", "level1.tmx", "level2.tmx", map("../tilesets/terrain.tsx"), false,
         refused + "level2.tmx\" was not stored: a game could not load the map", missingSet},
        {"the same map under the name of another document", "level1.tmx", "notes.xml", map("../tilesets/terrain.tsx"),
         true, refused + "notes.xml\" was not stored: a game could not load the map", missingSet},
        {"a tile set whose picture is not in the archive", "cliffs.tsx", "cliffs.tsx", tileSet("../tilesets/terrain.png"),
         false, refused + "cliffs.tsx\" was not stored: a game could not load the tile set", "terrain.png"},
        {"a template whose tile set is not in the archive", "crate.tx", "crate.tx", crate("../tilesets/terrain.tsx"), false,
         refused + "crate.tx\" was not stored: a game could not load the template", missingSet},
        {"a map whose tile set is in the archive, as a new one", "level1.tmx", "level2.tmx", map("terrain.tsx"), false,
         "", ""},
        {"a tile set whose picture is in the archive", "cliffs.tsx", "cliffs.tsx", tileSet("terrain.png"), false, "",
         ""},
        {"a template whose tile set is in the archive", "crate.tx", "crate.tx", crate("terrain.tsx"), false, "", ""},
        {"that map over the map stored earlier", "level1.tmx", "level1.tmx", map("terrain.tsx") + "<!-- mended -->\n", true,
         "", ""},
    };
    clickTab(CtrlXML::TAB_ID);
    runFrames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sources + "/" + c.file;
        writeFile(path, c.text);
        importThroughButton(xml, CtrlXML::DESCRIPTOR, path);
        const std::string name = c.name;
        // An import fills only an empty name field, so from the second row on the field holds an
        // earlier name and the wanted one is typed.
        if (editText(xmlPanel, CtrlBase::ID_NAME_FIELD) != name) typeInto(xmlPanel, CtrlBase::ID_NAME_FIELD, name);
        ASSERT_EQ(editText(xmlPanel, CtrlBase::ID_NAME_FIELD), name);
        // Taken after the import and right before the save, so the comparisons below show what the
        // refused save did and nothing else.
        const std::string archiveBytes = readWholeFile(archivePath);
        const std::vector<std::string> entries = indexEntries();
        const std::string before = blockBytes(name, "ZOV_XML");

        // One key for each box, in the order the boxes appear: Y for the question about replacing,
        // then O for the refusal. A row that is new and can be stored needs none.
        std::vector<SDL_Keycode> answers;
        if (c.asks) answers.push_back(SDLK_Y);
        if (!c.refusal.empty()) answers.push_back(SDLK_O);
        std::vector<std::string> said;
        const SDL_FPoint save = centreOf(xmlPanel, xmlPanel->getWidgetByID(CtrlBase::ID_SAVE));
        driver->click(save.x, save.y);
        answering(answers, said, [&] {
            deliverWidgetEvents();
            return 0;
        });
        // A missing box or one too many shows up here. The texts are checked separately below.
        EXPECT_EQ(said.size(), answers.size()) << (said.empty() ? std::string() : said.back());
        if (c.asks && !said.empty()) {
            EXPECT_EQ(said.front().rfind("Replace ", 0), 0u) << said.front();
        }
        if (c.refusal.empty()) {
            EXPECT_EQ(lastNote(), "XML: save to KDC|XML saved.");
            EXPECT_EQ(blockBytes(name, "ZOV_XML"), c.text);
            // Only maps are loaded as scenes here; for the tile set and the template the stored
            // bytes and the note are the check.
            if (contains(name, ".tmx")) {
                EXPECT_TRUE(gameLoads(name));
            }
            continue;
        }
        // With the wrong number of boxes the last text might be the question, so an empty string
        // is used and the checks below fail plainly.
        const std::string box = said.size() == answers.size() ? said.back() : std::string();
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // box begins with the refusal.
        EXPECT_EQ(box.rfind(c.refusal, 0), 0u) << box;
        EXPECT_TRUE(contains(box, c.reason)) << box;
        EXPECT_TRUE(contains(box, "|Nothing was written.")) << box;
        EXPECT_NE(lastNote(), "XML: save to KDC|XML saved.");
        EXPECT_EQ(readWholeFile(archivePath), archiveBytes) << "the archive keeps every byte";
        EXPECT_EQ(indexEntries(), entries) << "nothing set aside for the Undelete tab";
        EXPECT_EQ(blockBytes(name, "ZOV_XML"), before);
        // After each refusal the map stored earlier must still load, also in the row that tried to
        // replace it.
        EXPECT_TRUE(gameLoads("level1.tmx"));
        // A refused save must leave no file whose name begins with ".tabs.kdc" beside the archive.
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            EXPECT_EQ(entry.path().filename().string().rfind(".tabs.kdc", 0), std::string::npos) << entry.path();
    }
}
