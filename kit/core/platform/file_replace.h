#pragma once
// Writing a file over whole: a reader sees the old file or the new one, never half of either
// (but for a file that must be written in place, below), and what the file was (its mode, its
// owner, the links that name it) stays what it was.
#include <Kestrova/Memory.h>

namespace Kestrova::platform {

// Puts the new contents into `descriptor`: an empty file open for writing and seeking,
// positioned at its start, which the caller must not close. False when the contents could
// not be made; the file is then left as it was.
using FileProducer = bool (*)(int descriptor, void* context);

// Replaces the file at `path` with what `produce` writes. A symbolic link is followed to the
// file it names (which is made when it does not exist yet), and the link stays. The bytes go
// to a sibling only this call can have, which takes the file's name when whole, with the
// file's mode and, where the system allows, its owner; a new file's mode follows the umask as
// any new file's does. A file several hard links name, one that is no plain file, or one in a
// folder that takes no new name is written in place instead, once its bytes are all made, so
// that every name keeps seeing it; room for them is set aside on the disk first, and where
// there is none the call fails with the file as it was (a file system that sets no room aside
// is written without). Such a file is not replaced atomically: a reader may see it while it is
// written, and a program stopped or a disk failing meanwhile leaves it cut, part new, part old.
// No sibling is left behind on any failure. A file that
// exists but may not be written is refused. Returns true when the file holds the new bytes;
// false otherwise, with `reason` a short text for the user ("cannot create 'x': ...") unless
// `produce` failed, whose own reason it leaves to the caller. Any thread.
bool replaceFileWhole(const char* path, FileProducer produce, void* context, string& reason);

// Gives `made`, a file the caller made beside `file` to take its name, what `file` is: its
// mode and, where the system allows, its owner, or else its group. Links are not followed:
// both name the files themselves. True when `file` does not exist (any more); false, errno
// set, when it cannot be reached or the mode not given.
bool takeOwnerAndModeOf(const char* file, const char* made);

}  // namespace Kestrova::platform
