#pragma once
// Measuring pieces of long texts for views that show a little of them. Advances of pieces cut
// anywhere add up to the pen position drawing the whole text reaches, so a view can keep the
// pen positions of far places and measure from there, not from the text's start.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kestrova {

class Font;
class FontMetrics;

class TextMeasure {
public:
    // The font's measures; with a `mask`, every UTF-8 character counts as that character and
    // its other bytes as nothing, as a masked text is drawn. A font without image measures
    // every text as empty.
    TextMeasure(const Font& font, unsigned char mask);

    // Changes whenever a text would measure differently (another font, spacing or mask).
    uint64_t layoutKey() const { return key; }
    // How far `piece` moves the pen when more text follows it.
    int64_t advance(std::string_view piece) const;
    // The width of `text` drawn alone (Font::getWidth), walked only from byte `from`, which
    // drawing the text places at pen position `fromPen`.
    int64_t width(std::string_view text, size_t from = 0, int64_t fromPen = 0) const;
    // Index of the byte whose character covers pixel `x` (Font::getCursorPositionByPixel); -1
    // beyond the text.
    int64_t characterAt(std::string_view text, int64_t x) const;
    // The bytes [first, end) that reach between pixels `left` and `right`, the first drawn at
    // `firstPen` (Font::getSpan). Walks no further than `right`.
    void span(std::string_view text, int64_t left, int64_t right, size_t& first, int64_t& firstPen,
              size_t& end) const;

    // Characters walked by every font measure so far, for tests that show a view measures
    // only what it shows.
    static uint64_t charactersMeasured();

private:
    const FontMetrics* metrics;
    unsigned char mask;
    uint64_t key;
};

}  // namespace Kestrova
