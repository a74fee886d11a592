#pragma once
// What an emitter takes as its image or sprite visual: a picture whose particles stay small
// enough to draw by the thousand. Editors ask it to offer only the pictures an emitter takes.
namespace Kestrova {

// Whether the image `imageId` has pixels and is 64 by 64 pixels or smaller.
bool imageFitsParticleVisual(int imageId);

// Whether the sprite `spriteId` has a sheet, frames of 64 by 64 pixels or smaller and the
// animation `anim` (-1 for the sprite's current one).
bool spriteFitsParticleVisual(int spriteId, int anim);

}  // namespace Kestrova
