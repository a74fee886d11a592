#pragma once
// The scales and pointer speeds a drag is tried at, in the offscreen tests and on the X server:
// in a logical presentation every window pixel the pointer moves is a fraction of a picture pixel.
struct DragScale {
    const char* scale;
    int windowWidth, windowHeight, logicalWidth, logicalHeight;
};
inline constexpr DragScale kDragScales[] = {
    {"1", 800, 600, 800, 600}, {"1.04", 1040, 780, 1000, 750}, {"1.5625", 1000, 750, 640, 480},
    {"2", 800, 600, 400, 300}, {"3", 960, 720, 320, 240},
};

struct DragSpeed {
    const char* speed;
    int pixels, moves;  // window pixels per motion, on each axis
};
inline constexpr DragSpeed kDragSpeeds[] = {{"slow", 1, 40}, {"fast", 7, 12}};
