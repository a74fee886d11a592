#pragma once
// The configuration manager: screens (a window with its renderer each), the audio
// device with its gains, and the pause the update loop takes after each pass.
#include <Kestrova/Base.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

#include <cstdint>
#include <functional>

typedef struct MIX_Mixer MIX_Mixer;

namespace Kestrova {

enum eConfigRendererDriver : int {
    CRD_DEFAULT = 0,
    CRD_SOFTWARE = 1,
    CRD_OPENGL = 2,
    CRD_OPENGLES2 = 3,
    CRD_VULKAN = 4,
    CRD_DIRECT3D = 5,
    CRD_DIRECT3D11 = 6,
    CRD_DIRECT3D12 = 7,
    CRD_X11 = 8,
    CRD_METAL = 9,
    CRD_GPU = 10,
};

enum eConfigScreenMode : int {
    CSM_WINDOW = 0,
    CSM_FULLSCREEN = 1,
    CSM_EXCLUSIVE = 2,
};

enum eConfigAudioDriver : int {
    CAD_OFF = -1,
    CAD_DEFAULT = 0,
    CAD_WASAPI = 1,
    CAD_DIRECTSOUND = 2,
};

enum eConfigAudioFreq : int {
    CAF_DEFAULT = 0,
    CAF_22050 = 22050,
    CAF_44100 = 44100,
    CAF_48000 = 48000,
};

enum eConfigAudioSample : int {
    CAS_DEFAULT = 0,
    CAS_U8 = 0x0008,
    CAS_S16 = 0x8010,
    CAS_F32 = 0x8120,
};

enum eConfigAudioMode : int {
    CAM_DEFAULT = 0,
    CAM_MONO = 1,
    CAM_STEREO = 2,
    CAM_SURROUND21 = 3,
    CAM_SURROUND41 = 5,
};

class ConfigMgr;
enum eAudioTrackTag : int;  // <Kestrova/Audio.h>

// One window with its renderer. Every setting is kept while the window does not
// exist and is applied when it is first shown. Screen ids run from 0x04000000; the kit makes
// the first one itself, named "default" (ConfigMgr::get(0)), and never shows it on its own:
// an application draws on the default screen after showing it, or on a screen it creates
// (ConfigMgr::create) and shows, naming that screen's id as the drawing target.
class KESTROVA_API Screen : public ObjectBase {
public:
    bool info(int key) override;

    // Makes the window and its renderer from the kept settings (starting SDL's video when
    // needed), or shows the hidden window again. 0; EC_REFUSED when SDL's video cannot start,
    // EC_REFUSED_3 when the window cannot be made, EC_NO_RENDERER when the driver asked for
    // has no renderer here (the screen stays without window and can be shown again).
    int show();
    // False when the screen was never shown.
    bool hide();
    // GS_NONE (never shown), GS_SHOWN or GS_HIDDEN.
    eGeneralStatus status() const;

