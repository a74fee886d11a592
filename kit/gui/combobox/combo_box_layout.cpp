// The geometry of a combo box: its items wrapped into rows (cached under the font, width and
// line height they were made with), the drop-down rectangle and the item under a point.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>

#include <algorithm>

#include "core/config/screen_drawing_size.h"
#include "core/main/kit_modules.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/console/utf8_index.h"
#include "gui/list/sorted_items.h"
#include "gui/panel/panel_pimpl.h"

namespace Kestrova {

namespace {

// Breaks item texts into lines that fit the box and derives the open list's geometry from them:
// row heights, scroll range, rectangle and the item under a point. PIMPL::measure sets the line
// height that wraps turns into row heights, so it has to run before the list is laid out.
// dropDownRect adds up the rows on show and itemAt walks the same rows, so both follow scrollItem
// and visibleItems. Items count from 1 while scrollItem counts the rows hidden above, which makes
// scrollItem + 1 the first row shown.
int widthOf(const Font* font, const string& text) { return std::max(font->getWidth(text), 0); }

// Cuts a word into pieces no wider than `width`, between characters; every piece holds at
// least one character, so a multi-byte character is never split.
void splitToWidth(const string& word, const Font* font, int width, vector<string>& out) {
    string piece;
    for (size_t at = 0; at < word.size();) {
        const size_t next = utf8CharStartAtOrAfter(word, at + 1);
        string longer = piece + word.substr(at, next - at);
        // A single character wider than the width still becomes a piece; without the empty check
        // an empty piece would be pushed ahead of it.
        if (!piece.empty() && widthOf(font, longer) > width) {
            out.push_back(std::move(piece));
            piece = word.substr(at, next - at);
        } else {
            piece = std::move(longer);
        }
        at = next;
    }
    out.push_back(std::move(piece));
}

// Null without a font manager; measure then sets a line height of 0 and wrapText leaves the text
// unbroken.
Font* fontOf(Widget::PIMPL& base) {
    FontMgr* fonts = kitFontMgr();
    return fonts ? fonts->get(base.drawingFont()) : nullptr;
}

int textWidthOf(const Widget::PIMPL& base) { return std::max(base.width - base.marginLeft - base.marginRight, 0); }

}  // namespace

vector<string> wrapText(const string& text, const Font* font, int width) {
    vector<string> lines;
    // With nothing to measure or no room, the text comes back whole as one line, so callers get at
    // least one line in every case.
    if (text.empty() || !font || width < 1) {
        lines.push_back(text);
        return lines;
    }
    string current;
    for (size_t at = 0; at < text.size();) {
        // Blanks only separate words: a run of them shrinks to the single one put back when words
        // are joined, and leading or trailing ones vanish.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        const string word = text.substr(at, end - at);
        at = end;
        if (!current.empty()) {
            string joined = current + ' ' + word;
            if (widthOf(font, joined) <= width) {
                current = std::move(joined);
                continue;
            }
            lines.push_back(std::move(current));
            current.clear();
        }
        // The pieces of an overlong word go straight to lines and current stays empty, so the next
        // word starts a new line instead of joining the last piece.
        if (widthOf(font, word) > width)
            splitToWidth(word, font, width, lines);
        else
            current = word;
    }
    if (!current.empty()) lines.push_back(std::move(current));
    // A text of blanks alone gets here without a line; the empty one keeps its row one line high.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

void WidgetComboBox::PIMPL::measure(Widget::PIMPL& base) {
    const Font* font = fontOf(base);
    lineHeight = font ? std::max(font->getHeight(), 0) : 0;
    if (lineHeight > 0 && visibleItems <= 0) visibleItems = 1;
}

// Needed whenever an item's text may have changed: the caches compare font, width, item count and
// selected index, not the texts. The -1 keys force the next call to wrap again.
void WidgetComboBox::PIMPL::invalidateWraps() {
    itemWraps.clear();
    shownWrap.clear();
    fallbackWrap = WrappedItem{};
    itemWrapFont = itemWrapWidth = itemWrapLineHeight = -1;
    shownWrapFont = shownWrapWidth = shownWrapSelected = -1;
}

const vector<WrappedItem>& WidgetComboBox::PIMPL::wraps(Widget::PIMPL& base) {
    const int fontId = base.drawingFont();
    const int width = textWidthOf(base);
    if (fontId == itemWrapFont && width == itemWrapWidth && lineHeight == itemWrapLineHeight &&
        itemWraps.size() == items.size())
        return itemWraps;
    const Font* font = fontOf(base);
    itemWraps.clear();
    for (const string& item : items) {
        WrappedItem wrapped{wrapText(item, font, width), 0};
        // Three lines at a line height of 18 make a row of 54.
        wrapped.height = std::max(lineHeight, lineHeight * static_cast<int>(wrapped.lines.size()));
        itemWraps.push_back(std::move(wrapped));
    }
    itemWrapFont = fontId;
    itemWrapWidth = width;
    itemWrapLineHeight = lineHeight;
    return itemWraps;
}

const vector<string>& WidgetComboBox::PIMPL::shownLines(Widget::PIMPL& base) {
    const int fontId = base.drawingFont();
    // The 16 pixels are the strip at the right that render keeps for the arrow; both places must
    // use the same figure or lines would be wrapped for a different width than they are drawn in.
    const int width = std::max(textWidthOf(base) - 16, 0);
    if (fontId != shownWrapFont || width != shownWrapWidth || base.value != shownWrapSelected) {
        shownWrap = base.value >= 1 && base.value <= count()
                        ? wrapText(items[static_cast<size_t>(base.value - 1)], fontOf(base), width)
                        : vector<string>{};
        shownWrapFont = fontId;
        shownWrapWidth = width;
        shownWrapSelected = base.value;
    }
    return shownWrap;
}

int WidgetComboBox::PIMPL::rowHeight(Widget::PIMPL& base, int index) {
    const vector<WrappedItem>& rows = wraps(base);
    return index >= 1 && index <= static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index - 1)].height
                                                                 : fallbackWrap.height;
}

