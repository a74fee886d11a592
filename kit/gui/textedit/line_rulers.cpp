// Keeping the pen positions of the pieces of long lines, and measuring from the nearest one.
#include "gui/textedit/line_rulers.h"

#include <algorithm>
#include <string_view>

#include "graphics/font/text_measure.h"

namespace Kestrova {

namespace {

// Small enough that a piece costs less to measure than a view shows; large enough that the
// pieces of a line take a small part of the line's own memory.
constexpr size_t kPieceBytes = 256;
// More long lines than any field shows at once; beyond it the farthest ruler goes.
constexpr size_t kRulerLimit = 256;

std::ptrdiff_t offset(size_t index) { return static_cast<std::ptrdiff_t>(index); }

}  // namespace

// Cuts by byte count alone: 600 bytes give pieces of 256, 256 and 88, and the rounded-up reserve
// of (600 + 255) / 256 = 3 fits them exactly. Zero bytes give no pieces.
vector<LineRulers::Piece> LineRulers::piecesOf(size_t bytes) {
    vector<Piece> pieces;
    pieces.reserve((bytes + kPieceBytes - 1) / kPieceBytes);
    for (size_t at = 0; at < bytes; at += kPieceBytes) pieces.push_back(Piece{std::min(kPieceBytes, bytes - at), -1});
    return pieces;
}

// Returns the first ruler whose index is not below `index`, so a caller must still compare the
// index before using it. The same place is where a new ruler goes, which keeps `rulers` sorted for
// this search.
vector<LineRulers::Ruler>::iterator LineRulers::findRuler(size_t index) {
    return std::lower_bound(rulers.begin(), rulers.end(), index,
                            [](const Ruler& ruler, size_t wanted) { return ruler.index < wanted; });
}

LineRulers::Ruler* LineRulers::rulerOf(const TextMeasure& measure, size_t index, const string& line) {
    const uint64_t layoutKey = measure.layoutKey();
    const auto found = findRuler(index);
    if (found != rulers.end() && found->index == index) {
        // Another layout key makes the advances stale, so they go back to -1. Only the first start
        // survives, because byte 0 is at pen 0 in any font.
        if (found->layoutKey != layoutKey) {
            found->layoutKey = layoutKey;
            for (Piece& piece : found->pieces) piece.advance = -1;
            found->starts.resize(std::min<size_t>(found->starts.size(), 1));
        }
        return &*found;
    }
    if (line.size() <= kPieceBytes) return nullptr;
    // The ruler farthest from `index` makes room for the new one. The erase invalidates `found`,
    // so the insertion below searches again.
    if (rulers.size() >= kRulerLimit) {
        const auto distance = [index](const Ruler& ruler) {
            return ruler.index > index ? ruler.index - index : index - ruler.index;
        };
        rulers.erase(std::max_element(rulers.begin(), rulers.end(),
                                      [&](const Ruler& a, const Ruler& b) { return distance(a) < distance(b); }));
    }
    Ruler ruler{index, layoutKey, piecesOf(line.size()), {}};
    ruler.starts.push_back(Mark{0, 0});
    // The pointer leads into the vector, so it holds only until a ruler is added or removed.
    return &*rulers.insert(findRuler(index), std::move(ruler));
}

// Needs at least one known start, and no more starts than pieces. From a start at byte 256, pen
// 1800, a piece of 256 bytes with advance 1750 gives byte 512, pen 3550. The advance stays in the
// piece, so it is not measured twice.
LineRulers::Mark LineRulers::nextStart(Ruler& ruler, const TextMeasure& measure, const string& line) {
    const size_t last = ruler.starts.size() - 1;
    const Mark start = ruler.starts[last];
    Piece& piece = ruler.pieces[last];
    if (piece.advance < 0) piece.advance = measure.advance(std::string_view(line).substr(start.byte, piece.bytes));
    return Mark{start.byte + piece.bytes, start.pen + piece.advance};
}

LineRulers::Mark LineRulers::markAtByte(Ruler* ruler, const TextMeasure& measure, const string& line, size_t byte) {
    if (!ruler || ruler->starts.empty()) return Mark{0, 0};
    while (ruler->starts.size() < ruler->pieces.size()) {
        const Mark& last = ruler->starts.back();
        // Stops before the piece that holds `byte` is measured. For byte 600 the starts grow to 0,
        // 256 and 512; the next would be 768, so the mark is at 512.
        if (last.byte + ruler->pieces[ruler->starts.size() - 1].bytes > byte) break;
        ruler->starts.push_back(nextStart(*ruler, measure, line));
    }
    const auto after = std::upper_bound(ruler->starts.begin(), ruler->starts.end(), byte,
                                        [](size_t wanted, const Mark& mark) { return wanted < mark.byte; });
    // The first start is at byte 0, so `after` is past the beginning and the step back is valid.
    return *(after - 1);
}

LineRulers::Mark LineRulers::markAtPen(Ruler* ruler, const TextMeasure& measure, const string& line, int64_t pen) {
    if (!ruler || ruler->starts.empty()) return Mark{0, 0};
    while (ruler->starts.size() < ruler->pieces.size()) {
        const Mark next = nextStart(*ruler, measure, line);
        // Unlike the search by byte, this one must measure a piece to learn whether it passes
        // `pen`. A start beyond `pen` is not added, but the piece keeps its advance for the next
        // call.
        if (next.pen > pen) break;
        ruler->starts.push_back(next);
    }
    const auto after = std::upper_bound(ruler->starts.begin(), ruler->starts.end(), pen,
                                        [](int64_t wanted, const Mark& mark) { return wanted < mark.pen; });
    // A negative `pen` lies before all starts and gets the first one.
    return after == ruler->starts.begin() ? ruler->starts.front() : *(after - 1);
}

int64_t LineRulers::width(const TextMeasure& measure, size_t index, const string& line, size_t count) {
    count = std::min(count, line.size());
    const Mark mark = markAtByte(rulerOf(measure, index, line), measure, line, count);
    return measure.width(std::string_view(line).substr(0, count), mark.byte, mark.pen);
}

int64_t LineRulers::characterAt(const TextMeasure& measure, size_t index, const string& line, int64_t x) {
    const Mark mark = markAtPen(rulerOf(measure, index, line), measure, line, x);
    const int64_t found = measure.characterAt(std::string_view(line).substr(mark.byte), x - mark.pen);
    // The position found counts from the mark, so the mark's byte is added back; -1 must pass
    // through unshifted to keep its meaning.
    return found < 0 ? -1 : static_cast<int64_t>(mark.byte) + found;
}

void LineRulers::span(const TextMeasure& measure, size_t index, const string& line, int64_t left, int64_t right,
                      size_t& first, int64_t& firstPen, size_t& end) {
    // Every character before the mark ends at or before it, so none of them reaches `left`.
    const Mark mark = markAtPen(rulerOf(measure, index, line), measure, line, left);
    measure.span(std::string_view(line).substr(mark.byte), left - mark.pen, right - mark.pen, first, firstPen, end);
    first += mark.byte;
    firstPen += mark.pen;
    end += mark.byte;
}

void LineRulers::linesReplaced(size_t first, size_t oldCount, size_t newCount) {
    std::erase_if(rulers, [&](const Ruler& ruler) { return ruler.index >= first && ruler.index < first + oldCount; });
    for (Ruler& ruler : rulers)
        if (ruler.index >= first + oldCount) ruler.index = ruler.index - oldCount + newCount;
}

void LineRulers::bytesReplaced(size_t index, size_t at, size_t oldLength, size_t newLength) {
    const auto found = findRuler(index);
    if (found == rulers.end() || found->index != index) return;
    vector<Piece>& pieces = found->pieces;
    // The pieces that held the replaced bytes become the new bytes, measured again when
    // needed; the pieces after keep their advances, which do not depend on where they start.
    size_t firstPiece = 0, start = 0;
    while (firstPiece + 1 < pieces.size() && start + pieces[firstPiece].bytes <= at) start += pieces[firstPiece++].bytes;
    // Grows the run until it reaches the end of the replaced bytes. With pieces 256, 256, 88 and
    // 10 bytes replaced by 4 at byte 300, only the second piece is taken and becomes 250 bytes.
    size_t lastPiece = firstPiece, bytes = pieces.empty() ? 0 : pieces[firstPiece].bytes;
    while (lastPiece + 1 < pieces.size() && start + bytes < at + oldLength) bytes += pieces[++lastPiece].bytes;
    bytes = bytes - oldLength + newLength;
    // Up to two piece lengths stay a single piece, so small edits do not cut the line ever finer.
    // A run left with no bytes gives no piece at all.
    const vector<Piece> replacement = bytes > 2 * kPieceBytes ? piecesOf(bytes) : vector<Piece>(bytes > 0 ? 1 : 0, Piece{bytes, -1});
    const auto end = pieces.begin() + offset(std::min(lastPiece + 1, pieces.size()));
    pieces.insert(pieces.erase(pieces.begin() + offset(firstPiece), end), replacement.begin(), replacement.end());
    // The start of the first changed piece still holds, since nothing before it moved; later
    // starts are dropped and found again on demand. One start is kept or made while there are
    // pieces, as nextStart needs it.
    found->starts.resize(pieces.empty() ? 0 : std::max<size_t>(std::min(found->starts.size(), firstPiece + 1), 1));
    if (!pieces.empty()) found->starts.front() = Mark{0, 0};
}

}  // namespace Kestrova
