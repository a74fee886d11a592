// The archive open flow and the encryption, tools and blocks panels of a running editor,
// with every box and prompt answered by events pushed while it waits.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../modal_script.h"
#include "archive/writer_lock.h"
#include "../shell/editor_fixture.h"
#include "running_clock.h"
#include "shell/ctrl_base.h"
#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/legacy_archive_support.h"
#include "shell/resource_manager.h"

using namespace Kestrova;

namespace {

// Tests editor commands that block until their box or panel is answered. A test makes archives
// under temporary paths, queues reads, clicks and keys on a ModalScript, and then makes the
// blocking call, during which the script plays; the queue must therefore be filled first. A quit
// at the end of a queue is a guard: it would cancel an unexpected question, and a script that is
// not finished afterwards shows that none came. Results are read from the editor's status, the
// panel in front and the log.
constexpr int SET_KEY = 100, SECURE_CANCEL = 101, KEY_FIELD = 112, INDEX_LOCK = 114, PROMPT = 118;
constexpr int TOOLS_CLOSE = 1, SHOW_BLOCKS = 4, DEFRAG = 8, MAX_BLOCKS = 113;
constexpr int MESSAGE_LINE = 12;  // the first text line of a message box
const char* const KEY = "Kq9-secret";

class ArchiveDialogs : public EditorTest {
protected:
    // The fixture's own tear-down runs first, and the archive files are removed after it.
    void TearDown() override {
        EditorTest::TearDown();
        for (const std::string& path : made) std::remove(path.c_str());
    }

    // A script that answers the editor's boxes, drawing the editor meanwhile.
    std::unique_ptr<ModalScript> answering() {
        return std::make_unique<ModalScript>(driver->screen(), [this](int ticked) { return app->render(ticked); });
    }

    static ArchiveMgr& archives() { return Main::instance().archiveMgr(); }

    // An archive file with the named ZOV_IMAGE blocks; with a key its index is encrypted.
    std::string makeArchive(const std::string& path, const std::vector<std::string>& names, const char* key = nullptr) {
        // Removes a leftover file so that create() starts from nothing. The path is noted before
        // creating, so even a half-made file is removed at the end.
        std::remove(path.c_str());
        made.push_back(path);
        const int id = archives().create(path.c_str());
        EXPECT_GT(id, 0) << path;
        Archive* archive = archives().get(id);
        // The expectation above has already failed the test; returning the path keeps the rest
        // from using a null archive.
        if (!archive) return path;
        if (key) {
            // The key is set before the blocks are added, while the index is encrypted after them,
            // once it lists the blocks.
            EXPECT_EQ(archive->setKey(reinterpret_cast<const uint8_t*>(key), std::strlen(key)), 0);
        }
        for (const std::string& name : names) {
            uint8_t bytes[64] = {1, 2, 3};
            Archive::Block block;
            // Stored raw even when a key is given, so such an archive has an encrypted index over
            // plain blocks.
            block.store = ABS_RAW;
            block.data = bytes;
            block.size = sizeof bytes;
            std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
            std::snprintf(block.type, sizeof block.type, "ZOV_IMAGE");
            EXPECT_GE(archive->blockAdd(block), 0) << name;
        }
        if (key) {
            EXPECT_EQ(archive->encrypt(), 0);
        }
        // Closed again so that the editor is the one to open it in the test.
        archives().close(id);
        return path;
    }

    Archive* openArchive() { return archives().get(status->archiveId); }
    static Panel* panelOf(ResourceManager* resources, int code) {
        return Main::instance().guiMgr().getPanel(resources->getResource(code));
    }
    // A missing panel or label gives an empty text, so a wrong box shows up as a failed comparison
    // and not as a crash.
    static std::string labelText(Panel* panel, int id) {
        WidgetLabel* label = panel ? panel->getLabel(id) : nullptr;
        string text;
        if (label) label->getText(text);
        return text.c_str();
    }
    // Reads the first text line of the box in front, then presses its key.
    void answerBox(ModalScript& script, std::string& text, SDL_Keycode key) {
        // The text is read in a step before the key, because the key closes the box. It is
        // captured by reference and must outlive the script.
        script.then([&text] { text = labelText(frontPanel(), MESSAGE_LINE); }).key(key);
    }
    void typeKey(ModalScript& script, const char* key) {
        // The position is a function, worked out when the step runs, since the panel need not be
        // showing when the step is queued.
        script.click([] { return centreOfWidget(KEY_FIELD); }).type(key);
    }

