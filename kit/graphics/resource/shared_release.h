#pragma once
// Letting go of a loaded picture, sprite or font that others may share: loading a name that is
// already open hands out a child, and a root cannot close while children share it, so its
// holder lets go instead and the root goes with its last child.
#include <Kestrova/Base.h>

namespace Kestrova {

// Each closes the object with that id now, or, while children share it, once the last child
// goes. 0; the manager's close code otherwise (an unknown id, an image another resource owns).
// Application thread only.
int releaseSharedImage(int imageId);
int releaseSharedSprite(int spriteId);
int releaseSharedFont(int fontId);

}  // namespace Kestrova
