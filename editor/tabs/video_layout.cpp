// The Videos tab's rectangles and the facts it reads from a video.
#include "tabs/video_layout.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Video.h>

#include <algorithm>
#include <cstring>

#include "shell/global_status.h"

using namespace Kestrova;

bool videoPreviewRect(const GlobalStatus* status, SDL_FRect* box) {
    if (!status || !box) return false;
    // A 1280 x 720 window gives x = (1280 - 200 - 800) / 2 + 200 = 340 and y = (720 - 40 - 450) /
    // 2 + 40 = 155.
    box->x = (static_cast<float>(status->screenWidth) - 200 - VIDEO_BOX_WIDTH) * 0.5f + 200;
    box->y = (static_cast<float>(status->screenHeight) - 40 - VIDEO_BOX_HEIGHT) * 0.5f + 40;
    box->w = VIDEO_BOX_WIDTH;
    box->h = VIDEO_BOX_HEIGHT;
    return true;
}

bool fitVideoRect(const GlobalStatus* status, Video* video, SDL_FRect* box, SDL_FRect* picture) {
    if (!video || !picture) return false;
    const int width = video->getWidth(), height = video->getHeight();
    SDL_FRect area{};
    // Tested before the divisions below; on false neither output has been written.
    if (width <= 0 || height <= 0 || !videoPreviewRect(status, &area)) return false;
    // The smaller ratio keeps both sides inside the box: 640 x 480 gives min(0.9375, 1.25), so a
    // 600 x 450 picture with 100 pixels free at each side. Small videos are enlarged: 320 x 180
    // grows by 2.5 to fill the box.
    const float scale =
        std::min(VIDEO_BOX_HEIGHT / static_cast<float>(height), VIDEO_BOX_WIDTH / static_cast<float>(width));
    picture->w = static_cast<float>(width) * scale;
    picture->h = static_cast<float>(height) * scale;
    picture->x = (VIDEO_BOX_WIDTH - picture->w) * 0.5f + area.x;
    picture->y = (VIDEO_BOX_HEIGHT - picture->h) * 0.5f + area.y;
    if (box) *box = area;
    return true;
}

Kestrova::string videoFileExtension(const VideoInfo& info) {
    Kestrova::string container(info.container, strnlen(info.container, sizeof info.container));
    Main::instance().tool().strToLowerCase(container);
    const auto holds = [&](const char* part) { return container.find(part) != Kestrova::string::npos; };
    // Searched by substring because a demuxer may name several formats at once, as in
    // "mov,mp4,m4a,3gp,3g2,mj2".
    if (container.size() > 2) {
        if (holds("mov") || holds("mp4")) return "mp4";
        if (holds("avi")) return "avi";
    }
    if (container == "h264" || container == "raw h264") return "h264";
    return "mp4";
}

bool videoHasAudio(Video* video) {
    VideoInfo info;
    if (!video || !video->getInfo(&info)) return false;
    return info.audioCodec[0] != '\0' && info.audioChannels > 0;
}
