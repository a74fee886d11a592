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
// exist and is applied when it is first shown.
class KESTROVA_API Screen : public ObjectBase {
public:
    bool info(int key) override;

    int show();
    bool hide();
    eGeneralStatus status() const;

    int setDriver(eConfigRendererDriver driver);
    eConfigRendererDriver getDriver() const;
    eConfigRendererDriver getDriverInUse() const;
    int setMode(eConfigScreenMode mode);
    eConfigScreenMode getMode() const;
    bool setVSync(bool on);
    bool getVSync() const;
    bool setBorder(bool on);
    bool getBorder() const;
    bool setTitle(const string& title);
    const string& getTitle() const;
    // The pixels are not copied: they must stay valid while the screen exists.
    int setIcon(SDL_Surface* icon);
    bool setPosition(int x, int y);
    int getX() const;
    int getY() const;
    int setSize(int width, int height);
    int getWidth() const;
    int getHeight() const;
    bool setLogicalPresentation(int width, int height, SDL_RendererLogicalPresentation mode);
    bool getLogicalPresentation(int* width, int* height, SDL_RendererLogicalPresentation* mode) const;
    bool setClipRect(SDL_Rect* rect);
    bool getClipRect(SDL_Rect* rect) const;
    bool isClipRectEnabled() const;
    bool clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Called once per drawn frame with 1 when logic ticks ran in that frame.
    bool setRenderCallback(std::function<int(int)> callback);

    SDL_Window* getWindow();
    SDL_Renderer* getRenderer();
    // A new surface the caller destroys; null unless shown.
    SDL_Surface* getSnapshot();
    int saveSnapshot(const string& path);

    // Both block until the fade is complete, running the kit's update loop meanwhile, so
    // they are not for render callbacks. Events met during a fade are consumed, except a
    // quit, which is queued again for the application.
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
    ConfigMgr();
    ~ConfigMgr() override;
    bool info(int id) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;

    Screen* get(int id);
    Screen* get(SDL_Window* window);
    // 0: everything back to its start values; any other value: the screens only.
    void reset(int mode);

    uint8_t getMTFriendly() const;
    void setMTFriendly(uint8_t ms);

    bool audioInit(eConfigAudioFreq freq, eConfigAudioSample sample, eConfigAudioMode mode);
    bool audioClose();
    bool audioIsReady(eConfigAudioFreq* freq, eConfigAudioSample* sample, eConfigAudioMode* mode);
    bool audioSetDriver(eConfigAudioDriver driver);
    eConfigAudioDriver audioGetDriver();
    const char* audioGetDriverInUse() const;
    bool audioSetMasterGain(float gain);
    float audioGetMasterGain() const;
    bool audioSetTagGain(eAudioTrackTag tag, float gain);
    float audioGetTagGain(eAudioTrackTag tag) const;
    MIX_Mixer* audioGetMixer();

    // The configuration document (root zov_config) in a ZOV_XML archive block or an XML file:
    // loading applies it to the running kit, saving writes the current settings.
    int load(const string& archivePath, const string& name);
    int load(int archiveId, const string& name);
    int loadFromFile(const string& file);
    int save(const string& name, const string& archivePath);

    class PIMPL;
};

}  // namespace Kestrova