    // The renderer asked for; a shown screen is made again with it. With CRD_SOFTWARE (or
    // CRD_DEFAULT while SDL's render-driver hint says "software"), the kit turns SDL's
    // framebuffer acceleration off before the window is made, so that frames go to the window
    // without OpenGL; an SDL_FRAMEBUFFER_ACCELERATION the application or environment set wins.
    // 0, EC_BAD_ARGUMENT for an unknown driver, or show()'s codes.
    int setDriver(eConfigRendererDriver driver);
    eConfigRendererDriver getDriver() const;
    // What SDL picked for CRD_DEFAULT once shown; otherwise the driver asked for.
    eConfigRendererDriver getDriverInUse() const;
    // 0, EC_BAD_ARGUMENT for an unknown mode, or show()'s codes when the window is made again.
    // A window made again has its size when the call returns, as after setSize.
    int setMode(eConfigScreenMode mode);
    eConfigScreenMode getMode() const;
    bool setVSync(bool on);
    bool getVSync() const;
    bool setBorder(bool on);
    bool getBorder() const;
    // False for an empty title.
    bool setTitle(const string& title);
    const string& getTitle() const;
    // The pixels are not copied: they must stay valid while the screen exists.
    int setIcon(SDL_Surface* icon);
    bool setPosition(int x, int y);
    int getX() const;
    int getY() const;
    // The window's size in pixels, which also becomes the logical size (logical presentation
    // off); the size the window already has changes nothing, its logical presentation
    // included. Panels and consoles attached to the screen are placed again. On a shown
    // screen the call returns once the window has its new size (the window system may apply
    // it later than asked, as X11 does; SDL_SyncWindow waits for it, within SDL's bound), so
    // getWidth and getHeight read right after it answer the new size. A window manager may
    // give another size: getWidth and getHeight then answer the size the window got, and
    // Main::update passes on SDL_EVENT_WINDOW_RESIZED with it, also when the window manager
    // answers after the call returned; the screen's panels and consoles follow that size. 0;
    // EC_BAD_ARGUMENT below 1, EC_REFUSED in a fullscreen mode, EC_REFUSED_2 / EC_REFUSED_3
    // when SDL refuses the new window size or logical size.
    int setSize(int width, int height);
    // The window's size in pixels; before the first show, the size asked for.
    int getWidth() const;
    int getHeight() const;
    // The size drawing coordinates refer to, and how it is fitted into the window.
    bool setLogicalPresentation(int width, int height, SDL_RendererLogicalPresentation mode);
    bool getLogicalPresentation(int* width, int* height, SDL_RendererLogicalPresentation* mode) const;
    // Drawing on the screen is cut to `rect` (null: no clipping); false before show().
    bool setClipRect(SDL_Rect* rect);
    bool getClipRect(SDL_Rect* rect) const;
    bool isClipRectEnabled() const;
    // Fills the whole renderer target with the colour; false before show().
    bool clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Where the application draws the screen: Main::update calls it once per drawn frame,
    // with 1 when logic ticks ran in that loop cycle (else 0), then presents every shown
    // screen. Its result is not used. An empty function removes it.
    bool setRenderCallback(std::function<int(int)> callback);
    // The render callback set now (empty when none is), to put back after a while.
    std::function<int(int)> getRenderCallback() const;

    // SDL's window and renderer, owned by the screen; null until shown. They change when the
    // screen is made again (setDriver, setMode), so keep none of them across such calls.
    SDL_Window* getWindow();
    SDL_Renderer* getRenderer();
    // A new surface the caller destroys; null unless shown.
    SDL_Surface* getSnapshot();
    // What the renderer holds now, as a PNG file (its directory is made). Called from the
    // render callback, that is the frame as drawn so far: Main::update draws the GUI (panels,
    // consoles) after the callbacks, so they are not in it. 0; EC_BAD_ARGUMENT
    // for an empty path, EC_FILE_OPEN when the directory cannot be made, EC_REFUSED when not
    // shown or unreadable, -1 when the file cannot be written (SDL_GetError() tells why). A
    // file already there is replaced whole, keeping its mode and links, or left as it was.
    int saveSnapshot(const string& path);

    // Both block until the fade is complete, running the kit's update loop meanwhile, so
    // they are not for render callbacks. Events met during a fade are consumed, except a
    // quit and the releases of what the game saw pressed, which the next calls of
    // Main::update hand to the application once the fade is done.
    bool fadeToColor(uint8_t r, uint8_t g, uint8_t b, int ms, SDL_FRect* dst);
    bool fadeToImage(int imageId, int ms, SDL_FRect* dst, SDL_FRect* src);

    class PIMPL;

private:
    friend class ConfigMgr;
    Screen(int id, const string& name);
    ~Screen() override;
};

class KESTROVA_API ConfigMgr : public ManagerBase {
public:
    bool info(int id) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;

    // The screen with that id (0: the "default" screen), or null. Owned by the manager.
    Screen* get(int id);
    // The screen that owns an SDL window, or null.
    Screen* get(SDL_Window* window);
    // 0: everything back to its start values; any other value: the screens only.
    void reset(int mode);

    // Milliseconds Main::update sleeps at the end of each loop cycle, to leave the processor
    // to other programs; 0 never sleeps.
    uint8_t getMTFriendly() const;
    void setMTFriendly(uint8_t ms);

