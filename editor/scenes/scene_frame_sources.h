#pragma once
// Frame sequences for the scene import: what the probe reads of animated images and videos,
// and the progress panel shown while a sequence is converted into an animated tile layer.
#include <Kestrova/Memory.h>

#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {
class Main;
class WidgetProgress;
}  // namespace Kestrova
class ResourceManager;

// Width, height, frame count and total duration of an animated image (GIF or WebP). True when
// width, height and frame count are all at least 1; the outputs are 0 otherwise.
bool readAnimationInfo(const Kestrova::string& path, int& width, int& height, int& frameCount, int& durationMs);
// Every frame of an animated image as a new ARGB8888 surface with its delay in ms (below 1 ms:
// 100), and the canvas size. 0; -767 not loaded; -1279 no frame; -1535 a frame not converted
// (the lists are then empty).
int decodeAnimationFrames(const Kestrova::string& path, Kestrova::vector<SDL_Surface*>& frames,
                          Kestrova::vector<int32_t>& delays, int& width, int& height);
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
// Runs the kit's loop until a logic tick, so that the progress panel is drawn. False when a
// quit request arrived: it is pushed back for the editor's own loop and the import stops.
bool pumpImportEvents(Kestrova::Main& kit);
// What the imports and the converter call after each move of the progress bar: pumpImportEvents,
// unless a test put another pump in its place to stop at a chosen step (null puts it back).
using ImportEventPump = bool (*)(Kestrova::Main&);
ImportEventPump replaceImportEventPump(ImportEventPump pump);
bool pumpImportStep(Kestrova::Main& kit);
