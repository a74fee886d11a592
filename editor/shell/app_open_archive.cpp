// Opening a KDC archive as the editor's archive, from the menu (a file dialog asks) or from the
// command line: the KDCv1 upgrade with the user's answers, the key prompts, the kit's open,
// the legacy-block migration, and only then, with the user's consent, the old archive closed.
#include <Kestrova/Archive.h>
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_errors.h"
#include "importers/kdc_v1_format.h"
#include "shell/archive_refusal_reason.h"
#include "shell/editor_app.h"
#include "shell/editor_log.h"
#include "shell/global_status.h"
#include "shell/file_choice.h"
#include "shell/kdc_file_filter.h"
#include "shell/legacy_archive_support.h"
#include "shell/upgrade_progress.h"

using namespace Kestrova;

namespace {

const char* const OPEN_TITLE = "Load a Kestrova Data Container file";
constexpr int KEY_NEEDED = -477;
// The first call tests whether the file is KDCv1; each answer of the user costs one more.
constexpr int MAX_UPGRADE_RETRIES = 4;

Main& kit() { return Main::instance(); }

void showError(const Kestrova::string& text) {
    kit().tool().messageBox(OPEN_TITLE, text, MB_BUTTON_OK, MB_TYPE_ERROR);
}

// The refusal in the log, with the kit's code, and in a box with its reason below.
void reportLoadRefused(const Kestrova::string& path, int code) {
    const Kestrova::string reason = archiveRefusalReason(code);
    editorLog().msg(LL_ERROR, " [EditorZov] Error: '%s' could not be loaded (error %d). %s\n", path.c_str(), code,
                    reason.c_str());
    showError("Could not load the KDC file.\n" + reason);
}

// The one key a call may use: wiped before every prompt and on every way out.
class EnteredKey {
public:
    EnteredKey() = default;
    EnteredKey(const EnteredKey&) = delete;
    EnteredKey& operator=(const EnteredKey&) = delete;
    ~EnteredKey() { wipe(); }

    // True when the user entered a key.
    bool ask(EditorApp& app, const Kestrova::string& prompt) {
        wipe();
        answer = app.askKey(prompt, bytes, &length);
        entered = answer == 1;
        if (!entered) wipe();
        return entered;
    }
    bool isEntered() const { return entered; }
    // The window was closed at the last prompt: the quit is the main loop's to answer.
    bool quitAsked() const { return answer == EditorApp::QUIT; }
    const uint8_t* data() const { return entered ? reinterpret_cast<const uint8_t*>(bytes) : nullptr; }
    int size() const { return entered ? length : 0; }

private:
    void wipe() {
        wipeKeyBytes(bytes, sizeof bytes);
        length = 0;
    }
    char bytes[33] = {};
    int length = 0;
    int answer = 0;
    bool entered = false;
};

Kestrova::string legacyBlocksQuestion(bool keyEntered) {
    Kestrova::string text =
        "This KDCv1 contains legacy encrypted blocks. EditorZov can read them with the built-in legacy block "
        "key.\n\n";
    text += keyEntered ? "If you keep them encrypted in KDCv2, the KDC index key you already entered will also be "
                         "used for these blocks.\n"
                       : "If you keep them encrypted in KDCv2, you will be asked for a new KDCv2 key. Games and "
                         "tools must provide that key to load these blocks.\n";
    text += "Choose Yes to keep them encrypted, or No to store them raw and log every converted block.";
    return text;
}

// The KDCv1 test and upgrade, asking the user what the upgrade needs; 0 when the file is (now)
// KDCv2, negative when the upgrade failed or the user gave no answer.
int upgradeIfKDCv1(EditorApp& app, const Kestrova::string& path, EnteredKey& key) {
    const auto& upgrade = legacyArchiveSupport().upgradeKDCv1;
    if (!upgrade) return 0;
    const UpgradeProgressView progress;
    int choice = EditorZov::EBC_UNDECIDED;
    bool upgraded = false, keyNeeded = false, choiceNeeded = false;
    int result = upgrade(path, nullptr, 0, choice, &upgraded, &keyNeeded, &choiceNeeded);
    for (int retry = 0; result == KEY_NEEDED && retry < MAX_UPGRADE_RETRIES; ++retry) {
        if (keyNeeded) {
            const char* prompt = choice == EditorZov::EBC_KEEP_ENCRYPTED && !key.isEntered()
                                     ? "Enter a new KDCv2 key for migrated encrypted blocks:"
                                     : "KDCv1 encrypted index detected. Enter the old KDCv1 key:";
            if (!key.ask(app, prompt)) break;
        } else if (choiceNeeded) {
            const eMsgBoxButton answer = kit().tool().messageBox(
                "KDCv1 encrypted blocks", legacyBlocksQuestion(key.isEntered()), MB_BUTTON_YES | MB_BUTTON_NO,
                MB_TYPE_QUESTION);
            if (answer == MB_BUTTON_YES)
                choice = EditorZov::EBC_KEEP_ENCRYPTED;
            else if (answer == MB_BUTTON_NO)
                choice = EditorZov::EBC_STORE_RAW;
            else
                break;
        } else {
            break;
        }
        result = upgrade(path, key.data(), key.size(), choice, &upgraded, &keyNeeded, &choiceNeeded);
    }
    return result;
}

// Asks for the key when the header of a KDCv2 file says that something is encrypted. False
// when the user gave none.
bool askKeyForEncryptedHeader(EditorApp& app, const Kestrova::string& path, EnteredKey& key) {
    const auto& probe = legacyArchiveSupport().probeKDCHeader;
    bool isV2 = false, index = false, blocks = false;
    if (!probe || probe(path, &isV2, &index, &blocks) != 0 || !isV2 || !(index || blocks)) return true;
    editorLog().msg(LL_INFO, "\n  KDCv2 encrypted archive detected: index=%s, blocks=%s. A KDC key is required.\n",
                    index ? "yes" : "no", blocks ? "yes" : "no");
    const char* prompt = index && blocks ? "KDCv2 encrypted index and blocks detected. Enter the KDC key:"
                         : index         ? "KDCv2 encrypted index detected. Enter the KDC key:"
                                         : "KDCv2 encrypted blocks detected. Enter the KDC key:";
    return key.ask(app, prompt);
}

// Opens the archive for editing with the key entered, if any: its id, or the kit's code
// (AE_WRONG_KEY for a key that opens neither its encrypted index nor its encrypted blocks).
int openWithKey(const Kestrova::string& path, const EnteredKey& key) {
    return kit().archiveMgr().load(path, AOM_READWRITE, key.data(), static_cast<unsigned>(key.size()));
}

}  // namespace

