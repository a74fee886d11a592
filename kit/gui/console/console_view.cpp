// The console on the screen: input routed to the prompt line while the mouse is over the
// frame, and the frame drawn with the prompt line, the completion hints above it and the
// output lines above those, clipped to the inside of the margins.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Widget.h>

#include <algorithm>

#include "core/config/screen_drawing_size.h"
#include "core/main/kit_modules.h"
#include "gui/console/console_font.h"
#include "gui/console/console_pimpl.h"
#include "gui/console/utf8_index.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/text_at.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// Bits of the frame's update result that the console's own update hands on as they are; it also
// sets 0x01 itself after using the wheel or a page key.
constexpr int kOverAndPressed = 0x01 | 0x80;
constexpr int kTakesNoEvents = 0x10;
constexpr int kHoldsKeyboard = 0x40;
// The selected hint is drawn with up to this many before it, so six rows can show at once.
constexpr int kVisibleHints = 5;

Screen* screenOf(const Console::PIMPL& part) {
    ConfigMgr* screens = kitConfigMgr();
    return screens ? screens->get(part.attachedScreen) : nullptr;
}

// Keeps the cursor in view: as much text as fits before it, never less than the character
// just before it.
void scrollInputLine(Console::PIMPL& part, const Font& font, int width) {
    const string& line = part.inputLine;
    const size_t cursor = static_cast<size_t>(part.cursor);
    // A cursor at the end of the text needs room behind it, so the width of "_" is held back; the
    // floor of 1 keeps a very narrow frame from giving zero or less.
    const int room = std::max(1, width - font.getWidth("_"));
    // The stored scroll may lie past a cursor that has moved back since, so it is cut to the
    // cursor first; the substr length below would wrap around otherwise.
    size_t start = utf8CharStartAtOrBefore(line, std::min(static_cast<size_t>(std::max(part.inputScroll, 0)), cursor));
    const auto fits = [&](size_t from) { return font.getWidth(line.substr(from, cursor - from)) <= room; };
    // Takes back hidden text while it fits. With 10 pixels a character, room 50, cursor 8 and
    // start 6, the start goes to 5, 4 and 3, where five characters fill the room.
    while (start > 0) {
        const size_t previous = utf8CharStartAtOrBefore(line, start - 1);
        if (!fits(previous)) break;
        start = previous;
    }
    while (start < cursor && !fits(start)) start = utf8CharStartAtOrAfter(line, start + 1);
    part.inputScroll = static_cast<int32_t>(start);
}

string hintLine(const Console::Completion& hint, bool selected) {
    string line = selected ? "> " : "  ";
    line += hint.text;
    if (!hint.description.empty()) line += " - " + hint.description;
    return line;
}

}  // namespace

int Console::attachTo(int screenId) {
    if (!isAttachableScreen(screenId)) return -511;
    PIMPL& part = partOf<PIMPL>(*this);
    part.attachedScreen = screenId;
    part.fitToScreen();
    return 0;
}

void Console::PIMPL::fitToScreen() {
    Screen* screen = screenOf(*this);
    if (!screen) return;
    const SDL_Point size = drawingSize(*screen);
    baseWidget->setSize(size.x, static_cast<int>(size.y * 0.75));
}

bool Console::PIMPL::underMouse() const {
    const eWidgetState state = WidgetAccess::part(*baseWidget).state;
    // A click on the console leaves its frame in the action state until the next event, which
    // finds the mouse still over it: the keyboard stays the console's meanwhile, or the first
    // key after the click would come without its character.
    return baseWidget->status() == GS_SHOWN && (state == WS_HOVERED || state == WS_PRESSED || state == WS_ACTION);
}

bool Console::PIMPL::takesTyping() const {
    const Screen* screen = screenOf(*this);
    return !readOnly && underMouse() && screen && screen->status() == GS_SHOWN;
}

int Console::getScreen() const { return partOf<PIMPL>(*this).attachedScreen; }

