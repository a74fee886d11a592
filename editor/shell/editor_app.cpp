// The application object's heart: its tabs, the menu state, event routing and drawing.
#include "shell/editor_app.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <string>

#include "editors/ctrl_effects.h"
#include "editors/ctrl_gui.h"
#include "scenes/ctrl_scenes.h"
#include "shell/edit_scroll.h"
#include "shell/global_status.h"
#include "shell/idle_screen.h"
#include "shell/keyboard_field_commit.h"
#include "shell/placement.h"
#include "shell/refused_number_note.h"
#include "shell/resource_manager.h"
#include "tabs/ctrl_audio_tracks.h"
#include "tabs/ctrl_cursors.h"
#include "tabs/ctrl_files.h"
#include "tabs/ctrl_fonts.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"
#include "tabs/ctrl_undelete.h"
#include "tabs/ctrl_videos.h"
#include "tabs/ctrl_xml.h"

using namespace Kestrova;

namespace {

// Both ids must match the widgets ResourceManager::createBlocksPanel makes, or render() has
// nothing to keep in step.
constexpr int BLOCKS_TEXT = 112;
constexpr int BLOCKS_SLIDER = 117;

Main& kit() { return Main::instance(); }

template <class Controller>
void buildController(Kestrova::vector<CtrlBase*>& controllers, const char* className, ResourceManager* resources,
                   GlobalStatus* status) {
    // The non-throwing new answers null when memory runs out, so the failure reaches fatalError
    // with the class named.
    CtrlBase* controller = new (std::nothrow) Controller(resources, status);
    if (!controller) fatalError((std::string("Out of memory for ") + className + " allocation.").c_str());
    controllers.push_back(controller);
}

Panel* panelFor(const ResourceManager* resources, int code) {
    const int id = resources ? resources->getResource(code) : 0;
    return id > 0 ? kit().guiMgr().getPanel(id) : nullptr;
}

// Works one way for visibility: `shown` false leaves the button as it is and hides nothing. Hiding
// is done in applyLockButtons.
void setButton(Panel& menu, int id, bool enabled, bool shown) {
    WidgetButton* button = menu.getButton(id);
    if (!button) return;
    if (shown) button->show();
    if (enabled) {
        button->enable();
    } else {
        button->disable();
    }
}

void setCaption(WidgetCheckBox& box, const Kestrova::string& text) {
    box.setText(text, Placement::centre(0), Placement::centre(0));
}

}  // namespace

EditorApp::EditorApp(GlobalStatus* status, ResourceManager* resources)
    : globalStatus(status), resourceManager(resources) {
    Panel* menu = panelFor(resourceManager, ResourceManager::kMenuPanel);
    if (!menu) fatalError("Menu panel resource is not available.");
    menu->baseWidget().show();
    kit().guiMgr().setOnInputRefused(showRefusedInputNote);
    // The order counts beyond layout: updateFrame opens controllers.front() when an archive opens,
    // so the images tab comes up first.
    buildController<CtrlImages>(controllers, "CtrlImages", resources, status);
    buildController<CtrlCursors>(controllers, "CtrlCursors", resources, status);
    buildController<CtrlTiles>(controllers, "CtrlTiles", resources, status);
    buildController<CtrlSprites>(controllers, "CtrlSprites", resources, status);
    buildController<CtrlFonts>(controllers, "CtrlFonts", resources, status);
    buildController<CtrlGUI>(controllers, "CtrlGUI", resources, status);
    buildController<CtrlEffects>(controllers, "CtrlEffects", resources, status);
    buildController<CtrlAudioTracks>(controllers, "CtrlAudioTracks", resources, status);
    buildController<CtrlVideos>(controllers, "CtrlVideos", resources, status);
    buildController<CtrlScenes>(controllers, "CtrlScenes", resources, status);
    buildController<CtrlXML>(controllers, "CtrlXML", resources, status);
    buildController<CtrlFiles>(controllers, "CtrlFiles", resources, status);
    buildController<CtrlUndelete>(controllers, "CtrlUndelete", resources, status);
    currentTab = 0;
    shownOpen = shownEncrypted = menuInitialised = false;
}

EditorApp::~EditorApp() {
    // Taken off first, so that no refusal is reported while the controllers are being destroyed.
    kit().guiMgr().setOnInputRefused({});
    globalStatus = nullptr;
    resourceManager = nullptr;
    for (CtrlBase* controller : controllers) delete controller;
    controllers.clear();
    controllers.shrink_to_fit();
}

void EditorApp::addController(CtrlBase* controller) {
    if (controller) controllers.push_back(controller);
}

CtrlBase* EditorApp::currentController() const {
    for (CtrlBase* controller : controllers) {
        // Tab 0 means none, so a controller whose id is 0 does not count as current.
        if (currentTab != 0 && controller->getTabId() == currentTab) return controller;
    }
    return nullptr;
}