    // Opens the audio device and its mixer in the format asked for (the DEFAULT values ask for
    // 44100 Hz, signed 16-bit, stereo). Unlike the calls that answer an int, it answers a bool:
    // true when the device is open, false when the driver is CAD_OFF or the device cannot be
    // opened (the default log says why). On a device already open it opens it again in the new
    // format: the audio tracks stay loaded under their ids and what played stops; when the new
    // format cannot be opened, audio ends closed and the tracks are closed as by audioClose.
    bool audioInit(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode);
    // Closes the device and with it every audio track: their ids then answer null from
    // AudioTrackMgr::get, and sounds must be loaded again after the next audioInit. True.
    bool audioClose();
    bool audioIsReady(eConfigAudioFreq* freq, eConfigAudioSample* sample, eConfigAudioMode* mode);
    bool audioSetDriver(eConfigAudioDriver driver);
    eConfigAudioDriver audioGetDriver();
    const char* audioGetDriverInUse() const;
    bool audioSetMasterGain(float gain);
    float audioGetMasterGain() const;
    bool audioSetTagGain(eAudioTrackTag tag, float gain);
    float audioGetTagGain(eAudioTrackTag tag) const;
    // The mixer device opened by audioInit, owned by the kit; null before it.
    MIX_Mixer* audioGetMixer();

    // The configuration document (root zov_config) in a ZOV_XML archive block or an XML file:
    // loading applies it to the running kit, saving writes the current settings. A saved
    // configuration loads back the same: every screen's name, title, status, driver, mode,
    // switches, position, size (in a fullscreen mode the size asked for, not the display's),
    // logical size and mode, the loop's pause, and the audio driver, format and gains.
    // Loading creates missing screens, then sets each one's size before its mode (so a stored
    // fullscreen size is kept) and its logical presentation after both; a window is made again
    // only when its mode, driver or fullscreen size changed. An `audio` element with status 1
    // leaves a device already open with the same driver and format as it is (nothing playing
    // stops) and only sets the gains; another format reopens it as audioInit does, keeping
    // the audio tracks and their ids. 0, or the XML or archive error, -1279 when general,
    // video or audio is missing (what came before stays applied). save answers -511
    // (EC_BAD_ARGUMENT) and writes nothing when a screen's name or title holds a character XML
    // does not allow (a control character but tab and line breaks) or bytes that are not UTF-8
    // ("Caf\xE9" in ISO-8859-1, a cut or an overlong sequence); the log names it.
    int load(const string& archivePath, const string& name);
    int load(int archiveId, const string& name);
    int loadFromFile(const string& file);
    int save(const string& name, const string& archivePath);

    // The setup dialog: a window of its own where the user picks the renderer, resolution,
    // screen mode, vertical sync, audio format and volumes before the application starts.
    // It blocks, running Main::update itself, until the user leaves it, and changes nothing
    // of the running kit: its Save button writes the configuration block `configName` (root
    // zov_config) of the setup archive, which the application then applies with load().
    // `customSetup` names a ZOV_XML layout block of the archive (root zov_setup) merged
    // into the built-in layout; empty for none. `customKeys`, when not null, is emptied and
    // receives the keys of the layout's custom check boxes that are ticked when the user
    // leaves with OK. The settings shown last from one call to the next.
    // Returns 0 when the user chose OK with the settings saved (OK without a saved block
    // asks first), -1 when the user left by Exit, the key q, a quit event (which the next
    // call of Main::update hands on to the application) or answering Yes to that question, or
    // when the dialog could not be built.
    // The path form opens the archive file for writing, creating it when missing (an empty
    // path is "setup.kdc"), and closes it again; it answers the archive manager's error
    // when the file can be neither opened nor created. The id form needs an archive open
    // for writing; an id of 0 or below answers -1.
    int setup(const string& configName, const string& archivePath, const string& customSetup = "",
              vector<string>* customKeys = nullptr);
    int setup(const string& configName, int archiveId, const string& customSetup = "",
              vector<string>* customKeys = nullptr);

    class PIMPL;

private:
    // The kit's one configuration manager is Main::configMgr().
    friend class Main;
    ConfigMgr();
    ~ConfigMgr() override;
};

}  // namespace Kestrova
