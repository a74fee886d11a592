// The debug window: watches of the application's variables, their lines refreshed at a
// fixed interval, drawn under the window's caption.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>

#include <algorithm>
#include <cstdio>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "gui/console/console_font.h"
#include "gui/debug/debug_window_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/text_at.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// Used for the first caption and for each rename, so a new name lands in the same place.
const Position kCaptionX{0.0f, Position::CENTER};
const Position kCaptionY{2.0f, Position::TOP};

Screen* screenOf(const DebugWindow::PIMPL& part) {
    ConfigMgr* screens = kitConfigMgr();
    return screens ? screens->get(part.attachedScreen) : nullptr;
}

// Without a timer the time stands at 0: the lines then refresh only with an interval of 0, on
// every update.
uint64_t ticksNow() {
    Timer* timer = kitTimer();
    return timer ? timer->getTicksNow() : 0;
}

}  // namespace

// A text wins over the numbers and is printed at any length; the other forms are cut to 127 bytes
// by the buffer. A watch "pos" on 3 and 0.5 gives "pos 3 0.50".
string DebugWindow::PIMPL::Watch::format() const {
    if (text) return name + " " + *text;
    char line[128];
    if (value && value2)
        std::snprintf(line, sizeof line, "%s %d %.2f", name.c_str(), *value, static_cast<double>(*value2));
    else if (value)
        std::snprintf(line, sizeof line, "%s %d", name.c_str(), *value);
    else
        std::snprintf(line, sizeof line, "%s %.2f", name.c_str(), static_cast<double>(value2 ? *value2 : 0.0f));
    return line;
}

DebugWindow::PIMPL::PIMPL(uint32_t id, const string& name) : PIMPL_O(id, name) {
    blankEvent.type = kGuiNeutralEventType;
    base = WidgetAccess::createPlain(static_cast<int>(id), name, nullptr);
    if (!base) fatalError("Out of memory for DebugWindow BaseWidget allocation.");
    base->setFeatures(WF_DRAGDROP | WF_BGFIT, true);
    base->setSize(132, 160);
    base->setAlphaMod(128);
    WidgetAccess::part(*base).placeText(name, kCaptionX, kCaptionY);
    base->setBackgroundColor(0, 200, 0, -1);
    base->setBorderColor(0, 255, 0, 255, -1);
}

DebugWindow::PIMPL::~PIMPL() { WidgetAccess::destroy(base); }

// The name lives in the part, in its frame and in the caption; all three change together.
void DebugWindow::PIMPL::rename(const string& newName) {
    name = newName;
    Widget::PIMPL& frame = WidgetAccess::part(*base);
    frame.name = newName;
    frame.placeText(newName, kCaptionX, kCaptionY);
}

// Keeps the pointers, not the values: the watched variables must live until the watch or the
// window is gone, because every refresh reads through them. The name is the key removeWatch looks
// for, hence no empty or repeated one.
int DebugWindow::PIMPL::addWatch(Watch watch) {
    if (base->status() == GS_NONE) return -2047;
    if (watch.name.empty()) return -511;
    if (!watch.value && !watch.value2 && !watch.text) return -510;
    if (std::any_of(watches.begin(), watches.end(), [&](const Watch& w) { return w.name == watch.name; }))
        return -2046;
    watches.push_back(std::move(watch));
    // lines[i] belongs to watches[i]; the new line stays empty until the next refresh.
    lines.resize(watches.size());
    return 0;
}

void DebugWindow::PIMPL::refreshLines() {
    lines.resize(watches.size());
    for (size_t i = 0; i < watches.size(); ++i) lines[i] = watches[i].format();
}

DebugWindow::DebugWindow(int id, const string& name) {
    PIMPL* part = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!part) fatalError("Out of memory for DebugWindow allocation.");
    pImpl = part;
}

DebugWindow::~DebugWindow() = default;

Widget& DebugWindow::baseWidget() { return *partOf<PIMPL>(*this).base; }

int DebugWindow::addWatch(const string& name, int* value, float* value2) {
    return partOf<PIMPL>(*this).addWatch(PIMPL::Watch{name, value, value2, nullptr});
}

int DebugWindow::addWatch(const string& name, const string* text) {
    return partOf<PIMPL>(*this).addWatch(PIMPL::Watch{name, nullptr, nullptr, text});
}

int DebugWindow::removeWatch(const string& name) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (part.base->status() == GS_NONE) return -2047;
    if (name.empty()) return -511;
    const auto found = std::find_if(part.watches.begin(), part.watches.end(),
                                    [&](const PIMPL::Watch& w) { return w.name == name; });
    if (found == part.watches.end()) return -1791;
    // Of watches A, B and C, removing A leaves the texts of A and B on the screen until the
    // refresh and drops that of C.
    part.watches.erase(found);
    // The cached lines stay where they are until the next refresh formats them all again.
    part.lines.resize(part.watches.size());
    return 0;
}

int DebugWindow::attachTo(int screenId) {
    if (!isAttachableScreen(screenId)) return -511;
    partOf<PIMPL>(*this).attachedScreen = screenId;
    return 0;
}

int DebugWindow::getScreen() const { return partOf<PIMPL>(*this).attachedScreen; }