Kestrova::string EditorApp::tabCaption(const Kestrova::string& name, int count) {
    return name + "(" + std::to_string(count).c_str() + ")";
}

// Compares what the menu last showed with globalStatus and changes the buttons only on a
// difference. The steps run in order: open state, lock buttons, archive counts, lists, then the
// current tab, which is looked up last because opening or closing changes currentTab. Without the
// Menu panel the status is not taken over, and a pending listsChanged stays set for a later pass.
int EditorApp::updateFrame() {
    Screen* screen = kit().configMgr().get(0);
    Panel* menu = panelFor(resourceManager, ResourceManager::kMenuPanel);
    if (menu) {
        bool openChanged = false;
        // On the first pass shownOpen and archiveOpen may both be false; menuInitialised makes the
        // closed state reach the buttons anyway.
        if (!menuInitialised || shownOpen != globalStatus->archiveOpen) {
            if (globalStatus->archiveOpen) {
                if (screen) screen->setTitle(Kestrova::string(TITLE) + " - " + globalStatus->filePath);
                setButton(*menu, ID_TOOLS_KDC, true, false);
                setButton(*menu, ID_CLOSE_KDC, true, false);
                setTabsEnabled(1);
                // setTabsEnabled has just hidden every tab and cleared every box, so one must be
                // opened here.
                if (!controllers.empty() && currentTab == 0) {
                    CtrlBase* first = controllers.front();
                    currentTab = first->getTabId();
                    if (WidgetCheckBox* box = menu->getCheckBox(currentTab)) box->setChecked(true);
                    first->show();
                    first->onAction(0, 0);
                }
            } else {
                if (screen) screen->setTitle(TITLE);
                setButton(*menu, ID_LOCK_KDC, false, true);
                setButton(*menu, ID_UNLOCK_KDC, false, false);
                setButton(*menu, ID_TOOLS_KDC, false, false);
                setButton(*menu, ID_CLOSE_KDC, false, false);
                setTabsEnabled(0);
                currentTab = 0;
            }
            shownOpen = globalStatus->archiveOpen;
            openChanged = true;
        }
        // A change of the open state counts too: an unencrypted archive leaves shownEncrypted at
        // false, yet its lock button must go from disabled to enabled.
        if (!menuInitialised || openChanged || shownEncrypted != globalStatus->archiveEncrypted) {
            applyLockButtons();
            shownEncrypted = globalStatus->archiveEncrypted;
        }
        menuInitialised = true;
        // Before the test below, so that changed counts refresh the lists in this same pass.
        noticeArchiveChanges();
        if (globalStatus->listsChanged) {
            for (CtrlBase* controller : controllers) {
                // The list is refreshed first, as the caption shows its new count.
                controller->refreshList();
                if (WidgetCheckBox* box = menu->getCheckBox(controller->getTabId()))
                    setCaption(*box, tabCaption(controller->getName(), controller->getListCount()));
            }
            globalStatus->listsChanged = false;
        }
    }
    CtrlBase* current = currentController();
    return current ? current->update() : 0;
}

// A route that stores, deletes or restores blocks changes what the tabs list; one that does not
// say so (a refused import that stored some of its pictures first, a write beside the editor)
// must not leave a list or a caption counting what is no longer there.
void EditorApp::noticeArchiveChanges() {
    Archive* archive = globalStatus->archiveOpen ? kit().archiveMgr().get(globalStatus->archiveId) : nullptr;
    ArchiveCounts counts;
    // With no archive the counts stay all zero, so closing one also differs from the last pass and
    // asks for a refresh.
    if (archive) counts = {globalStatus->archiveId, archive->getBlockCount(), archive->getIndexCount()};
    // The id is compared as well: going from archive 3 with 10 blocks and 10 entries to archive 4
    // with the same numbers still counts as a change.
    if (counts != listedCounts) globalStatus->listsChanged = true;
    listedCounts = counts;
}

// The lock and unlock buttons share one place: the one that applies is shown and enabled,
// the other is also hidden so that it cannot be drawn over it.
void EditorApp::applyLockButtons() {
    Panel* menu = panelFor(resourceManager, ResourceManager::kMenuPanel);
    if (!menu) return;
    WidgetButton* lock = menu->getButton(ID_LOCK_KDC);
    WidgetButton* unlock = menu->getButton(ID_UNLOCK_KDC);
    const bool open = globalStatus->archiveOpen;
    const bool encrypted = globalStatus->archiveEncrypted;
    // A closed archive gets the lock button, whatever the encryption flag says; it is then shown
    // but disabled.
    WidgetButton* applies = open && encrypted ? unlock : lock;
    WidgetButton* other = applies == lock ? unlock : lock;
    if (other) {
        other->disable();
        other->hide();
    }
    if (applies) {
        applies->show();
        if (open) {
            applies->enable();
        } else {
            applies->disable();
        }
    }
}

