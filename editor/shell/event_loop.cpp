// The editor's event loop and the dispatch of each event by its type.
#include "shell/event_loop.h"

#include <Kestrova/Main.h>
#include <SDL3/SDL_events.h>

#include <cstdint>

#include "shell/editor_app.h"

using namespace Kestrova;

namespace {

// One event of the main loop; true when it was a quit the application accepted. Only that
// ends the loop: a panel that a quit closed has put the quit back into SDL's queue, and it
// comes here to be asked about like any other.
bool dispatch(EditorApp& app, const SDL_Event& event) {
    switch (event.type) {
    case SDL_EVENT_QUIT: return app.onQuit() == EditorApp::QUIT;
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL: app.handleEvent(event); break;
    case SDL_EVENT_TEXT_INPUT: app.updateControls(); break;
    case KIT_EVENT:
        switch (event.user.code) {
        case KEC_WIDGET_ACTION:
        case KEC_WIDGET_SELECTION:
        case KEC_WIDGET_SLIDER:
        case KEC_WIDGET_CHECK:
        case KEC_WIDGET_EDIT:
            app.onAction(static_cast<int>(reinterpret_cast<intptr_t>(event.user.data1)),
                         static_cast<int>(reinterpret_cast<intptr_t>(event.user.data2)));
            break;
        case KEC_NOTHING:
        case KEC_WIDGET_HOVER:
        case KEC_WIDGET_FOCUS_LOST: app.updateControls(); break;
        default: break;
        }
        break;
    default: break;
    }
    return false;
}

}  // namespace

void runEventLoop(EditorApp& app) {
    Main& kit = Main::instance();
    for (;;) {
        app.updateFrame();
        int more = 1;
        while (more == 1) {
            SDL_Event event{};
            more = kit.update(&event);
            if (dispatch(app, event)) return;
        }
    }
}
