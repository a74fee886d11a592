#pragma once
// Frame sequences for the scene import: what the probe reads of animated images and videos,
// and the progress panel shown while a sequence is converted into an animated tile layer.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {
class Main;
class WidgetProgress;
}  // namespace Kestrova
class ResourceManager;

// Width, height, frame count and total duration of an animated image (GIF or WebP). True when
// width, height and frame count are all at least 1; the outputs are 0 otherwise.
bool readAnimationInfo(const Kestrova::string& path, int& width, int& height, int& frameCount, int& durationMs);
// Width, height and duration of a video. True when width and height are at least 1.
bool readVideoMetadata(Kestrova::Main& kit, const Kestrova::string& path, int& width, int& height,
                       int& durationMs);

// The modal progress panel of a conversion: its id (0 without a panel) and its bar.
struct ImportProgress {
    int32_t panelId = 0;
    Kestrova::WidgetProgress* bar = nullptr;
};
ImportProgress openImportProgress(Kestrova::Main& kit, ResourceManager* resources, const Kestrova::string& title,
                                  int frameCount);
void closeImportProgress(Kestrova::Main& kit, ImportProgress& progress);
void showVideoImportTips();