int DebugWindow::setRefreshInterval(int ms) {
    // 0 is allowed and refreshes the lines on every update of a shown window.
    if (ms < 0) return -511;
    partOf<PIMPL>(*this).refreshInterval = ms;
    return 0;
}

int DebugWindow::getRefreshInterval() const { return partOf<PIMPL>(*this).refreshInterval; }

int DebugWindow::update(SDL_Event* event, int mouseFree) {
    PIMPL& part = partOf<PIMPL>(*this);
    const eGeneralStatus status = part.base->status();
    if (status != GS_SHOWN) {
        // Any state but shown resets the refresh clock, so time spent hidden is not counted as due
        // once the window is back.
        part.refreshStarted = false;
        part.lastRefresh = 0;
    }
    if (status == GS_HIDDEN) return -1;
    Screen* screen = screenOf(part);
    if (!screen || screen->status() != GS_SHOWN) return 0;

    const int r = WidgetAccess::update(*part.base, eventForScreen(event, *screen, part.blankEvent, part.screenEvent), mouseFree);

    const uint64_t now = ticksNow();
    // The first update just sets the starting time: with an interval of 500 ms the first lines
    // come 500 ms later.
    if (!part.refreshStarted) {
        part.lastRefresh = now;
        part.refreshStarted = true;
    }
    part.lastUpdate = now;
    // A clock that ran backwards would make the unsigned difference huge, so the refresh clock
    // starts over at the next update instead.
    if (now < part.lastRefresh) {
        part.refreshStarted = false;
    } else if (now - part.lastRefresh >= static_cast<uint64_t>(part.refreshInterval)) {
        // Missed steps are not caught up: the next one follows after the remaining time.
        part.lastRefresh = part.refreshInterval == 0 ? now : part.lastRefresh + static_cast<uint64_t>(part.refreshInterval);
        part.refreshLines();
    }
    // Tested after the refresh, so the watches go on even when the frame's update gives -1; that
    // value itself is kept for a hidden window.
    if (r == -1) return 0;
    // A window being dragged holds the pointer even where a quick move left it behind.
    return (r & 0x81) | ((r & 0x20) ? 0x01 : 0);
}

int DebugWindow::render() {
    PIMPL& part = partOf<PIMPL>(*this);
    Widget& frameWidget = *part.base;
    if (frameWidget.status() == GS_HIDDEN) return -1;
    giveConsoleFont(frameWidget);
    Widget::PIMPL& frame = WidgetAccess::part(frameWidget);
    FontMgr* fonts = kitFontMgr();
    Font* font = fonts ? fonts->get(frame.drawingFont()) : nullptr;
    Screen* screen = screenOf(part);
    if (!font || !screen) return -1;
    // Draws the frame with its caption before the clip is set; the lines go on top of it.
    if (WidgetAccess::render(frameWidget, part.attachedScreen, -1) != 0) return -1;

    // The lines fade with the frame: during a fade they take its momentary alpha, otherwise the
    // one set.
    const int alpha = frame.isFading() ? frame.currentAlpha : frame.alphaMod;
    const int lineHeight = font->getHeight();
    // The first line starts below the caption: with the frame at 100, a margin of 4 and a line
    // height of 16, y is 100 + 4 + 16 + 5 = 125.
    SDL_Rect area{frame.absoluteX + frame.marginLeft, frame.absoluteY + frame.marginTop + lineHeight + 5,
                  std::max(0, frame.width - frame.marginRight - frame.marginLeft),
                  std::max(0, frame.height - frame.marginTop - frame.marginBottom)};
    if (area.w <= 0 || area.h <= 0 || lineHeight <= 0) return -1;

    ImageMgr* images = kitImageMgr();
    Image* strip = images ? images->get(font->getImage()) : nullptr;
    const int stripAlpha = strip ? strip->getAlphaMod() : 255;
    // From here to the restoring calls at the end nothing may return early, or later drawing with
    // this font or on this screen would inherit the alpha and the clip.
    if (strip) strip->setAlphaMod(alpha);
    SDL_Rect savedClip{};
    const bool hadClip = screen->isClipRectEnabled() && screen->getClipRect(&savedClip);
    screen->setClipRect(&area);

    const int bottom = frame.absoluteY + frame.height;
    int y = area.y;
    for (const string& line : part.lines) {
        // Lines that would start below the frame are not drawn, whatever the number of watches.
        if (y >= bottom) break;
        renderTextAt(*font, line, area.x, y, false, -1, part.attachedScreen);
        y += lineHeight;
    }

    if (strip) strip->setAlphaMod(stripAlpha);
    screen->setClipRect(hadClip ? &savedClip : nullptr);
    return 0;
}

bool DebugWindow::info(int) {
    PIMPL& part = partOf<PIMPL>(*this);
    Log* log = defaultLog();
    if (!log) return true;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- DebugWindow id %#6x '%s': \n", part.id, part.name.c_str());
    // The frame's own report goes between push and pop, so it is indented under the window's; an
    // unmatched push would shift later messages too.
    log->pushIndent(2);
    log->msg(LL_INFO, "Number of watches: %d - Refresh interval: %dms\n", static_cast<int>(part.watches.size()),
             part.refreshInterval);
    part.base->info(1);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