    std::vector<std::string> made;
};

// Covers both outcomes of opening a path without the extension: the file with .kdc added is found
// and opened, or a box names it as missing.
TEST_F(ArchiveDialogs, APlainArchiveOpensWithoutAQuestionUnderTheNameWithKdcAdded) {
    RunningClock running;
    const std::string base = uniqueTempPath("a.xml");
    makeArchive(base + ".kdc", {"one", "two"});
    {
        auto owner = answering();
        ModalScript& script = *owner;
        script.quit();  // would cancel any question
        // The path is given without .kdc although the file has it, which makes the editor add the
        // extension.
        ASSERT_EQ(app->openArchive(base.c_str()), 0);
        EXPECT_FALSE(script.finished()) << "nothing asked";
    }
    EXPECT_EQ(std::string(status->filePath.c_str()), base + ".kdc");
    EXPECT_TRUE(status->archiveOpen);
    EXPECT_FALSE(status->archiveEncrypted);
    EXPECT_FALSE(status->keySet);
    ASSERT_NE(openArchive(), nullptr);
    EXPECT_EQ(app->getControllers().front()->getListCount(), 2) << "the first tab lists the archive";

    auto owner = answering();
        ModalScript& script = *owner;
    std::string said;
    answerBox(script, said, SDLK_O);
    EXPECT_EQ(app->openArchive((base + "-missing").c_str()), -1);
    EXPECT_EQ(said, "The KDC file does not exist:");
}

// Plays a system dialog that could not start: SDL reports an error with a null file list, while a
// cancel is a list whose first entry is null. The error text must be set before the callback,
// which can then read it.
void failingDialog(SDL_FileDialogType, SDL_DialogFileCallback callback, void* userdata, SDL_PropertiesID) {
    SDL_SetError("zenity is not installed");
    callback(userdata, nullptr, -1);
}

// Puts the failing dialog behind three commands and expects the same box and the result -1 from
// each.
TEST_F(ArchiveDialogs, ADialogThatCannotOpenIsAnErrorBoxNotACancel) {
    RunningClock running;
    Kestrova::setFileDialogShow(&failingDialog);
    const struct {
        const char* what;
        std::function<int()> command;
    } commands[] = {
        {"New", [this] { return app->createArchive(); }},
        {"Open", [this] { return app->openArchiveDialog(); }},
        {"Import", [this] { return app->importBIXDialog(); }},
    };
    for (const auto& command : commands) {
        auto owner = answering();
        std::string said;
        answerBox(*owner, said, SDLK_O);
        EXPECT_EQ(command.command(), -1) << command.what;
        EXPECT_EQ(said, "The file dialog could not be opened:") << command.what;
    }
    // The reason given by SDL has to reach the log as well as the user being told in a box.
    EXPECT_NE(logText().find("the file dialog could not be opened: zenity is not installed"), std::string::npos);
}

// An archive the editor may not write is refused with the reason below the sentence, in the box
// and in the log: another program's writer holds it (its writer lock is held), or it lies on a
// file system mounted read-only (which refuses root too, unlike a file's mode).
class RefusedArchive : public ArchiveDialogs {
protected:
    void TearDown() override {
        // Unmounts before the folder is removed, since a mounted or read-only folder could not be
        // deleted. The lazy option detaches it even when something still uses it.
        if (mounted) std::system(("umount -l '" + mountPoint + "'").c_str());
        if (!mountPoint.empty()) std::filesystem::remove_all(mountPoint);
        ArchiveDialogs::TearDown();
    }
    // The box's two lines for opening `path`, and the editor's line about it in the log.
    void open(const std::string& path, std::string& first, std::string& second, std::string& logged) {
        auto owner = answering();
        ModalScript& script = *owner;
        // Both lines are read in one step while the box is still up; the O key then closes it.
        script.then([&] {
            first = labelText(frontPanel(), MESSAGE_LINE);
            second = labelText(frontPanel(), MESSAGE_LINE + 1);
        }).key(SDLK_O);
        EXPECT_EQ(app->openArchive(path.c_str()), -1);
        EXPECT_FALSE(status->archiveOpen);
        const std::string log = logText();
        const size_t at = log.find("[EditorZov] Error: '" + path + "' could not be loaded");
        // Cuts out the one log line, from the start of the message to the line's end. Without such
        // a line logged stays empty, and the caller's search in it fails.
        if (at != std::string::npos) logged = log.substr(at, log.find('\n', at) - at);
    }

