// Modal waits of the editor on its own panels, and the session key.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_events.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/main/loop_listeners.h"
#include "gui/textedit/text_edit_pimpl.h"
#include "shell/editor_app.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr int KEY_OK = 100;
constexpr int KEY_CANCEL = 101;
constexpr int KEY_FIELD = 112;
constexpr int INDEX_LOCK = 114;
constexpr int KEY_PROMPT = 118;
constexpr int MAX_KEY = 32;

Main& kit() { return Main::instance(); }

// A panel waiting for what the user does to it while it is shown.
struct ModalPanelWait {
    int panelId;
    const std::function<int(int)>& onWidget;
    int answer = 0;
};

// The innermost last.
std::vector<ModalPanelWait*>& waitingPanels() {
    static std::vector<ModalPanelWait*> waiting;
    return waiting;
}

// Told of every widget's kit event as it happens, so a waiting panel hears only its own widgets
// acting while it is shown: not the action of the button whose callback asked for it, nor any
// other the queue still holds from before. Its own widgets' events stay out of the queue, where
// the main loop would take them for a tab's once the panel is gone.
void hearPanelEvent(int code, int panelId, int widgetId, bool& kept) {
    for (ModalPanelWait* wait : waitingPanels()) {
        if (wait->panelId != panelId) continue;
        kept = true;
        if (code == KEC_WIDGET_ACTION && wait->answer == 0) wait->answer = wait->onWidget(widgetId);
    }
}

}  // namespace

int EditorApp::runModalPanel(int panelId, const std::function<int(int)>& onWidget, int fieldId) {
    Panel* panel = kit().guiMgr().getPanel(panelId);
    if (!panel) return -1;
    panel->baseWidget().show();
    // A shown panel holds no field's keyboard until a click: the user of a prompt types at once.
    if (WidgetTextEdit* field = fieldId ? panel->getTextEdit(fieldId) : nullptr)
        if (TextEditAccess::takesKeyboardByTab(*field)) TextEditAccess::takeKeyboard(*field);
    ModalPanelWait wait{panel->getID(), onWidget};
    waitingPanels().push_back(&wait);
    widgetEventListeners().add(hearPanelEvent);
    int result = 0;
    bool quitSeen = false;
    // A tab's field that lost the keyboard to the click that opened the panel committed just
    // before: that commit is the tab's, handed back to the main loop once the panel is gone.
    std::vector<SDL_Event> tabCommits;
    // Not one pass past the answer: what the user does next is the main loop's.
    while (result == 0) {
        SDL_Event event{};
        kit().update(&event);
        if (event.type == SDL_EVENT_QUIT) {
            quitSeen = true;
        } else if (event.type == KIT_EVENT && event.user.code == KEC_WIDGET_EDIT) {
            tabCommits.push_back(event);
        }
        result = quitSeen ? QUIT : wait.answer;
    }
    std::vector<ModalPanelWait*>& waiting = waitingPanels();
    waiting.erase(std::find(waiting.begin(), waiting.end(), &wait));
    if (waiting.empty()) widgetEventListeners().remove(hearPanelEvent);
    panel->baseWidget().hide();
    for (SDL_Event& commit : tabCommits) SDL_PushEvent(&commit);
    // The quit is the main loop's to answer: it asks first when changes would be lost.
    if (quitSeen) {
        SDL_Event quit{};
        quit.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&quit);
    }
    return result;
}

int EditorApp::askKey(const Kestrova::string& prompt, char key[33], int* keyLength) {
    const int secureId = resourceManager->getResource(ResourceManager::kSecurePanel);
    Panel* secure = secureId > 0 ? kit().guiMgr().getPanel(secureId) : nullptr;
    if (!secure) return 2;
    if (WidgetLabel* label = secure->getLabel(KEY_PROMPT)) label->setText(prompt, centre(0), centre(2));
    if (WidgetButton* ok = secure->getButton(KEY_OK)) {
        ok->setText("OK", centre(0), centre(0));
        ok->setPosition(centre(-60), bottom(-10));
    }
    if (WidgetButton* cancel = secure->getButton(KEY_CANCEL)) cancel->setPosition(centre(60), bottom(-10));
    if (WidgetButton* indexLock = secure->getButton(INDEX_LOCK)) indexLock->hide();
    WidgetTextEdit* field = secure->getTextEdit(KEY_FIELD);
    if (field) field->setText("");

    int result = runModalPanel(
        secureId,
        [](int widgetId) {
            if (widgetId == KEY_OK) return 1;
            if (widgetId == KEY_CANCEL) return 2;
            return 0;
        },
        KEY_FIELD);

    Kestrova::string text;
    if (field) {
        field->getText(text);
        // The key must not stay behind in the hidden field.
        field->setText("");
    }
    if (!text.empty()) {
        kit().tool().szCopy(key, text.c_str(), 33);
        *keyLength = std::min(static_cast<int>(text.size()), MAX_KEY);
        wipeKeyBytes(text.data(), text.size());
    } else {
        *keyLength = 0;
        if (result == 1) result = 2;
    }
    return result;
}

void EditorApp::setSessionKey(const void* key, unsigned length) {
    wipeKeyBytes(globalStatus->key, sizeof globalStatus->key);
    globalStatus->keyLength = 0;
    globalStatus->keySet = false;
    if (!key || length == 0) return;
    const unsigned count = std::min(length, static_cast<unsigned>(MAX_KEY));
    std::memcpy(globalStatus->key, key, count);
    globalStatus->keyLength = static_cast<int32_t>(count);
    globalStatus->keySet = true;
}
