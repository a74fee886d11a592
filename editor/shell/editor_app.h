#pragma once
// The editor's application object: owns the thirteen tab controllers, keeps the window title,
// the archive menu and the tab check boxes in step with the archive state, switches tabs,
// routes the main loop's events, draws the window through the render callback and runs the
// menu commands. Also the modal panel runner and the key prompt the archive dialogs use.
// Application thread only.
#include <Kestrova/Memory.h>

#include <functional>

union SDL_Event;
namespace Kestrova {
class Archive;
class Panel;
}  // namespace Kestrova

class CtrlBase;
class ResourceManager;
struct GlobalStatus;

class EditorApp {
public:
    // Widget ids of the Menu panel's buttons.
    static constexpr int ID_NEW_KDC = 200;
    static constexpr int ID_LOAD_KDC = 201;
    static constexpr int ID_IMPORT_XML = 202;
    static constexpr int ID_LOCK_KDC = 203;
    static constexpr int ID_UNLOCK_KDC = 204;
    static constexpr int ID_TOOLS_KDC = 205;
    static constexpr int ID_CLOSE_KDC = 206;
    static constexpr int ID_INFO_KDC = 207;
    // What onQuit answers when the program may end; what the modal waits answer when a quit
    // closed them (the quit is then back in SDL's queue, for the main loop to ask about).
    static constexpr int QUIT = 256;
    static constexpr const char* TITLE = "EditorZov v0.80.0";

    // Builds the thirteen tab controllers in tab order, which also lays out their check boxes.
    // A missing Menu panel or an exhausted allocator is fatal (exit status 1).
    EditorApp(GlobalStatus* globalStatus, ResourceManager* resourceManager);
    // Destroys the controllers, which close what they hold.
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Once per loop pass: title, menu and tabs follow the archive state, lists and captions
    // are refreshed when asked for or when the open archive gained, lost or restored a block
    // since the last pass (whichever route did it), then the current tab's per-pass work (its
    // result; 0 when there is no current tab).
    int updateFrame();
    // Forward to the current tab; 0 without one.
    int updateControls();
    int handleEvent(const SDL_Event& event);
    // Menu commands, tab switching (a click on the current tab keeps it), and forwarding to
    // the current tab. QUIT when a quit closed a panel it ran (the quit itself is back in SDL's
    // queue); -1 without the Menu panel.
    int onAction(int widgetId, int value);
    // QUIT when the program may end: no archive open, or the user agreed to close it.
    int onQuit();
    // The render callback: the current tab's view, or the background on white without one.
    int render(int ticked);

    // 0 on success, -1 otherwise (a cancel included).
    int createArchive();
    int closeArchive();
    int openArchiveDialog();
    int importBIXDialog();
    // The about box; QUIT when a quit arrived while it was open, else 0.
    int showAbout();

    // Opens `path` (a file dialog asks when it is empty) as the editor's archive; 0, or -1
    // after the failure was shown.
    int openArchive(const Kestrova::string& path);
    // Imports the resources of a BIX XML file (a file dialog asks when `path` is empty).
    int importBIX(const Kestrova::string& path);
    // The Secure panel for the open archive's key and index encryption.
    int showEncryptionPanel();
    // The Tools panel: archive information, maintenance and the renderer choice.
    int showToolsPanel();
    // The Blocks panel with a table of every block of the open archive.
    int showAllBlocks();
    // Sets the key typed into the Secure panel's field (which is emptied) on the archive and
    // makes it the session key: 0; -1, after telling the user, for an empty field or a key
    // the archive refuses.
    int setArchiveKey(Kestrova::Archive* archive, Kestrova::Panel* secure);

    // Shows the panel and runs the kit's loop until onWidget (called with the id of each
    // action of the panel's own widgets while it is shown; nothing queued before counts, so
    // a panel asked from a button's callback waits) answers non-zero, or a quit arrives (QUIT; the quit is put back into SDL's
    // queue for the main loop, which asks before unsaved changes go), then hides the panel. -1
    // without the panel. The field `fieldId`, when the panel's job is to fill it, takes the
    // keyboard as the panel shows.
    int runModalPanel(int panelId, const std::function<int(int)>& onWidget, int fieldId = 0);
    // Asks for a key on the Secure panel: 1 with the key copied into `key` (at most 32 bytes,
    // zero-terminated) and its length, 2 for a cancel or an empty field (and without the
    // panel), QUIT for a quit.
    int askKey(const Kestrova::string& prompt, char key[33], int* keyLength);
    // Stores min(length, 32) bytes as the session key, or clears it for null or 0.
    void setSessionKey(const void* key, unsigned length);
    // Enables all tab check boxes, or resets every tab with a zero caption and disables its
    // box; either way every box is unchecked and every tab panel hidden. -1 without the Menu
    // panel.
    int setTabsEnabled(int enable);
    // "Images(12)".
    static Kestrova::string tabCaption(const Kestrova::string& name, int count);

    // Takes over one more tab controller, after the built-in ones, with a tab id of its own;
    // null is ignored.
    void addController(CtrlBase* controller);

    int getCurrentTab() const { return currentTab; }
    const Kestrova::vector<CtrlBase*>& getControllers() const { return controllers; }

private:
    CtrlBase* currentController() const;
    // Before a command stores, asks about or leaves what the user edits: the field that holds
    // the keyboard commits, and its tab learns it at once; a number the field refused marks the
    // current tab as holding unsaved changes, so that the question names it.
    void commitFieldInHand();
    void applyArchiveState();
    void applyLockButtons();
    // Asks for fresh lists when the open archive's blocks or index entries were counted
    // differently at the last pass, or another archive is open.
    void noticeArchiveChanges();

    // The archive and its counts of active blocks and index entries at the last pass.
    struct ArchiveCounts {
        int archiveId = 0;
        unsigned blocks = 0;
        unsigned entries = 0;
        bool operator==(const ArchiveCounts&) const = default;
    };

    GlobalStatus* globalStatus;
    ResourceManager* resourceManager;
    Kestrova::vector<CtrlBase*> controllers;
    int currentTab = 0;
    bool shownOpen = false;
    bool shownEncrypted = false;
    bool menuInitialised = false;
    ArchiveCounts listedCounts;
};
