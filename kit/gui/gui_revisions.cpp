#include "gui/gui_revisions.h"

namespace Kestrova {

namespace {

// The GUI runs on the application's thread only.
uint32_t themeRevision = 0;
uint32_t visibilityRevision = 0;

}  // namespace

uint32_t getThemeRevision() { return themeRevision; }

void bumpThemeRevision() { ++themeRevision; }

uint32_t getVisibilityRevision() { return visibilityRevision; }

void bumpVisibilityRevision() { ++visibilityRevision; }

}  // namespace Kestrova