int EditorApp::openArchiveDialog() { return openArchive(""); }

int EditorApp::openArchive(const Kestrova::string& requested) {
    commitFieldInHand();
    Tool& tool = kit().tool();
    ArchiveMgr& archives = kit().archiveMgr();
    Kestrova::string path = requested;
    if (path.empty() && !chooseFileToOpen(OPEN_TITLE, KDC_FILE_FILTER, path)) return -1;
    if (!hasKdcExtension(path)) path += ".kdc";
    if (tool.dirExists(path)) {
        showError("The KDC file is a directory:\n" + path);
        return -1;
    }
    if (!tool.fileExists(path)) {
        showError("The KDC file does not exist:\n" + path);
        return -1;
    }

    EnteredKey key;
    if (const int failed = upgradeIfKDCv1(*this, path, key)) {
        showError("Could not upgrade the KDC file (error " + Kestrova::string(std::to_string(failed).c_str()) +
                  ").\nThe file is unchanged; EditorZov.log names the block or header field that failed.");
        return -1;
    }
    // A key entered for the upgrade is the key the upgraded file was encrypted with.
    if (!key.isEntered() && !askKeyForEncryptedHeader(*this, path, key)) {
        if (!key.quitAsked()) showError("The KDC file was not opened: it is encrypted and no key was entered.\n" + path);
        return -1;
    }
    int id = openWithKey(path, key);
    if (id == KEY_NEEDED && key.ask(*this, "KDC is secured, enter the key:")) id = openWithKey(path, key);
    // A key that does not open the archive is asked for again, until one does or the user gives up.
    while (id == AE_WRONG_KEY && key.ask(*this, "The key entered does not open this KDC file. Enter the KDC key:"))
        id = openWithKey(path, key);
    if (id <= 0) {
        reportLoadRefused(path, id);
        return -1;
    }
    if (const auto& migrate = legacyArchiveSupport().migrateLegacyBlocks) {
        if (migrate(path, &id, key.data(), key.size()) < 0) {
            if (id > 0) archives.close(id);
            showError("Could not migrate legacy KDC blocks.");
            return -1;
        }
    }
    Archive* archive = archives.get(id);
    if (!archive) {
        if (id > 0) archives.close(id);
        showError("Could not access the KDC file.");
        return -1;
    }
    const bool encrypted = archive->isEncrypted() || archive->isEncryptedBlocks();
    if (globalStatus->archiveOpen && closeArchive() != 0) {
        archives.close(id);
        return -1;
    }
    globalStatus->archiveOpen = true;
    globalStatus->archiveEncrypted = encrypted;
    globalStatus->filePath = path;
    globalStatus->archiveId = id;
    if (key.isEntered()) setSessionKey(key.data(), static_cast<unsigned>(key.size()));
    globalStatus->listsChanged = true;
    updateFrame();
    return 0;
}
