#pragma once
// The kit's modules, for code that reaches a sibling module through the kit: found while
// the kit is up and while it is torn down; null once a module is gone or while the kit is down.
namespace Kestrova {

class ArchiveMgr;
class AudioTrackMgr;
class ConfigMgr;
class CursorMgr;
class FontMgr;
class GFX;
class GUIMgr;
class ImageMgr;
class SpriteMgr;
class TileMgr;
class Timer;
class Tool;
class VideoMgr;

ArchiveMgr* kitArchiveMgr();
AudioTrackMgr* kitAudioTrackMgr();
ConfigMgr* kitConfigMgr();
CursorMgr* kitCursorMgr();
FontMgr* kitFontMgr();
GFX* kitGFX();
GUIMgr* kitGUIMgr();
ImageMgr* kitImageMgr();
SpriteMgr* kitSpriteMgr();
TileMgr* kitTileMgr();
Timer* kitTimer();
Tool* kitTool();
VideoMgr* kitVideoMgr();

}  // namespace Kestrova
