#pragma once
// Drawing one emitter, and the geometry that drawing and the bounds share.
#include "particles/particle_visual_state.h"

struct SDL_Renderer;

namespace Kestrova {

class Sprite;

// 0 or the first negative error of the emitter's draw on that target.
int renderEmitter(ParticleEmitter::PIMPL& e, int target);

// Pixels, rectangles and lines through an SDL renderer with the emitter's blend mode.
int primitivesOnRenderer(ParticleEmitter::PIMPL& e, SDL_Renderer* renderer);

// Half of a line particle: the segment runs from the position minus this to the position plus it.
SDL_FPoint lineHalfExtent(const ParticleEmitter::PIMPL& e, const Particle& p, const ParticleVisualState& s);

// A packed hot-spot word against the frame size: top byte 0x60 is the size plus the signed
// 24-bit offset below it, 0x61 half the size plus the offset; anything else is a plain offset.
int decodeHotSpot(int value, int frameSize);

// The frame geometry a sprite visual draws with.
struct SpriteFrames {
    int frameW = 0, frameH = 0;
    int animation = 0, first = 0, frames = 1, current = 0;
    int hotX = 0, hotY = 0;
};
bool readSpriteFrames(const ParticleEmitter::PIMPL& e, Sprite& sprite, SpriteFrames& out);

}  // namespace Kestrova
