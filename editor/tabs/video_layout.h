#pragma once
// Where the Videos tab shows a video, and what it reads from one: the 800 x 450 preview box
// centred in the preview area, the video's picture fitted into it with its aspect ratio kept,
// the extension an export gets from the container, and whether the video has sound.
#include <Kestrova/Base.h>
#include <SDL3/SDL_rect.h>

namespace Kestrova {
class Video;
struct VideoInfo;
}  // namespace Kestrova

struct GlobalStatus;

inline constexpr float VIDEO_BOX_WIDTH = 800;
inline constexpr float VIDEO_BOX_HEIGHT = 450;

// The box right of the 200-pixel tab panel and below the 40-pixel menu bar, centred in the
// window size of the status. False only without a status.
bool videoPreviewRect(const GlobalStatus* status, SDL_FRect* box);
// The box, and the video's picture scaled by min(450 / height, 800 / width) and centred in
// it. False without a video or when its width or height is 0 or less.
bool fitVideoRect(const GlobalStatus* status, Kestrova::Video* video, SDL_FRect* box, SDL_FRect* picture);
// From the container (demuxer) name, lower-cased: one holding "mov" or "mp4" gives "mp4",
// "avi" gives "avi" (names longer than two characters), "h264" and "raw h264" give "h264",
// anything else "mp4".
Kestrova::string videoFileExtension(const Kestrova::VideoInfo& info);
// True when the video's first audio stream has a codec name and at least one channel.
bool videoHasAudio(Kestrova::Video* video);
