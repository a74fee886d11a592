// A font's measures for pieces of long texts, through its metrics.
#include "graphics/font/text_measure.h"

#include "graphics/font/font_pimpl.h"

namespace Kestrova {

// The object borrows a pointer to metrics that live inside the font's part, so the font must
// outlive it. The image is looked for only here: later calls test the stored pointer.
TextMeasure::TextMeasure(const Font& font, unsigned char mask) : mask(mask) {
    const Font::PIMPL& part = partOf<Font::PIMPL>(font);
    metrics = part.hasImage() ? &part.metrics : nullptr;
    // XOR with mask 0 keeps the metrics' own key, and two different masks on one key give two
    // different keys.
    key = metrics ? metrics->layoutKey() ^ mask : 0;
}

int64_t TextMeasure::advance(std::string_view piece) const { return metrics ? metrics->advance(piece, mask) : 0; }

int64_t TextMeasure::width(std::string_view text, size_t from, int64_t fromPen) const {
    return metrics ? metrics->width(text, mask, from, fromPen) : 0;
}

int64_t TextMeasure::characterAt(std::string_view text, int64_t x) const {
    return metrics ? metrics->characterAt(text, x, mask) : -1;
}

void TextMeasure::span(std::string_view text, int64_t left, int64_t right, size_t& first, int64_t& firstPen,
                       size_t& end) const {
    // With no metrics each byte sits at pen 0, so the span is the whole text.
    if (metrics) return metrics->span(text, left, right, first, firstPen, end, mask);
    first = 0;
    firstPen = 0;
    end = text.size();
}

uint64_t TextMeasure::charactersMeasured() { return FontMetrics::charactersMeasured(); }

}  // namespace Kestrova
