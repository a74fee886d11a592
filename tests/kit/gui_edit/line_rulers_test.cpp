// The kept pen positions of long lines against measuring each line whole, from its start,
// across random edits, undo and redo, line changes and font changes.
#include <Kestrova/Font.h>

#include <random>
#include <vector>

#include "edit_fixture.h"
#include "graphics/font/text_measure.h"
#include "gui/textedit/line_rulers.h"

using namespace Kestrova;

namespace {

class LineRulersTest : public EditTest {};

// Bytes that take room and bytes that do not: wide and thin glyphs, blanks, a control byte,
// a tab and the bytes of two- and three-byte characters.
std::string randomPiece(std::mt19937& random, size_t length) {
    static const char* const pieces[] = {"W", "i", "m", " ", "~", "\x01", "\t", "\xC3\xA9", "\xE2\x82\xAC", "ab", "{}"};
    std::string out;
    while (out.size() < length) out += pieces[random() % std::size(pieces)];
    return out;
}

TEST_F(LineRulersTest, KeptPenPositionsMeasureAsTheWholeLineAcrossRandomChanges) {
    FontMgr& fonts = Main::instance().fontMgr();
    Font& font = *fonts.get(fonts.getBuiltin("Arial10Black"));
    for (const unsigned char mask : {static_cast<unsigned char>(0), static_cast<unsigned char>('*')}) {
        SCOPED_TRACE(mask ? "masked" : "plain");
        std::mt19937 random(11);
        UndoableLines lines;
        LineRulers rulers;
        lines.watch(&rulers);
        lines.assign(string(randomPiece(random, 20000).c_str()));
        for (int i = 0; i < 3; ++i) lines.append(string(randomPiece(random, 1000 + random() % 9000).c_str()));
        const auto below = [&random](size_t limit) { return limit == 0 ? 0 : static_cast<size_t>(random() % limit); };
        for (int action = 0; action < 2000; ++action) {
            SCOPED_TRACE("action " + std::to_string(action));
            const size_t index = below(lines.size());
            const size_t length = lines[index].size();
            switch (random() % 12) {
                case 0:
                case 1:
                case 2:
                case 3: lines.replace(index, below(length + 1), below(4), randomPiece(random, 1 + below(3))); break;
                case 4: lines.replace(index, below(length + 1), below(3000), randomPiece(random, below(2000))); break;
                case 5: lines.pushStep(CursorPlace{}); break;
                case 6: {
                    CursorPlace place{};
                    random() % 2 ? lines.undo(place) : lines.redo(place);
                    break;
                }
                case 7: lines.insert(index, string(randomPiece(random, 300 + below(3000)).c_str())); break;
                case 8:
                    if (lines.size() > 1) lines.erase(index, 1);
                    break;
                case 9: lines.set(index, string(randomPiece(random, below(5000)).c_str())); break;
                case 10:
                    if (random() % 8 == 0) font.setKerning(static_cast<int>(random() % 3));
                    break;
                default: break;  // measured again unchanged
            }
            const TextMeasure measure(font, mask), plain(font, 0);
            for (size_t n = 0; n < lines.size(); ++n) {
                const string& text = lines[n];
                const std::string_view whole(text.data(), text.size());
                // The model: the line as drawn, one mask character per character when masked,
                // measured whole; `starts` holds the byte each drawn character stands for.
                std::vector<size_t> starts;
                for (size_t i = 0; i < text.size(); ++i)
                    if (!mask || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
                const std::string shown = mask ? std::string(starts.size(), static_cast<char>(mask)) : std::string(whole);
                const size_t characters = below(starts.size() + 1);
                const size_t count = characters < starts.size() ? starts[characters] : text.size();
                ASSERT_EQ(rulers.width(measure, n, text, count), plain.width(std::string_view(shown).substr(0, characters)))
                    << "line " << n << ", " << count << " bytes";
                const int64_t x = static_cast<int64_t>(below(static_cast<size_t>(plain.width(shown)) + 40));
                const int64_t under = plain.characterAt(shown, x);
                ASSERT_EQ(rulers.characterAt(measure, n, text, x), under < 0 ? -1 : static_cast<int64_t>(starts[under]))
                    << "line " << n << " x " << x;
                // The span may start further on than the whole line's, but never past a
                // character that reaches beyond `left`, and drawn from its pen position it
                // places every character where the whole line does.
                const int64_t left = x - 20, right = x + 300;
                size_t first = 0, end = 0, wholeFirst = 0, wholeEnd = 0;
                int64_t firstPen = 0, wholeFirstPen = 0;
                rulers.span(measure, n, text, left, right, first, firstPen, end);
                measure.span(whole, left, right, wholeFirst, wholeFirstPen, wholeEnd);
                ASSERT_EQ(end, wholeEnd) << "line " << n;
                ASSERT_GE(first, wholeFirst) << "line " << n;
                ASSERT_EQ(firstPen, measure.advance(whole.substr(0, first))) << "line " << n;
                ASSERT_LE(firstPen, std::max<int64_t>(left, 0)) << "line " << n;
            }
        }
    }
}

}  // namespace