    std::string mountPoint;
    bool mounted = false;
};

// The lock is taken through WriterLock in this process and plays the part of another program's
// writer. Releasing it and opening the same path again shows that the refusal came from the lock
// and left nothing behind.
TEST_F(RefusedArchive, HeldByAnotherWriter) {
    RunningClock running;
    const std::string path = makeArchive(uniqueTempPath("held") + ".kdc", {"one"});
    WriterLock otherWriter;
    ASSERT_EQ(otherWriter.acquire(path.c_str()), 0);
    std::string first, second, logged;
    open(path, first, second, logged);
    EXPECT_EQ(first, "Could not load the KDC file.");
    EXPECT_EQ(second, "Another program holds it open for editing.");
    EXPECT_NE(logged.find("Another program holds it open for editing."), std::string::npos) << logged;

    // Once the other writer lets it go, the same file opens.
    otherWriter.release();
    auto owner = answering();
    // A quit that would cancel a box, should one appear; the result 0 expected next shows that the
    // open went through.
    owner->quit();
    EXPECT_EQ(app->openArchive(path.c_str()), 0);
}

// Mounts a small file system of its own, writes the archive there while it is writable, and then
// makes the mount read-only.
TEST_F(RefusedArchive, OnAReadOnlyFileSystem) {
    RunningClock running;
    mountPoint = uniqueTempPath("readonly");
    std::filesystem::create_directories(mountPoint);
    // Mounting usually needs root, so a failure here skips the test instead of failing it.
    if (std::system(("mount -t tmpfs -o size=4m tmpfs '" + mountPoint + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "mounting a file system needs a privilege this run lacks";
    // Set only after the mount succeeded, because TearDown unmounts on the strength of it.
    mounted = true;
    const std::string path = mountPoint + "/data.kdc";
    makeArchive(path, {"one"});
    // The archive disappears with its mount and could not be removed from a read-only one, so it
    // is taken off the list of files to delete.
    made.clear();
    ASSERT_EQ(std::system(("mount -o remount,ro '" + mountPoint + "'").c_str()), 0);
    std::string first, second, logged;
    open(path, first, second, logged);
    EXPECT_EQ(first, "Could not load the KDC file.");
    EXPECT_EQ(second, "The file or its folder is read-only.");
    EXPECT_NE(logged.find("The file or its folder is read-only."), std::string::npos) << logged;
}

// A file the kit will not open as an archive is refused with what is wrong with it.
TEST_F(RefusedArchive, AFileThatIsNoArchiveOrIsDamagedSaysWhy) {
    RunningClock running;
    // Writes the given bytes to a new path and notes it for removal. The table below calls this
    // while it is being filled, so the files exist before the first one is opened.
    const auto written = [this](const std::string& name, const std::string& bytes) {
        const std::string path = uniqueTempPath(name.c_str()) + ".kdc";
        made.push_back(path);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return path;
    };
    // Makes a sound archive, reads it back, lets the caller change some bytes and writes the
    // result to a second file. What differs from a readable archive is then exactly that change.
    const auto archiveWith = [&](const std::string& name, const std::function<void(std::string&)>& change) {
        std::string bytes;
        const std::string path = makeArchive(uniqueTempPath(name.c_str()) + ".kdc", {"one", "two"});
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // The character is kept as an int so that a byte of 0xFF is not mistaken for the end of
        // the file.
        for (int c; (c = std::fgetc(file)) != EOF;) bytes += static_cast<char>(c);
        std::fclose(file);
        change(bytes);
        return written(name, bytes);
    };
    std::string jpeg = "\xFF\xD8\xFF\xE0";
    // Filled up to 4096 bytes so that this row differs from the three-byte file in the next one:
    // here the content is wrong, not just the length.
    jpeg.resize(4096, 'j');
    const struct {
        std::string path;
        const char* reason;
    } files[] = {
        {written("photo", jpeg), "It is not a KDC file, or its header is damaged."},
        {written("short", "KDC"), "It is not a KDC file, or its header is damaged."},
        {archiveWith("newer", [](std::string& bytes) { bytes[8] = 9; }),  // the major version
         "It was written in a KDC version this EditorZov does not read."},
        {archiveWith("damaged",
                     [](std::string& bytes) {
                         uint64_t indexOffset = 0;
                         // The header holds the position of the index as a 64-bit number at byte
                         // 28. It is copied out because that position is not a multiple of 8, so
                         // reading it through a pointer could be misaligned.
                         std::memcpy(&indexOffset, bytes.data() + 28, sizeof indexOffset);
                         // XOR with a value other than 0 changes the byte whatever it was, so the
                         // damage does not depend on what the file contained.
                         bytes[indexOffset + 1] ^= 0x5A;  // the first entry's name
                     }),
         nullptr},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.path);
        std::string first, second, logged;
        open(file.path, first, second, logged);
        EXPECT_EQ(first, "Could not load the KDC file.");
        // The damaged index has no fixed sentence here; for it the test asks only that a reason is
        // given and that the log repeats it.
        if (file.reason) {
            EXPECT_EQ(second, file.reason);
        }
        EXPECT_FALSE(second.empty()) << "every refusal says why";
        EXPECT_NE(logged.find(second), std::string::npos) << logged;
    }
}

// Opens a file ending in .KDC, then a folder whose name ends in .kdc, which must be refused by its
// own message and not as a damaged archive.
TEST_F(ArchiveDialogs, TheExtensionMatchesInAnyCaseAndADirectoryIsNamedAsOne) {
    RunningClock running;
    const std::string upper = uniqueTempPath("Archive") + ".KDC";
    makeArchive(upper, {"one"});
    {
        auto owner = answering();
        std::string said;
        // No box is expected. If one came, this would close it and its text would appear in the
        // failure message.
        answerBox(*owner, said, SDLK_O);
        ASSERT_EQ(app->openArchive(upper.c_str()), 0) << said;
    }
    EXPECT_EQ(std::string(status->filePath.c_str()), upper) << "no second extension added";

    const std::string directory = uniqueTempPath("folder") + ".kdc";
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    auto owner = answering();
    std::string said;
    answerBox(*owner, said, SDLK_O);
    EXPECT_EQ(app->openArchive(directory.c_str()), -1);
    EXPECT_EQ(said, "The KDC file is a directory:");
    std::filesystem::remove(directory);
}

// Follows one key from the masked field into the status, and then checks that neither the field
// nor the log still holds it.
TEST_F(ArchiveDialogs, AnEncryptedIndexAsksOnceForTheKeyInAMaskedFieldThatKeepsNothing) {
    RunningClock running;
    const std::string path = makeArchive(uniqueTempPath("locked") + ".kdc", {"one"}, KEY);
    Panel* secure = panelOf(resources, ResourceManager::kSecurePanel);
    std::string prompt;
    bool masked = false;
    {
        auto owner = answering();
        ModalScript& script = *owner;
        // Taken while the prompt is on screen, because the call below returns only after it has
        // been answered.
        script.then([&] {
            prompt = labelText(secure, PROMPT);
            masked = secure->getTextEdit(KEY_FIELD)->isMasked();
        });
        typeKey(script, KEY);
        // After the wait a second prompt would meet the quit and use it up, so an unfinished
        // script means a single question.
        script.click([] { return centreOfWidget(SET_KEY); }).wait(30).quit();
        ASSERT_EQ(app->openArchive(path.c_str()), 0);
        EXPECT_FALSE(script.finished()) << "asked once";
    }
    EXPECT_EQ(prompt, "KDCv2 encrypted index detected. Enter the KDC key:");
    EXPECT_TRUE(masked);
    EXPECT_TRUE(status->archiveEncrypted);
    ASSERT_TRUE(status->keySet);
    // Built from the stored length, so the comparison covers exactly the bytes that count as the
    // key.
    EXPECT_EQ(std::string(status->key, static_cast<size_t>(status->keyLength)), KEY);
    string left;
    secure->getTextEdit(KEY_FIELD)->getText(left);
    EXPECT_TRUE(left.empty()) << "the field is emptied once the key is read";
    // Called before the log is searched, so that anything the widget writes about itself is
    // covered by the search too.
    secure->getTextEdit(KEY_FIELD)->info(0);
    EXPECT_EQ(logText().find(KEY), std::string::npos);
}

// Every modal panel of the editor whose job is one field gives it the keyboard as it shows: the
// user types and presses Return without a click. A prompt at open left empty or cancelled says
// why nothing opened. (The editor's other modal panels with fields, the tools panel, the
// add-widget, tooltip, colour and import dialogs, hold several and leave the choice to a click.)
TEST_F(ArchiveDialogs, APromptsFieldTakesTheKeyboardAsItShows) {
    struct Row {
        const char* what;
        bool encrypted;        // the archive's index is encrypted under KEY
        const char* typed;     // typed into the field before the key; null for nothing
        SDL_Keycode answer;    // Return or Escape, pressed while the field holds the keyboard
        bool encryptionPanel;  // the encryption panel's key field, on the open archive; else the prompt at open
        const char* said;      // the box that follows, or null
    };
    // The first two rows end with an open archive and a key set, the last two with a box and
    // nothing open. The cancelled row types the right key first, so a key left in the field must
    // not count after Escape.
    const Row rows[] = {
        {"the key prompt at open", true, KEY, SDLK_RETURN, false, nullptr},
        {"the encryption panel's key field", false, "pw123", SDLK_RETURN, true, nullptr},
        {"the key prompt at open left empty", true, nullptr, SDLK_RETURN, false,
         "The KDC file was not opened: it is encrypted and no key was entered."},
        {"the key prompt at open cancelled", true, KEY, SDLK_ESCAPE, false,
         "The KDC file was not opened: it is encrypted and no key was entered."},
    };
    RunningClock running;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path =
            makeArchive(uniqueTempPath("prompted") + ".kdc", {"one"}, row.encrypted ? KEY : nullptr);
        if (row.encryptionPanel) {
            // The encryption panel works on an open archive. This one has no key, so it opens
            // without a script to answer anything.
            ASSERT_EQ(app->openArchive(path.c_str()), 0);
        }
        std::string said;
        int result = 0;
        {
            auto owner = answering();
            ModalScript& script = *owner;
            // Waits for the panel to come up and does not click into the field: the typed text
            // arrives only if the field took the keyboard by itself.
            script.wait(2);
            if (row.typed) script.type(row.typed);
            script.key(row.answer).wait(10);
            // The encryption panel shows again once the key is set; Escape leaves it.
            if (row.encryptionPanel) script.key(SDLK_ESCAPE).wait(10);
            if (row.said) answerBox(script, said, SDLK_O);
            script.wait(20).quit();
            // The result is kept and compared outside the block, because what is expected differs
            // from row to row.
            result = row.encryptionPanel ? app->showEncryptionPanel() : app->openArchive(path.c_str());
            EXPECT_FALSE(script.finished()) << "asked more than the row answers";
        }
        if (row.said) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(said, row.said);
            EXPECT_FALSE(status->archiveOpen);
            // Nothing was opened in these rows, so there is no key to compare and no archive to
            // close.
            continue;
        }
        EXPECT_EQ(result, 0);
        ASSERT_NE(openArchive(), nullptr) << "the archive did not open";
        EXPECT_EQ(std::string(status->filePath.c_str()), path);
        ASSERT_TRUE(status->keySet);
        // The rows that type nothing have left the loop above, so typed is not null here.
        EXPECT_EQ(std::string(status->key, static_cast<size_t>(status->keyLength)), row.typed);
        {
            auto owner = answering();
            // Answers the question asked on closing. An archive left open would make the next
            // row's open ask about it first.
            owner->key(SDLK_Y);
            ASSERT_EQ(app->closeArchive(), 0);
        }
    }
}

// A key that does not open the archive, its index's or only its blocks', is asked for again
// with the reason; giving up says it in the box.
TEST_F(ArchiveDialogs, AWrongKeyIsAskedForAgainAndGivingUpSaysWhy) {
    RunningClock running;
    const std::string lockedIndex = makeArchive(uniqueTempPath("index") + ".kdc", {"one"}, KEY);
    const std::string lockedBlocks = uniqueTempPath("blocks") + ".kdc";
    {
        made.push_back(lockedBlocks);
        // The second archive keeps a readable index: a key is set and one block is stored
        // encrypted, but encrypt() is not called. A wrong key can therefore not be noticed from
        // the index and has to be tried on a block.
        const int id = archives().create(lockedBlocks.c_str());
        ASSERT_GT(id, 0);
        Archive* archive = archives().get(id);
        ASSERT_EQ(archive->setKey(reinterpret_cast<const uint8_t*>(KEY), std::strlen(KEY)), 0);
        uint8_t bytes[64] = {7, 8, 9};
        Archive::Block block;
        block.store = ABS_ENCRYPTED;
        block.data = bytes;
        block.size = sizeof bytes;
        std::snprintf(block.name, sizeof block.name, "secret");
        std::snprintf(block.type, sizeof block.type, "ZOV_IMAGE");
        ASSERT_GE(archive->blockAdd(block), 0);
        archives().close(id);
    }
    // Both archives go through the same two rounds: a wrong key followed by the right one, and a
    // wrong key followed by Cancel.
    for (const std::string& path : {lockedIndex, lockedBlocks}) {
        SCOPED_TRACE(path);
        std::string retryPrompt;
        {
            auto owner = answering();
            ModalScript& script = *owner;
            typeKey(script, "not-the-key");
            script.click([] { return centreOfWidget(SET_KEY); });
            // Read between the two attempts, when the prompt has come back with its new wording.
            script.then([&] { retryPrompt = labelText(frontPanel(), PROMPT); });
            typeKey(script, KEY);
            script.click([] { return centreOfWidget(SET_KEY); }).wait(30).quit();
            ASSERT_EQ(app->openArchive(path.c_str()), 0);
            EXPECT_FALSE(script.finished()) << "nothing asked after the right key";
        }
        EXPECT_EQ(retryPrompt, "The key entered does not open this KDC file. Enter the KDC key:");
        // The status must hold the key that worked, not the one tried first.
        EXPECT_EQ(std::string(status->key, static_cast<size_t>(status->keyLength)), KEY);
        {
            auto owner = answering();
            owner->key(SDLK_Y);
            ASSERT_EQ(app->closeArchive(), 0);
        }

        std::string first, second;
        {
            auto owner = answering();
            ModalScript& script = *owner;
            typeKey(script, "not-the-key");
            script.click([] { return centreOfWidget(SET_KEY); });
            // Cancelling after a wrong key must give the wrong key as the reason. Cancelling
            // before any key was tried has a different message.
            script.click([] { return centreOfWidget(SECURE_CANCEL); });
            script.then([&] {
                first = labelText(frontPanel(), MESSAGE_LINE);
                second = labelText(frontPanel(), MESSAGE_LINE + 1);
            }).key(SDLK_O);
            EXPECT_EQ(app->openArchive(path.c_str()), -1);
        }
        EXPECT_EQ(first, "Could not load the KDC file.");
        EXPECT_EQ(second, "The key entered does not open it.");
        EXPECT_FALSE(status->archiveOpen);
        // The failed attempts may have opened the file to try the key, so the manager is checked
        // for an archive left behind.
        EXPECT_EQ(archives().getCount(), 0) << "nothing left open";
    }
}

// The keyboard answers the prompt while the key field holds it: Return is OK, Escape Cancel.
TEST_F(ArchiveDialogs, ReturnAndEscapeAnswerTheKeyPromptFromItsField) {
    RunningClock running;
    for (const SDL_Keycode answer : {SDLK_RETURN, SDLK_ESCAPE}) {
        SCOPED_TRACE(answer == SDLK_RETURN ? "Return" : "Escape");
        char key[33] = {};
        int length = -1;
        int result = 0;
        {
            auto owner = answering();
            ModalScript& script = *owner;
            // Text is typed in both rounds, so Escape is tested on a field that is not empty.
            typeKey(script, "pw123");
            script.key(answer).wait(30).quit();
            result = app->askKey("Enter the key:", key, &length);
            EXPECT_FALSE(script.finished()) << "answered by the key";
        }
        driver->runFrames(2);  // the quit left for the application
        if (answer == SDLK_RETURN) {
            // askKey() answers 1 for OK and 2 for Cancel; the key buffer is compared only after
            // OK.
            EXPECT_EQ(result, 1);
            EXPECT_STREQ(key, "pw123");
        } else {
            EXPECT_EQ(result, 2);
        }
    }
}

// Asks for a second archive twice while the first is open: No must leave the first as it was, Yes
// must replace it. The count of open archives is 1 after both, so neither answer may leave the
// other file open.
TEST_F(ArchiveDialogs, OpeningAnotherArchiveKeepsTheOldOneUnlessTheUserClosesIt) {
    RunningClock running;
    const std::string first = makeArchive(uniqueTempPath("first") + ".kdc", {"one"});
    const std::string second = makeArchive(uniqueTempPath("second") + ".kdc", {"one", "two"});
    ASSERT_EQ(app->openArchive(first.c_str()), 0);
    // Kept so that the test can tell the same open archive from the same file opened again.
    const int firstId = status->archiveId;
    std::string title;
    {
        auto owner = answering();
        ModalScript& script = *owner;
        // Label 10 holds the title of the box; the text lines that other tests read start at 12.
        script.then([&] { title = labelText(frontPanel(), 10); }).key(SDLK_N);
        EXPECT_EQ(app->openArchive(second.c_str()), -1);
    }
    EXPECT_EQ(title, "Close current KDC file");
    EXPECT_EQ(status->archiveId, firstId);
    EXPECT_EQ(std::string(status->filePath.c_str()), first);
    EXPECT_EQ(archives().getCount(), 1) << "the new archive was closed again";
    {
        auto owner = answering();
        ModalScript& script = *owner;
        script.key(SDLK_Y);
        EXPECT_EQ(app->openArchive(second.c_str()), 0);
    }
    EXPECT_EQ(std::string(status->filePath.c_str()), second);
    EXPECT_EQ(archives().getCount(), 1) << "the old archive was closed";
}

// Goes from an open plain archive to an encrypted one, checks the menu's lock buttons and the
// short note, tries to change the key, and finally opens the file as a game would.
TEST_F(ArchiveDialogs, EncryptingTheIndexSwapsTheLocksAndTheKeyCannotChangeAfterwards) {
    const std::string path = makeArchive(uniqueTempPath("plain") + ".kdc", {"one"});
    int noteId = 0;
    std::string refusal;
    {
        // Limited to this block because the note's lifetime is measured afterwards by running a
        // counted number of frames.
        RunningClock running;
        ASSERT_EQ(app->openArchive(path.c_str()), 0);
        auto owner = answering();
        ModalScript& script = *owner;
        typeKey(script, "pw123");
        // Clicked without pressing the set key button first, so encrypting the index has to take
        // the key from the field by itself.
        script.click([] { return centreOfWidget(INDEX_LOCK); });
        ASSERT_EQ(app->showEncryptionPanel(), 0);
        // The note is the panel in front once the encryption panel has closed. Its id is kept, not
        // a pointer, because the note is expected to disappear.
        noteId = Main::instance().guiMgr().getPanelFocus();
    }
    ASSERT_NE(openArchive(), nullptr);
    EXPECT_TRUE(openArchive()->isEncrypted());
    EXPECT_TRUE(status->archiveEncrypted);
    EXPECT_EQ(std::string(status->key, static_cast<size_t>(status->keyLength)), "pw123");
    Panel* menu = panelOf(resources, ResourceManager::kMenuPanel);
    EXPECT_EQ(menu->getButton(EditorApp::ID_UNLOCK_KDC)->status(), GS_SHOWN);
    EXPECT_EQ(menu->getButton(EditorApp::ID_LOCK_KDC)->status() == GS_SHOWN, false);
    Panel* note = Main::instance().guiMgr().getPanel(noteId);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(labelText(note, MESSAGE_LINE), "KDC index encrypted.");
    // One and a half seconds of frames, with the note still there; the same again makes three
    // seconds, with the note gone. The two checks enclose its two seconds without depending on the
    // exact frame.
    driver->runFrames(GuiDriver::FRAME_RATE * 3 / 2);
    EXPECT_NE(Main::instance().guiMgr().getPanel(noteId), nullptr);
    driver->runFrames(GuiDriver::FRAME_RATE * 3 / 2);
    EXPECT_EQ(Main::instance().guiMgr().getPanel(noteId), nullptr) << "gone after 2 seconds";

    RunningClock running;
    auto owner = answering();
        ModalScript& script = *owner;
    // Ctrl+A selects the key already shown, so the typing replaces it and the refusal concerns a
    // really different key.
    script.click([] { return centreOfWidget(KEY_FIELD); }).key(SDLK_A, SDL_KMOD_LCTRL).type("another");
    script.click([] { return centreOfWidget(SET_KEY); });
    answerBox(script, refusal, SDLK_O);
    // The panel comes back after the refusal and needs its own Cancel, or the call below would not
    // return.
    script.click([] { return centreOfWidget(SECURE_CANCEL); });
    EXPECT_EQ(app->showEncryptionPanel(), 0);
    EXPECT_EQ(refusal, "This KDC already contains encrypted data. The key cannot be changed while it is open.");
    EXPECT_EQ(std::string(status->key, static_cast<size_t>(status->keyLength)), "pw123");

    // A game opens the archive with the bytes of the password typed, and without them is told why
    // (a game of its own: this process reads what the editor holds open with the key).
    const auto bytesOf = [](const char* text) { return reinterpret_cast<const uint8_t*>(text); };
    // Differs from the right key in its last character only and has the same length, so a check of
    // the length or of the first bytes would not be enough.
    EXPECT_EQ(archives().load(path.c_str(), AOM_READONLY, bytesOf("pw124"), 5), EC_WRONG_KEY);
    ASSERT_EQ(archives().close(status->archiveId), 0);
    // The archive was closed behind the editor's back, so its record of an open file is cleared as
    // well.
    status->reset();
    // No key and a wrong key are different errors, which lets a game say which of the two
    // happened.
    EXPECT_EQ(archives().load(path.c_str(), AOM_READONLY), EC_KEY_NEEDED);
    const int game = archives().load(path.c_str(), AOM_READONLY, bytesOf("pw123"), 5);
    EXPECT_GT(game, 0);
    if (game > 0) archives().close(game);
}

// The panel shows the key set earlier as stars: a user who clicks into the field (once, twice,
// three times, or a click and a drag over the stars) and types the password again before
// "Encrypt index" has the archive encrypted under that password, which a game then opens it
// with, not under the password twice or joined to part of the one shown.
TEST_F(ArchiveDialogs, APasswordTypedAgainOverTheKeyShownIsTheKey) {
    const auto field = [] { return centreOfWidget(KEY_FIELD); };
    // Among the stars, a few characters from the start.
    const auto intoTheStars = [] {
        SDL_FPoint at = centreOfWidget(KEY_FIELD);
        const Widget* widget = frontPanel() ? frontPanel()->getWidgetByID(KEY_FIELD) : nullptr;
        // Moves from the centre to 20 pixels inside the left edge: for a field 200 wide that is 80
        // to the left. If the widget is not found, the point stays at the centre.
        if (widget) at.x -= static_cast<float>(widget->getWidth() / 2 - 20);
        return at;
    };
    // Each route may leave the cursor or the selection in a different state before the typing
    // starts, and they must all end with the same key.
    const struct {
        const char* route;
        std::function<void(ModalScript&)> clicks;
    } cases[] = {
        {"one click", [&](ModalScript& script) { script.click(field); }},
        {"two clicks", [&](ModalScript& script) { script.click(field).click(field); }},
        {"three clicks", [&](ModalScript& script) { script.click(field).click(field).click(field); }},
        {"a click, then a drag", [&](ModalScript& script) { script.click(field).drag(field, intoTheStars); }},
    };
    RunningClock running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        const std::string path = makeArchive(uniqueTempPath("plain") + ".kdc", {"one"});
        ASSERT_EQ(app->openArchive(path.c_str()), 0);
        {
            // The first visit only sets the key and leaves, so that the second one finds the field
            // showing it.
            auto owner = answering();
            typeKey(*owner, "ship2026");
            owner->click([] { return centreOfWidget(SET_KEY); });
            owner->click([] { return centreOfWidget(SECURE_CANCEL); });
            ASSERT_EQ(app->showEncryptionPanel(), 0);
        }
        {
            auto owner = answering();
            // The route's clicks come before the typing. No select-all key is sent, so replacing
            // the shown key is left to the field.
            c.clicks(*owner);
            owner->type("ship2026");
            owner->click([] { return centreOfWidget(INDEX_LOCK); });
            ASSERT_EQ(app->showEncryptionPanel(), 0);
        }
        ASSERT_NE(openArchive(), nullptr);
        EXPECT_TRUE(openArchive()->isEncrypted());
        // Closed before it is loaded again, because a load beside the editor's open archive would
        // not prove that the key in the file is right.
        ASSERT_EQ(archives().close(status->archiveId), 0);
        status->reset();
        // The length 8 is that of the password typed once; an archive encrypted under the doubled
        // text would refuse it.
        const int game = archives().load(path.c_str(), AOM_READONLY, reinterpret_cast<const uint8_t*>("ship2026"), 8);
        EXPECT_GT(game, 0) << "the archive does not open with the password typed";
        if (game > 0) archives().close(game);
    }
}

