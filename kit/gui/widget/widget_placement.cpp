// Where a widget and its text sit: anchored positions resolved against the container, and
// the screen positions that follow from them.
#include <Kestrova/Config.h>
#include <Kestrova/Console.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>

#include <algorithm>
#include <cmath>

#include "core/config/screen_drawing_size.h"
#include "core/main/kit_modules.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

constexpr int kPlacementReach = 1 << 24;

// One axis: a mode of the other axis counts as absolute, then the anchor is resolved and
// the result kept inside (enclose; an element larger than the container covers it) or at
// least 4 pixels inside the container.
int placeOnAxis(Position position, uint32_t otherAxisLow, uint32_t otherAxisHigh, int size, int extent,
                bool enclose) {
    if (position.anchor == otherAxisLow || position.anchor == otherAxisHigh) position.anchor = Position::ABSOLUTE;
    // A position far past any screen (or not a number) is no int: it is kept within reach.
    const float resolved = position.resolve(static_cast<float>(size), static_cast<float>(extent));
    const float reach = static_cast<float>(kPlacementReach);
    int at = std::isnan(resolved) ? 0 : static_cast<int>(std::clamp(resolved, -reach, reach));
    if (enclose && size > extent) {
        // Wholly inside cannot be: the element then covers the container wholly and keeps its
        // anchor, so a centred caption wider than its picture stays centred on it.
        at = std::clamp(at, extent - size, 0);
    } else if (enclose) {
        if (at < 0) at = 0;
        if (at + size > extent) at = extent - size;
    } else if (at + size - 4 < 0) {
        at = 4 - size;
    } else if (at + 4 > extent) {
        at = extent - 4;
    }
    return at;
}

// The screen a widget stands on when its container is a screen: the one its panel (for a
// frame or a detached child), console or debug window is attached to; else the first screen.
int attachedScreenOf(const Widget::PIMPL& widget) {
    if (Panel* panel = widget.themePanel()) return partOf<Panel::PIMPL>(*panel).attachedScreen;
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return 0;
    if (Console* console = gui->getConsole(static_cast<int>(widget.id)); console && &console->baseWidget() == widget.owner)
        return console->getScreen();
    if (DebugWindow* window = gui->getDebugWindow(static_cast<int>(widget.id));
        window && &window->baseWidget() == widget.owner)
        return window->getScreen();
    return 0;
}

}  // namespace

void Widget::PIMPL::containerSize(int& width, int& height) const {
    if (panel && !(features & WF_DETACH)) {
        const Widget* frame = partOf<Panel::PIMPL>(*panel).base;
        width = frame->getWidth();
        height = frame->getHeight();
        return;
    }
    ConfigMgr* screens = kitConfigMgr();
    Screen* screen = screens ? screens->get(attachedScreenOf(*this)) : nullptr;
    const SDL_Point size = screen ? drawingSize(*screen) : SDL_Point{0, 0};
    width = size.x;
    height = size.y;
}

void Widget::PIMPL::sizeLimit(int& width, int& height) const {
    if (!panel && themePanel()) {
        width = height = 0;
        return;
    }
    containerSize(width, height);
}

void Widget::PIMPL::resolvePosition() {
    int containerWidth = 0, containerHeight = 0;
    containerSize(containerWidth, containerHeight);
    const bool enclose = (features & WF_ENCLOSE) != 0;
    x = placeOnAxis(positionX, Position::TOP, Position::BOTTOM, width, containerWidth, enclose);
    y = placeOnAxis(positionY, Position::LEFT, Position::RIGHT, height, containerHeight, enclose);
}

void Widget::PIMPL::resolveTextPosition() {
    const bool enclose = (features & WF_ENCLOSE) != 0;
    textX = placeOnAxis(textPositionX, Position::TOP, Position::BOTTOM, textWidth, width, enclose);
    textY = placeOnAxis(textPositionY, Position::LEFT, Position::RIGHT, textHeight, height, enclose);
}

void Widget::PIMPL::recomputeAbsolute() {
    absoluteX = x;
    absoluteY = y;
    if (panel) {
        const Widget* frame = partOf<Panel::PIMPL>(*panel).base;
        absoluteX += frame->getX();
        absoluteY += frame->getY();
    }
    absoluteTextX = absoluteX + textX;
    absoluteTextY = absoluteY + textY;
}

SDL_Rect Widget::PIMPL::innerRect() const {
    return SDL_Rect{absoluteX + marginLeft, absoluteY + marginTop, std::max(width - marginLeft - marginRight, 0),
                    std::max(height - marginTop - marginBottom, 0)};
}

void Widget::PIMPL::textBoxFillsWidget() {
    textWidth = width;
    textHeight = height;
    resolveTextPosition();
    recomputeAbsolute();
}

void Widget::PIMPL::measureText() {
    textWidth = textHeight = 0;
    if (text.empty()) return;
    FontMgr* fonts = kitFontMgr();
    const Font* font = fonts ? fonts->get(drawingFont()) : nullptr;
    if (!font) return;
    textWidth = std::max(font->getWidth(text), 0);
    textHeight = font->getHeight();
}

void Widget::PIMPL::setText(const string& value) {
    text = value;
    measureText();
    resolveTextPosition();
    recomputeAbsolute();
}

void Widget::PIMPL::placeText(const string& value, const Position& textX, const Position& textY) {
    textPositionX = textX;
    textPositionY = textY;
    setText(value);
}

}  // namespace Kestrova