void WidgetComboBox::PIMPL::dropDownScrollClamp() {
    if (items.empty()) {
        scrollItem = 0;
        return;
    }
    // With 20 items and 6 visible the largest scroll is 14, which shows items 15 to 20. A negative
    // scroll, or a list that fits whole, goes back to 0.
    const int shown = std::min(std::max(visibleItems, 1), count());
    if (shown < count() && scrollItem >= 0)
        scrollItem = std::min(scrollItem, count() - shown);
    else
        scrollItem = 0;
}

void WidgetComboBox::PIMPL::scrollIntoView(int index) {
    if (index <= 0 || items.empty()) return;
    const int rows = std::max(visibleItems, 1);
    const int shown = std::min(rows, count());
    if (scrollItem < index && index <= scrollItem + shown) return;
    // Puts the item near the middle of the list: for item 10 of 20 with 6 visible, 10 - (3 + 1) =
    // 6, so items 7 to 12 show. The clamp keeps the ends of the list filled.
    scrollItem = rows < count() ? std::clamp(index - (shown / 2 + 1), 0, count() - rows) : 0;
}

SDL_Rect WidgetComboBox::PIMPL::dropDownRect(Widget::PIMPL& base) {
    SDL_Rect rect{base.absoluteX, base.absoluteY + base.height, base.width, base.marginTop + base.marginBottom};
    const int last = std::min(count(), scrollItem + std::max(visibleItems, 1));
    for (int index = scrollItem + 1; index <= last; ++index) rect.h += rowHeight(base, index);
    ConfigMgr* screens = kitConfigMgr();
    Screen* screen = base.panel ? partOf<Panel::PIMPL>(*base.panel).screen() : (screens ? screens->get(0) : nullptr);
    if (!screen) return rect;
    const SDL_Point drawn = drawingSize(*screen);
    const int screenWidth = drawn.x, screenHeight = drawn.y;
    rect.w = std::min(rect.w, std::max(screenWidth - 4, 0));
    rect.h = std::min(rect.h, std::max(screenHeight - 4, 0));
    // A box at y 500 with height 30 and a list of 120 on a screen of 600 would reach 650, so the
    // list moves up to 380. The clamp below handles a list that fits on neither side.
    if (rect.y + rect.h > screenHeight) rect.y = base.absoluteY - rect.h;
    rect.x = std::clamp(rect.x, 0, std::max(screenWidth - rect.w, 0));
    rect.y = std::clamp(rect.y, 0, std::max(screenHeight - rect.h, 0));
    return rect;
}

int WidgetComboBox::PIMPL::itemAt(Widget::PIMPL& base, float x, float y) {
    const SDL_Rect rect = dropDownRect(base);
    const SDL_FPoint point{x, y};
    const SDL_FRect area{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                         static_cast<float>(rect.h)};
    if (!SDL_PointInRectFloat(&point, &area) || lineHeight <= 0 || scrollItem >= count()) return -1;
    float top = static_cast<float>(rect.y + base.marginTop);
    const int last = std::min(count(), scrollItem + std::max(visibleItems, 1));
    for (int index = scrollItem + 1; index <= last; ++index) {
        const float height = static_cast<float>(rowHeight(base, index));
        // The lower edge belongs to the next row, so touching rows never both match. Points in the
        // top or bottom margin match no row and give -1.
        if (y >= top && y < top + height) return index;
        top += height;
    }
    return -1;
}

int WidgetComboBox::PIMPL::insertAt(Widget::PIMPL& base, int index, const string& text) {
    const bool wasEmpty = items.empty();
    const size_t at = itemInsertPosition(items, autoSort, index, text);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), text);
    invalidateWraps();
    hoveredItem = -1;
    const int position = static_cast<int>(at) + 1;
    // The first item of an empty box becomes the selection. Later on, an insertion at or before
    // the selected item moves the index up, so the same item stays selected: value 3 becomes 4
    // when the new item lands at 2.
    if (wasEmpty)
        base.value = 1;
    else if (base.value >= position)
        ++base.value;
    return position;
}

}  // namespace Kestrova