// Runs Defrag twice on the same file: first with nothing to gain, where the archive must stay open
// under its id, then after a block was deleted, where the file is rewritten and opened again. The
// block table is read in between, while it still shows the deleted block.
TEST_F(ArchiveDialogs, DefragmentingDropsDeletedBlocksAndReopensTheSameFile) {
    RunningClock running;
    // Longer than the 32 characters of the name column, so the table has to cut it.
    const std::string longName = "forty-characters-long-name-of-a-block-ok";
    ASSERT_EQ(longName.size(), 40u);
    const std::string path = makeArchive(uniqueTempPath("tools") + ".kdc", {"one", "two", longName});
    ASSERT_EQ(app->openArchive(path.c_str()), 0);
    const int firstId = status->archiveId;
    const unsigned limit = openArchive()->getBlockLimit();
    Panel* tools = panelOf(resources, ResourceManager::kToolsPanel);
    float low = -1, high = -1, value = -1;
    {
        // Nothing to drop and the same size: Defrag does nothing and the panel comes back.
        auto owner = answering();
        ModalScript& script = *owner;
        // The range is read while the panel is up, before Defrag is pressed.
        script.then([&] {
            tools->getNumberEdit(MAX_BLOCKS)->getRange(&low, &high);
            value = tools->getNumberEdit(MAX_BLOCKS)->getValue();
        });
        // Y answers the question that Defrag asks. The panel then returns and has to be closed for
        // the call to end.
        script.click([] { return centreOfWidget(DEFRAG); }).key(SDLK_Y);
        script.click([] { return centreOfWidget(TOOLS_CLOSE); });
        EXPECT_EQ(app->showToolsPanel(), 0);
    }
    // The limit cannot be set below the three blocks the archive already holds.
    EXPECT_EQ(low, 3.0f);
    EXPECT_EQ(high, static_cast<float>(std::max(limit, 8192u)));
    EXPECT_EQ(value, static_cast<float>(limit));
    // An unchanged id means the archive was not closed and opened again.
    EXPECT_EQ(status->archiveId, firstId);

    Archive::Block gone;
    std::snprintf(gone.name, sizeof gone.name, "two");
    std::snprintf(gone.type, sizeof gone.type, "ZOV_IMAGE");
    // The block is found by name and type, so the other fields of the description are left as they
    // are.
    ASSERT_EQ(openArchive()->blockDelete(gone), 0);
    std::vector<std::string> table;
    {
        auto owner = answering();
        ModalScript& script = *owner;
        script.click([] { return centreOfWidget(SHOW_BLOCKS); }).then([&] {
            WidgetTextEdit* text = frontPanel()->getTextEdit(112);
            // Lines of the text field are counted from 1, while the vector they go into starts at
            // 0.
            for (int n = 1; n <= text->getLineCount(); ++n) table.emplace_back(text->getLine(n).c_str());
        });
        // Widget 1 of the panel in front leaves the block table, so that the Defrag button can be
        // reached again.
        script.click([] { return centreOfWidget(1); });
        script.click([] { return centreOfWidget(DEFRAG); }).key(SDLK_Y);
        script.click([] { return centreOfWidget(TOOLS_CLOSE); });
        EXPECT_EQ(app->showToolsPanel(), 0);
    }
    // The heading, one line not checked here and three block rows, which start at index 2.
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0], "Index | Name                            | Type            | Block Size");
    EXPECT_EQ(table[2].substr(0, 10), "0     | on");
    EXPECT_EQ(table[3].substr(0, 11), "1     | two") << "a deleted block keeps its row";
    // The index column takes 8 characters, so the name starts there: 32 characters of name and the
    // two of the separator make 34.
    EXPECT_EQ(table[4].substr(8, 34), longName.substr(0, 32) + "| ") << "names are cut to 32 characters";
    EXPECT_EQ(table[4].size(), 70u);
    EXPECT_NE(status->archiveId, firstId) << "reopened under a new id";
    EXPECT_EQ(std::string(status->filePath.c_str()), path);
    ASSERT_NE(openArchive(), nullptr);
    // Of the three blocks the deleted one is gone for good.
    EXPECT_EQ(openArchive()->getIndexCount(), 2u);
    EXPECT_FALSE(status->listsChanged) << "the tabs were refreshed";
    EXPECT_EQ(app->getControllers().front()->getListCount(), 2);
}

