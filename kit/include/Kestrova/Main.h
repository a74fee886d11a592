#pragma once
// The kit's single entry object: it builds every module, reaches each one and tears them
// all down again. Only the application's thread may call it.
//
// A game's loop, once its screen is shown and the timer started:
//
//     SDL_Event event;
//     while (running) {
//         if (kit.update(&event) == 0) runOneLogicTick();   // 0: a fixed logic tick ran
//         if (event.type == SDL_EVENT_QUIT) running = false;  // SDL's events come through
//     }
//
// Drawing happens in the screens' render callbacks (Screen::setRenderCallback), which
// Main::update calls once per drawn frame before it presents every shown screen.
#include <Kestrova/Base.h>

#include <cstdint>

union SDL_Event;

namespace Kestrova {

// The kit's own SDL event type. Main::update and the GUI's widgets hand it over in an
// SDL_Event whose `user.code` says what happened; the kit does not register the type with SDL.
inline constexpr uint32_t KIT_EVENT = 0xE5A3;

enum eKitEventCode : int32_t {
    KEC_NOTHING = 0,           // no SDL event was pending, or a key went to a text field or the console
    KEC_LOGIC_TICK = 1,        // seen by the GUI only, never by the application
    KEC_FRAME_DRAWN = 2,       // every shown screen was drawn and presented
    KEC_WIDGET_ACTION = 3,     // widget events: `user.data1` the widget's id, `user.data2` its value
    KEC_WIDGET_HOVER = 4,
    KEC_WIDGET_FOCUS_LOST = 5,
    KEC_WIDGET_SELECTION = 6,  // list or combo box
    KEC_WIDGET_SLIDER = 7,
    KEC_WIDGET_CHECK = 8,      // check boxes and panels
    KEC_WIDGET_EDIT = 9,       // text and number fields
};

class ArchiveMgr;
class AudioTrackMgr;
class ConfigMgr;
class CursorMgr;
class FontMgr;
class GFX;
class GUIMgr;
class ImageMgr;
class LogMgr;
class NetTCP;
class ParticleMgr;
class Physics;
class SceneMgr;
class SpriteMgr;
class TileMgr;
class Timer;
class Tool;
class VideoMgr;
class XMLMgr;

class KESTROVA_API Main : public Base {
public:
    // The kit, built with every module and the default console on the first call. An
    // allocation failure while building it is fatal (the process exits with code 1); so is a
    // call after CMem::destroy has ended the memory accounting, which serves no kit again.
    static Main& instance();
    static bool isInit();
    // Closes every module and every object still open, and SDL when the kit started it. A
    // later instance() builds a fresh kit, unless CMem::destroy has been called in between.
    // CMem::destroy, if called, comes after this; the kit's strings and vectors still alive
    // then stay valid and may be destroyed later (a free after it is ignored).
    static void terminate();

    // One step of the application's loop: hands over one pending SDL event, or runs one fixed
    // logic tick, or draws a frame when one is due. `event` (may be null) receives the SDL
    // event, or a KIT_EVENT whose code is KEC_NOTHING or KEC_FRAME_DRAWN.
    // Returns 1 when the caller should call again at once (an event was handed over, or, with
    // a logic rate of 1 or more, the frame part ran) and 0 when a fixed logic tick has just
    // run, or, with no logic rate, when a whole tick-and-frame cycle ran.
    // The pace comes from the timer: until Timer::init runs, its rates read -1 and every call
    // without an event runs one tick and draws one frame, as fast as it is called.
    // The grave key's release shows or hides the default console (a disabled console stays as
    // it is); while it toggles the console, the text the key types reaches no field and is
    // handed over as a KIT_EVENT of code KEC_NOTHING.
    // A key's press, its repeats and its release go to one owner: a key whose press a text
    // field or the console took is handed over as KEC_NOTHING up to its release, and a key
    // whose press the game received reaches the game (and no field) up to its release, whoever
    // takes the keyboard meanwhile.
    // SDL's text input is the kit's: on while a text field or the console holds the keyboard,
    // off otherwise (set before each event is read), so a game's own name entry reading
    // SDL_EVENT_TEXT_INPUT gets no text; a WidgetTextEdit takes it. The text a field or the
    // console takes is handed over as KEC_NOTHING, as its key is.
    // Every mouse event is handed over, after the GUI has acted on it: what the game shows
    // under the pointer from its own handler of a press (a box, a timed note, a menu) gets
    // neither that press nor its release. A press whose widget asks a modal Tool::messageBox
    // from its callback is handed over after the box, with the pointer (CursorMgr::getX, getY)
    // wherever the player left it: judge such a press by its own button.x, button.y.
    // A modal Tool::messageBox takes the keyboard from a field outside it that holds it: the
    // field commits its text, as when clicked away from, and takes keys again only once
    // clicked after the box.
    int update(SDL_Event* event);
    bool info(int key) override;

