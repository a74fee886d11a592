#pragma once
// The size, frame count and running time of an animated GIF or WebP, read from its header and
// frame table alone: no frame is decoded, so a file can be measured, and refused, before it
// costs the memory of its pictures.
#include <cstddef>
#include <cstdint>

struct AnimationHeader {
    // The canvas; for a GIF, its logical screen widened to its first picture where that
    // picture reaches past it, as the decoder draws every frame on it.
    int width = 0;
    int height = 0;
    int frameCount = 0;
    // The sum of the frame delays in ms, each below 1 counted as 100; 0 for a single frame.
    int durationMs = 0;
};

// False, with `header` zeroed, unless the bytes are a GIF or WebP whose canvas is at least
// 1x1 and which holds at least one whole frame. A file cut short counts its whole frames.
bool readAnimationHeader(const uint8_t* data, size_t size, AnimationHeader& header);