// The open flow asks what the KDCv1 upgrade needs, in its order, and stops at a cancel.
TEST_F(ArchiveDialogs, AKDCv1UpgradeGetsTheOldKeyThenTheChoiceThenOpensWithThatKey) {
    RunningClock running;
    // An ordinary encrypted archive stands in for the old format: the upgrade is replaced below by
    // a function that never touches the file, so the file must already be readable with the key.
    const std::string path = makeArchive(uniqueTempPath("legacy") + ".kdc", {"one"}, KEY);
    // Puts the installed functions back when the test ends, also when an ASSERT leaves it early.
    struct Restore {
        LegacyArchiveSupport installed = legacyArchiveSupport();
        ~Restore() { legacyArchiveSupport() = installed; }
    } restore;
    std::vector<std::string> calls;
    // Plays the upgrade by stating what it lacks: without a key it asks for one, with a key but
    // choice 0 it asks for the choice, and with both it succeeds. Each call is noted as the key,
    // or a dash, followed by the choice.
    legacyArchiveSupport().upgradeKDCv1 = [&calls](const Kestrova::string&, const void* key, int keyLength, int choice,
                                                   bool* upgraded, bool* keyNeeded, bool* choiceNeeded) {
        *upgraded = *keyNeeded = *choiceNeeded = false;
        calls.push_back(std::string(key ? static_cast<const char*>(key) : "-", key ? keyLength : 1) + " " +
                        std::to_string(choice));
        // Sets the flag first and then returns the error, so the caller can tell a missing key
        // from a real failure with the same code.
        if (!key) return (*keyNeeded = true), -477;
        if (choice == 0) return (*choiceNeeded = true), -477;
        *upgraded = true;
        return 0;
    };

    std::string prompt, question;
    {
        auto owner = answering();
        ModalScript& script = *owner;
        script.then([&] { prompt = labelText(frontPanel(), PROMPT); });
        typeKey(script, KEY);
        script.click([] { return centreOfWidget(SET_KEY); });
        script.then([&] {
            // The question runs over several labels, so five lines are joined to make the phrase
            // searchable. The bars keep the lines apart.
            for (int line = MESSAGE_LINE; line < MESSAGE_LINE + 5; ++line) question += labelText(frontPanel(), line) + "|";
        }).key(SDLK_Y).wait(30).quit();
        ASSERT_EQ(app->openArchive(path.c_str()), 0);
        EXPECT_FALSE(script.finished()) << "no KDCv2 prompt after the upgrade";
    }
    EXPECT_EQ(prompt, "KDCv1 encrypted index detected. Enter the old KDCv1 key:");
    EXPECT_NE(question.find("the KDC index key you already entered"), std::string::npos) << question;
    // The upgrade is tried three times, each with one more answer than before, and the key entered
    // once is passed on both later times.
    EXPECT_EQ(calls, (std::vector<std::string>{"- 0", std::string(KEY) + " 0", std::string(KEY) + " 1"}));
    EXPECT_TRUE(status->keySet);

    // A cancelled prompt is a failed upgrade.
    calls.clear();
    std::string failure;
    {
        auto owner = answering();
        ModalScript& script = *owner;
        // Cancels at the first question, so the upgrade has been called without a key and must not
        // be called again.
        script.click([] { return centreOfWidget(SECURE_CANCEL); });
        answerBox(script, failure, SDLK_O);
        EXPECT_EQ(app->openArchive(path.c_str()), -1);
    }
    EXPECT_EQ(failure, "Could not upgrade the KDC file (error -477).");
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
