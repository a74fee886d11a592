#pragma once
// An image's alpha modulation changed for one draw and restored afterwards.
#include <Kestrova/Image.h>

namespace Kestrova {

class AlphaForDraw {
public:
    AlphaForDraw(Image* image, int alpha) : image(image), previous(image ? image->getAlphaMod() : 255) {
        if (image) image->setAlphaMod(alpha);
    }
    ~AlphaForDraw() {
        if (image) image->setAlphaMod(previous);
    }
    AlphaForDraw(const AlphaForDraw&) = delete;
    AlphaForDraw& operator=(const AlphaForDraw&) = delete;

private:
    Image* image;
    int previous;
};

// An alpha lowered by an opacity of 0..255.
inline int scaledAlpha(int alpha, int opacity) { return alpha * opacity / 255; }

}  // namespace Kestrova