// Leaves currentTab alone: the callers show and check a tab afterwards, or set it to 0.
int EditorApp::setTabsEnabled(int enable) {
    Panel* menu = panelFor(resourceManager, ResourceManager::kMenuPanel);
    if (!menu) return -1;
    for (CtrlBase* controller : controllers) {
        WidgetCheckBox* box = menu->getCheckBox(controller->getTabId());
        if (enable > 0) {
            if (box) box->enable();
        } else {
            controller->reset();
            if (box) {
                setCaption(*box, tabCaption(controller->getName(), 0));
                box->disable();
            }
        }
        if (box) box->setChecked(false);
        controller->hide();
    }
    return 0;
}

int EditorApp::updateControls() {
    CtrlBase* current = currentController();
    return current ? current->updateControls() : 0;
}

int EditorApp::handleEvent(const SDL_Event& event) {
    CtrlBase* current = currentController();
    return current ? current->handleEvent(event) : 0;
}

// Menu buttons are answered first and return. Any other id is held against the tab ids, which may
// switch the tab, and then goes to the current tab's takeAction. After a switch that is the new
// tab, which receives the id of its own check box.
int EditorApp::onAction(int widgetId, int value) {
    Panel* menu = panelFor(resourceManager, ResourceManager::kMenuPanel);
    if (!menu) return -1;
    switch (widgetId) {
    case ID_NEW_KDC: createArchive(); return 0;
    case ID_LOAD_KDC: openArchiveDialog(); return 0;
    case ID_IMPORT_XML: importBIXDialog(); return 0;
    case ID_INFO_KDC: showAbout(); return 0;
    case ID_LOCK_KDC:
    case ID_UNLOCK_KDC: return showEncryptionPanel();
    case ID_TOOLS_KDC: return showToolsPanel();
    case ID_CLOSE_KDC: return closeArchive();
    default: break;
    }
    for (CtrlBase* controller : controllers) {
        if (controller->getTabId() != widgetId) continue;
        WidgetCheckBox* box = menu->getCheckBox(widgetId);
        if (widgetId == currentTab) {
            // The click may have cleared the box, so it is ticked again; the tab itself stays as
            // it is.
            if (box) box->setChecked(true);
            continue;
        }
        // Runs while currentTab still names the old tab: the field's commit comes back through
        // onAction and must reach the tab that owns it, and isModified below must already count
        // it.
        commitFieldInHand();
        CtrlBase* current = currentController();
        // Only a tab that would lose its changes on hiding asks; the others are left with theirs.
        if (current && current->dropsChangesWhenHidden() && current->isModified()) {
            if (!current->confirmLoseChanges("switching to the " + controller->getName() + " tab")) {
                // On a refusal both boxes go back to match the tab that stays, and currentTab is
                // not touched.
                if (box) box->setChecked(false);
                if (WidgetCheckBox* kept = menu->getCheckBox(currentTab)) kept->setChecked(true);
                return 0;
            }
            current->discardChanges();
        }
        if (current) current->onDeactivate();
        // Hides all tab panels and clears all their boxes, so the new tab's tick and show() must
        // come after it.
        setTabsEnabled(1);
        if (box) box->setChecked(true);
        controller->show();
        controller->onActivate();
        // Set last: during show() and onActivate() currentController() still answers the old tab.
        currentTab = widgetId;
    }
    if (CtrlBase* current = currentController()) current->takeAction(widgetId, value);
    return 0;
}

void EditorApp::commitFieldInHand() {
    // A commit re-enters onAction with the field's widget id, so the tab handles it like any other
    // action of that widget.
    const KeyboardFieldCommit commit = commitKeyboardField([this](int widgetId, int value) { onAction(widgetId, value); });
    CtrlBase* current = currentController();
    if (commit == KeyboardFieldCommit::REFUSED && current) current->holdRefusedNumber();
}

int EditorApp::onQuit() {
    if (globalStatus->archiveId <= 0) return QUIT;
    // A cancelled close answers -1, which becomes 0 here, so the program keeps running.
    return closeArchive() == 0 ? QUIT : 0;
}

int EditorApp::render(int ticked) {
    // Done before the tab's early return below, so the slider follows the text whichever tab is
    // current.
    if (Panel* blocks = panelFor(resourceManager, ResourceManager::kBlocksPanel))
        syncEditScrollSlider(blocks->getTextEdit(BLOCKS_TEXT), blocks->getSlider(BLOCKS_SLIDER));
    if (CtrlBase* current = currentController()) {
        current->updateModifiedIndicator();
        return current->render(ticked);
    }
    Screen* screen = kit().configMgr().get(0);
    if (!screen) return -1;
    const int backgroundId = resourceManager ? resourceManager->getResource(ResourceManager::kBgDefault) : 0;
    drawIdleScreen(*screen, backgroundId > 0 ? kit().imageMgr().get(backgroundId) : nullptr);
    return -1;
}