    // Plays the kit's intro on a shown screen: the logo fades in with music, stays 5 s or until
    // Escape, Return or a quit (pressed in the fade-in too, they end the wait before it begins),
    // and fades to black. Blocks, running update itself; the keys and the pointer are the
    // intro's while it runs and reach none of the game's panels (a widget that held a press lets
    // go of it without acting), but for a modal box asked meanwhile, which owns them while it is
    // up. The game gets the releases of what it saw pressed, and a quit that ended the wait, once
    // it is over. False at once for a screen that is missing or not shown (the cursor left as it
    // was).
    bool intro(int screenId);

    // "Kestrova GDK v0.80.0 (build 2753) " and the platform the build runs on ("Linux64").
    const string& getVersion() const;
    const string& getCopyright() const;
    // Logs the version, the copyright and the build date at the info level.
    void printVersion();
    // True when this library is at least major.minor; otherwise logs an error and returns false.
    bool requireVersion(uint8_t major, uint8_t minor);

    // Seconds the last loop cycle took, at most 0.25.
    float getDeltaTime() const;
    // The length of one logic tick (1 / logic rate), or getDeltaTime() without a logic rate.
    float getLogicDeltaTime() const;
    // How far the time stands between the last logic tick and the next one, 0 to 1; render
    // callbacks draw moving things that far between their previous and their new position.
    float getInterpolationFactor() const;

    // SDL's name of an SDL key code (SDLK_...).
    const char* getKeyName(unsigned key) const;
    // Whether the key (an SDL key code) is down as the game sees keys: from the press update()
    // handed it up to the release. A key whose press went to a text field, the console, a modal
    // box or the intro reads up, held or not; a key the game holds stays down up to its
    // release, whatever takes the keyboard meanwhile.
    bool getKeyState(unsigned key) const;
    // The id of the screen whose window has the keyboard focus; -1 when no window has it,
    // EC_UNKNOWN_ID when a window that is no screen of the kit has it.
    int getKeyboardFocus() const;

    // The modules. They live as long as the kit: never keep one past terminate().
    ArchiveMgr& archiveMgr();
    AudioTrackMgr& audioTrackMgr();
    ConfigMgr& configMgr();
    CursorMgr& cursorMgr();
    FontMgr& fontMgr();
    GFX& gfx();
    GUIMgr& guiMgr();
    ImageMgr& imageMgr();
    LogMgr& logMgr();
    NetTCP& netTCP();
    ParticleMgr& particleMgr();
    Physics& physics();
    SceneMgr& sceneMgr();
    SpriteMgr& spriteMgr();
    TileMgr& tileMgr();
    Timer& timer();
    Tool& tool();
    VideoMgr& videoMgr();
    XMLMgr& xmlMgr();

    class PIMPL;

private:
    Main();
    ~Main() override;
    static Main* pInstance;
};

}  // namespace Kestrova
