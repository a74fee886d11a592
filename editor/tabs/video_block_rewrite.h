#pragma once
// A video played from its block of an archive reads its container bytes in place, so the kit
// cannot write that block from the video itself: a changed tag of a stored video is written
// through a copy of its record in a scratch archive of the editor's own.
#include <Kestrova/Base.h>

// Writes the open video `videoId` over its own block `name` of the archive `archiveId`, the
// record passing through a scratch archive first; the video is then read again from its block
// (the new one, or the old one untouched when the write was refused) and `videoId` names it, 0
// when not even that loads. 0, or the kit's code for the refused step; on a refusal before the
// write, the video stays open as it was.
int rewriteOwnVideoBlock(int& videoId, int archiveId, const Kestrova::string& name);