int Console::update(SDL_Event* event, int mouseFree) {
    PIMPL& part = partOf<PIMPL>(*this);
    // Runs before the hidden test, so text printed to a hidden console still moves into the lines
    // instead of filling the bounded buffer.
    part.output.flush();
    Widget& frame = *part.baseWidget;
    if (frame.status() == GS_HIDDEN) return -1;
    Screen* screen = screenOf(part);
    if (!screen || screen->status() != GS_SHOWN) return 0;

    SDL_Event* current = eventForScreen(event, *screen, part.blankEvent, part.screenEvent);
    part.clampCursor();
    const int r = WidgetAccess::update(frame, current, mouseFree);
    // -1 tells the caller that the console is hidden, so a -1 of the frame itself becomes 0.
    if (r == -1) return 0;
    int result = r & kOverAndPressed;
    if (r & kTakesNoEvents) return result;

    Timer* timer = kitTimer();
    // On for the first half of each second: 12300 ms leaves 300 and shows it, 12700 leaves 700 and
    // hides it.
    part.cursorVisible = timer && timer->getTicksNow() % 1000 < 500;

    if (!part.underMouse()) return result;

    if (current->type == SDL_EVENT_MOUSE_WHEEL) {
        part.scrollBy(static_cast<int>(current->wheel.y * 3.0f));
        return result | 0x01;
    }
    const bool keyDown = current->type == SDL_EVENT_KEY_DOWN;
    // Paging scrolls a read-only console too, and is the console's key as every other it takes.
    if (keyDown && (current->key.key == SDLK_PAGEUP || current->key.key == SDLK_PAGEDOWN)) {
        part.scrollBy(current->key.key == SDLK_PAGEUP ? 10 : -10);
        return result | 0x01 | kHoldsKeyboard;
    }
    if (part.readOnly) return result;

    if (keyDown) {
        part.handleKey(*this, current->key.key, current->key.mod);
    } else if (current->type == SDL_EVENT_TEXT_INPUT) {
        // The grave accent toggles the console and is never typed into it.
        const char* text = current->text.text;
        if (text && text[0] != '`') part.insertAtCursor(text);
    }
    // A key that handleKey ignores gets the bit too, as does any other event that comes this far
    // with the mouse over the console.
    return result | kHoldsKeyboard;
}

int Console::render() {
    PIMPL& part = partOf<PIMPL>(*this);
    part.output.flush();
    Widget& frameWidget = *part.baseWidget;
    if (frameWidget.status() == GS_HIDDEN) return -1;
    giveConsoleFont(frameWidget);
    Widget::PIMPL& frame = WidgetAccess::part(frameWidget);
    FontMgr* fonts = kitFontMgr();
    ImageMgr* images = kitImageMgr();
    Font* font = fonts ? fonts->get(frame.drawingFont()) : nullptr;
    Screen* screen = screenOf(part);
    if (!font || !screen) return -1;
    if (WidgetAccess::render(frameWidget, part.attachedScreen, -1) == -1) return -1;

    const int alpha = frame.isFading() ? frame.currentAlpha : frame.alphaMod;
    SDL_Rect content = frame.innerRect();
    const int left = content.x, top = content.y, width = content.w, height = content.h;
    const int lineHeight = font->getHeight();
    if (width <= 0 || height <= 0 || lineHeight <= 0) return -1;

    Image* strip = images ? images->get(font->getImage()) : nullptr;
    const int stripAlpha = strip ? strip->getAlphaMod() : 255;
    // The font's image keeps its alpha after this call, so the old value is put back at the end; a
    // return added in between would leave the alpha and the clip changed for later drawing.
    if (strip) strip->setAlphaMod(alpha);
    SDL_Rect savedClip{};
    const bool hadClip = screen->isClipRectEnabled() && screen->getClipRect(&savedClip);
    screen->setClipRect(&content);

    const auto drawLine = [&](const string& text, int y, bool showCursor, int cursorIndex) {
        renderTextAt(*font, text, left, y, showCursor, cursorIndex, part.attachedScreen);
    };

    // Rows are placed from the bottom up. Without a prompt line nextY stays here and the output
    // takes that room.
    int nextY = top + height - lineHeight;
    if ((frame.features & WF_EVENTS) && !part.readOnly) {
        scrollInputLine(part, *font, width);
        // Text and cursor are both counted from the scroll: cursor 12 with scroll 5 is drawn at
        // index 7.
        drawLine(part.inputLine.substr(static_cast<size_t>(part.inputScroll)), nextY, part.cursorVisible,
                 part.cursor - part.inputScroll);
        nextY -= lineHeight;

        const int selected = part.completionIndex;
        // With nothing selected (-1) hints 0 to 5 show; with 7 selected, 2 to 7. An empty list
        // makes last -1, and no hint is drawn.
        const int first = std::max(0, selected - kVisibleHints);
        const int last = std::min(selected < kVisibleHints ? kVisibleHints : selected,
                                  static_cast<int>(part.shownCompletions.size()) - 1);
        for (int index = first; index <= last && nextY > top; ++index, nextY -= lineHeight)
            drawLine(hintLine(part.shownCompletions[static_cast<size_t>(index)], index == selected), nextY, false, 0);
    }

    const vector<string>& lines = part.output.lines();
    int y = nextY - lineHeight / 2;
    // Skips the newest lines scrolled out below: of 100 lines with an offset of 10, index 89 comes
    // first. Going on until a whole line height above top draws the topmost line in part, and the
    // clip cuts it.
    for (int index = static_cast<int>(lines.size()) - 1 - part.output.scrollOffset;
         index >= 0 && y > top - lineHeight; --index, y -= lineHeight)
        drawLine(lines[static_cast<size_t>(index)], y, false, 0);

    if (strip) strip->setAlphaMod(stripAlpha);
    screen->setClipRect(hadClip ? &savedClip : nullptr);
    return 0;
}

}  // namespace Kestrova
