#pragma once
// Pen positions inside the long lines of a text field, kept from frame to frame. A long line is
// cut into pieces of a few hundred bytes whose advances are measured once, so that a view
// anywhere in a line of megabytes measures a piece or two and what it shows, not the line from
// its start; an edit has only the pieces it touched measured again, and another font or mask
// all of them.
#include "gui/textedit/undoable_lines.h"

namespace Kestrova {

class TextMeasure;

class LineRulers : public LinesWatcher {
public:
    // Measures of line `index` (0-based) whose text is `line`, as `measure` measures them.
    // The width of the line's first `count` bytes (as Font::getWidth).
    int64_t width(const TextMeasure& measure, size_t index, const string& line, size_t count);
    // The byte whose character covers pixel `x` (as Font::getCursorPositionByPixel); -1
    // beyond the line.
    int64_t characterAt(const TextMeasure& measure, size_t index, const string& line, int64_t x);
    // The bytes [first, end) that reach between pixels `left` and `right`, the first drawn at
    // `firstPen` (as Font::getSpan).
    void span(const TextMeasure& measure, size_t index, const string& line, int64_t left, int64_t right,
              size_t& first, int64_t& firstPen, size_t& end);

    void linesReplaced(size_t first, size_t oldCount, size_t newCount) override;
    void bytesReplaced(size_t index, size_t at, size_t oldLength, size_t newLength) override;

private:
    // Byte `byte` of a line is drawn `pen` pixels from the line's start.
    struct Mark {
        size_t byte;
        int64_t pen;
    };
    struct Piece {
        size_t bytes;
        int64_t advance;  // -1 until measured
    };
    struct Ruler {
        size_t index;
        uint64_t layoutKey;
        vector<Piece> pieces;
        // Where pieces [0, starts.size()) start; the first is known whenever there are pieces.
        vector<Mark> starts;
    };

    // `bytes` cut into unmeasured pieces of about a piece's length; none for no bytes.
    static vector<Piece> piecesOf(size_t bytes);
    vector<Ruler>::iterator findRuler(size_t index);
    // The ruler of a line longer than a piece, made when first asked for; null for a shorter
    // line, which is measured from its start.
    Ruler* rulerOf(const TextMeasure& measure, size_t index, const string& line);
    // The known place nearest before byte `byte`, or before pen position `pen`.
    Mark markAtByte(Ruler* ruler, const TextMeasure& measure, const string& line, size_t byte);
    Mark markAtPen(Ruler* ruler, const TextMeasure& measure, const string& line, int64_t pen);
    // Where the piece after the last known start starts, measuring the last one if needed.
    Mark nextStart(Ruler& ruler, const TextMeasure& measure, const string& line);

    vector<Ruler> rulers;  // by line index
};

}  // namespace Kestrova
