// The console on the screen: its frame through the base widget and its output lines drawn
// upward from the bottom of the frame, clipped to the inside of the margins.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Widget.h>

#include <algorithm>

#include "graphics/resource/kit_modules.h"
#include "gui/console/console_font.h"
#include "gui/console/console_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

Screen* screenOf(const Console::PIMPL& part) {
    ConfigMgr* screens = kitConfigMgr();
    return screens ? screens->get(part.attachedScreen) : nullptr;
}

}  // namespace

int Console::update(SDL_Event* event, int mouseFree) {
    PIMPL& part = partOf<PIMPL>(*this);
    part.output.flush();
    if (part.baseWidget->status() == GS_HIDDEN) return -1;
    Screen* screen = screenOf(part);
    if (!screen || screen->status() != GS_SHOWN) return 0;

    SDL_Event* current = event ? event : &part.blankEvent;
    if (event && isWindowBoundEvent(*event)) {
        const SDL_WindowID own = screen->getWindow() ? SDL_GetWindowID(screen->getWindow()) : 0;
        const SDL_WindowID from = eventWindowId(*event);
        if (from != 0 && from != own) current = &part.blankEvent;
    }
    const int r = WidgetAccess::update(*part.baseWidget, current, mouseFree);
    if (r == -1) return 0;
    return r & (0x01 | 0x80 | 0x10);
}

int Console::render() {
    PIMPL& part = partOf<PIMPL>(*this);
    part.output.flush();
    if (part.baseWidget->status() == GS_HIDDEN) return -1;
    giveConsoleFont(*part.baseWidget);
    FontMgr* fonts = kitFontMgr();
    ImageMgr* images = kitImageMgr();
    Font* font = fonts ? fonts->get(part.baseWidget->getFont(WS_NORMAL)) : nullptr;
    Screen* screen = screenOf(part);
    if (!font || !screen) return -1;
    if (WidgetAccess::render(*part.baseWidget, part.attachedScreen, -1) == -1) return -1;

    const Widget::PIMPL& frame = WidgetAccess::part(*part.baseWidget);
    const int alpha = frame.isFading() ? frame.currentAlpha : frame.alphaMod;
    SDL_Rect content = frame.innerRect();
    const int left = content.x, top = content.y, width = content.w, height = content.h;
    const int lineHeight = font->getHeight();
    if (width == 0 || height == 0 || lineHeight <= 0) return -1;

    Image* strip = images ? images->get(font->getImage()) : nullptr;
    const int stripAlpha = strip ? strip->getAlphaMod() : 255;
    if (strip) strip->setAlphaMod(alpha);
    SDL_Rect savedClip{};
    const bool hadClip = screen->isClipRectEnabled() && screen->getClipRect(&savedClip);
    screen->setClipRect(&content);

    // Without a prompt line the newest output sits half a line above the bottom line.
    const vector<string>& lines = part.output.lines();
    int y = top + height - lineHeight - lineHeight / 2;
    for (int index = static_cast<int>(lines.size()) - 1 - part.output.scrollOffset;
         index >= 0 && y > top - lineHeight; --index, y -= lineHeight) {
        font->setPosition(Position{static_cast<float>(left), Position::ABSOLUTE},
                          Position{static_cast<float>(y), Position::ABSOLUTE}, false);
        font->render(lines[static_cast<size_t>(index)], false, 0, part.attachedScreen);
    }

    if (strip) strip->setAlphaMod(stripAlpha);
    screen->setClipRect(hadClip ? &savedClip : nullptr);
    return 0;
}

}  // namespace Kestrova
