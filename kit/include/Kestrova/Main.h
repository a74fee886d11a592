#pragma once
// The kit's single entry object: it builds every module, reaches each one and tears them
// all down again.
#include <Kestrova/Base.h>

#include <cstdint>

union SDL_Event;

namespace Kestrova {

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
    static Main& instance();
    static bool isInit();
    static void terminate();

    int update(SDL_Event* event);
    bool info(int key) override;

    const string& getVersion() const;
    const string& getCopyright() const;
    void printVersion();
    bool requireVersion(uint8_t major, uint8_t minor);

    float getDeltaTime() const;
    float getLogicDeltaTime() const;
    float getInterpolationFactor() const;

    const char* getKeyName(unsigned key) const;
    bool getKeyState(unsigned key) const;
    int getKeyboardFocus() const;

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
