// A slider: the thumb placed from the value, and the value taken from the mouse on a press
// and while the thumb is dragged; a slider given a page turns one on a click in its track.
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetSlider.h>

#include <SDL3/SDL_events.h>

#include <algorithm>
#include <cmath>

#include "core/main/kit_modules.h"
#include "core/main/update_loop.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

class WidgetSlider::KindPart : public CMemAllocator {
public:
    int32_t axis = SA_HORIZONTAL;
    float thumbWidth = 0.0f, thumbHeight = 15.0f;
    float thumbX = 0.0f, thumbY = 0.0f;
    float thumbSize = 0.0f;
    int page = 0;
    bool dragging = false;
    // How the held button moves the value: by one step a motion while it went down beside the
    // track, not at all once a click in the track turned a page, else by the thumb, held
    // `grab` pixels after its start, following the pointer.
    enum class Hold { STEPPING, PAGED, FOLLOWING };
    Hold hold = Hold::FOLLOWING;
    float grab = 0.0f;

    bool vertical() const { return axis == SA_VERTICAL; }
    float thumbLength() const { return vertical() ? thumbHeight : thumbWidth; }
    // The margin before and after the track, and the widget's length, along the axis.
    int trackStart(const Widget::PIMPL& p) const { return vertical() ? p.marginTop : p.marginLeft; }
    int trackEnd(const Widget::PIMPL& p) const { return vertical() ? p.marginBottom : p.marginRight; }
    int length(const Widget::PIMPL& p) const { return vertical() ? p.height : p.width; }

    void computeThumb(const Widget::PIMPL& p);
    // The pointer's place along the axis, from the widget's edge.
    float along(const Widget::PIMPL& p, float mouseX, float mouseY) const {
        return vertical() ? mouseY - static_cast<float>(p.absoluteY) : mouseX - static_cast<float>(p.absoluteX);
    }
    // A press: beside the track (in a margin) the value steps by one; on the thumb the thumb is
    // taken where it was hit; elsewhere on the track a slider with a page turns one toward the
    // pointer, and one without brings the thumb's middle to the pointer.
    void press(Widget::PIMPL& p, float mouseX, float mouseY);
    // While the button is held: the margin steps on (when `mayStep`), or the thumb follows the
    // pointer, held where it was taken, to the ends of the track and no further.
    void follow(Widget::PIMPL& p, float mouseX, float mouseY, bool mayStep);
    void step(Widget::PIMPL& p, float at);
    void turnPage(Widget::PIMPL& p, bool forward);
    void placeThumb(Widget::PIMPL& p, float thumbStart);
};

namespace {

// The shortest thumb an automatic one gets, so that a long range still leaves one a pointer
// can take.
constexpr float kShortestThumb = 10.0f;

// The action state's sprite, when it and its sheet exist.
Sprite* thumbSprite(const Widget::PIMPL& p) {
    SpriteMgr* sprites = kitSpriteMgr();
    ImageMgr* images = kitImageMgr();
    const int id = p.skins[WS_ACTION].sprite;
    Sprite* sprite = id > 0 && sprites ? sprites->get(id) : nullptr;
    return sprite && images && images->get(sprite->getImage()) ? sprite : nullptr;
}

Image* thumbImage(const Widget::PIMPL& p) {
    ImageMgr* images = kitImageMgr();
    const int id = p.skins[WS_ACTION].image;
    return id > 0 && images ? images->get(id) : nullptr;
}

// In 64 bits: a step past either end of a range as wide as int stays a number.
int clampedToRange(int64_t value, int minimum, int maximum) {
    if (value < minimum || maximum < minimum) return minimum;
    return static_cast<int>(std::min<int64_t>(value, maximum));
}

}  // namespace

void WidgetSlider::KindPart::computeThumb(const Widget::PIMPL& p) {
    const int start = trackStart(p);
    float track = static_cast<float>(length(p) - start - trackEnd(p));
    int frameWidth = 0, frameHeight = 0;
    Sprite* sprite = thumbSprite(p);
    Image* image = sprite ? nullptr : thumbImage(p);
    if (sprite && sprite->getOffset(&frameWidth, &frameHeight)) {
        thumbWidth = static_cast<float>(frameWidth);
        thumbHeight = static_cast<float>(frameHeight);
    } else if (image) {
        thumbWidth = static_cast<float>(image->getWidth());
        thumbHeight = static_cast<float>(image->getHeight());
    } else {
        const float along = std::max(std::max(track / (p.rangeSpan() + 1.0f), std::min(kShortestThumb, track)), 1.0f);
        const float across = std::max(
            static_cast<float>(vertical() ? p.width - p.marginLeft - p.marginRight : p.height - p.marginTop - p.marginBottom),
            1.0f);
        thumbWidth = vertical() ? across : along;
        thumbHeight = vertical() ? along : across;
    }
    if (thumbSize > 0.0f) (vertical() ? thumbHeight : thumbWidth) = thumbSize;
    track -= thumbLength();

    const float position = p.maximum > p.minimum ? static_cast<float>(start) + static_cast<float>(static_cast<int64_t>(p.value) - p.minimum) /
                                                                                  p.rangeSpan() *
                                                                                  track
                                                 : static_cast<float>(start);
    if (vertical()) {
        thumbY = position;
        thumbX = (static_cast<float>(p.width) - thumbWidth) * 0.5f;
    } else {
        thumbX = position;
        thumbY = (static_cast<float>(p.height) - thumbHeight) * 0.5f;
    }
}

void WidgetSlider::KindPart::step(Widget::PIMPL& p, float at) {
    if (at < static_cast<float>(trackStart(p)))
        p.value = clampedToRange(int64_t(p.value) - 1, p.minimum, p.maximum);
    else if (at > static_cast<float>(length(p) - trackEnd(p)))
        p.value = clampedToRange(int64_t(p.value) + 1, p.minimum, p.maximum);
    computeThumb(p);
}

void WidgetSlider::KindPart::placeThumb(Widget::PIMPL& p, float thumbStart) {
    const int start = trackStart(p);
    const double track = static_cast<double>(length(p) - start - trackEnd(p)) - thumbLength();
    if (track > 0.0 && p.maximum > p.minimum) {
        const double share = std::clamp((static_cast<double>(thumbStart) - start) / track, 0.0, 1.0);
        p.value = clampedToRange(p.minimum + std::llround(share * (int64_t(p.maximum) - p.minimum)), p.minimum,
                                 p.maximum);
    }
    computeThumb(p);
}

void WidgetSlider::KindPart::turnPage(Widget::PIMPL& p, bool forward) {
    p.value = clampedToRange(int64_t(p.value) + (forward ? page : -int64_t(page)), p.minimum, p.maximum);
    computeThumb(p);
}

void WidgetSlider::KindPart::press(Widget::PIMPL& p, float mouseX, float mouseY) {
    const float at = along(p, mouseX, mouseY);
    if (at < static_cast<float>(trackStart(p)) || at > static_cast<float>(length(p) - trackEnd(p))) {
        hold = Hold::STEPPING;
        return step(p, at);
    }
    const float thumbStart = vertical() ? thumbY : thumbX;
    const bool onThumb = at >= thumbStart && at < thumbStart + thumbLength();
    if (!onThumb && page > 0) {
        hold = Hold::PAGED;
        return turnPage(p, at >= thumbStart);
    }
    hold = Hold::FOLLOWING;
    grab = onThumb ? at - thumbStart : thumbLength() * 0.5f;
    if (!onThumb) placeThumb(p, at - grab);
}

void WidgetSlider::KindPart::follow(Widget::PIMPL& p, float mouseX, float mouseY, bool mayStep) {
    const float at = along(p, mouseX, mouseY);
    if (hold == Hold::FOLLOWING) return placeThumb(p, at - grab);
    if (hold == Hold::STEPPING && mayStep) step(p, at);
}

WidgetSlider::WidgetSlider(int id, const string& name, Panel* panel)
    : Widget(id, name, panel), kindPart(new (std::nothrow) KindPart()) {
    if (!kindPart) fatalError("Out of memory for WidgetSlider allocation.");
    PIMPL& p = WidgetAccess::part(*this);
    p.type = WT_SLIDER;
    p.minimum = 0;
    p.maximum = 9;
    p.value = 4;
    p.marginTop = p.marginRight = p.marginBottom = p.marginLeft = 0;
    p.width = 100;
    p.height = 15;
    kindPart->computeThumb(p);
}

WidgetSlider::~WidgetSlider() { delete kindPart; }

int WidgetSlider::setAxis(eSliderAxis axis) {
    if (axis != SA_HORIZONTAL && axis != SA_VERTICAL) return -511;
    kindPart->axis = axis;
    kindPart->computeThumb(WidgetAccess::part(*this));
    return 0;
}

eSliderAxis WidgetSlider::getAxis() const { return static_cast<eSliderAxis>(kindPart->axis); }

int WidgetSlider::setRange(int minimum, int maximum) {
    if (maximum < minimum) return -511;
    PIMPL& p = WidgetAccess::part(*this);
    p.minimum = minimum;
    p.maximum = maximum;
    p.value = clampedToRange(p.value, minimum, maximum);
    kindPart->computeThumb(p);
    return 0;
}

int WidgetSlider::getRange(int* minimum, int* maximum) const {
    WidgetAccess::part(*this).readRange(minimum, maximum);
    return 0;
}

int WidgetSlider::setValue(int value) {
    PIMPL& p = WidgetAccess::part(*this);
    p.value = clampedToRange(value, p.minimum, p.maximum);
    kindPart->computeThumb(p);
    return 0;
}

int WidgetSlider::getValue() const { return WidgetAccess::part(*this).value; }

int WidgetSlider::setThumbSize(int size) {
    if (size < 0) return -511;
    kindPart->thumbSize = static_cast<float>(size);
    kindPart->computeThumb(WidgetAccess::part(*this));
    return 0;
}

int WidgetSlider::getThumbSize() const { return static_cast<int>(kindPart->thumbSize); }

int WidgetSlider::setPageSize(int size) {
    if (size < 0) return -511;
    kindPart->page = size;
    return 0;
}

int WidgetSlider::getPageSize() const { return kindPart->page; }

int WidgetSlider::setSize(int width, int height) {
    const int sized = Widget::setSize(width, height);
    if (sized == 0) kindPart->computeThumb(WidgetAccess::part(*this));
    return sized;
}

bool WidgetSlider::setMargin(int top, int right, int bottom, int left) {
    Widget::setMargin(top, right, bottom, left);
    kindPart->computeThumb(WidgetAccess::part(*this));
    return true;
}

int WidgetSlider::update(SDL_Event* event, int mouseFree) {
    int result = Widget::update(event, mouseFree);
    KindPart& k = *kindPart;
    if (result == -1 || (result & 0x10)) {
        k.dragging = false;
        return result;
    }
    PIMPL& p = WidgetAccess::part(*this);
    const int32_t before = p.value;
    // A held thumb has the pointer wherever it strays, up to the release that lets it go.
    if (k.dragging && event->type != kGuiNeutralEventType) result |= 0x01;
    const bool isButton = event->type == SDL_EVENT_MOUSE_BUTTON_DOWN || event->type == SDL_EVENT_MOUSE_BUTTON_UP;
    const bool leftButton = isButton && event->button.button == SDL_BUTTON_LEFT;
    if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN && leftButton && p.state == WS_PRESSED) {
        k.dragging = true;
        k.press(p, event->button.x, event->button.y);
        if (p.value != before) p.pushKitEvent(kKitEventValueChanged);
        return result;
    }
    if (event->type == SDL_EVENT_MOUSE_BUTTON_UP && leftButton) {
        // The release of a click beside the track does not step a second time; one under what
        // took the pointer (a modal box) ends the hold where the thumb is.
        if (k.dragging && mouseFree) k.follow(p, event->button.x, event->button.y, false);
        k.dragging = false;
    } else if (k.dragging) {
        // The thumb stays held while the mouse strays off the slider.
        p.state = WS_PRESSED;
        if (event->type == SDL_EVENT_MOUSE_MOTION) k.follow(p, event->motion.x, event->motion.y, true);
    }
    if (p.state == WS_ACTION) {
        p.state = WS_HOVERED;
        p.previousState = WS_HOVERED;
        p.keyState = -1;
        p.invalidateSkins();
    }
    if (p.value != before) p.pushKitEvent(kKitEventValueChanged);
    return result;
}

int WidgetSlider::render(int target, int alphaLimit) {
    const int drawn = Widget::render(target, alphaLimit);
    if (drawn == -1) return drawn;
    PIMPL& p = WidgetAccess::part(*this);
    if (p.state == WS_DEACTIVATED) return drawn;
    const KindPart& k = *kindPart;
    const int opacity = opacityWithin(p.currentAlpha, alphaLimit);
    const float x = static_cast<float>(p.absoluteX) + k.thumbX, y = static_cast<float>(p.absoluteY) + k.thumbY;
    // A sprite frame or image keeps its own size, centred across the axis within the thumb.
    const auto centred = [&k, x, y](float width, float height) {
        return k.vertical() ? SDL_FPoint{x, y + (k.thumbHeight - height) * 0.5f}
                            : SDL_FPoint{x + (k.thumbWidth - width) * 0.5f, y};
    };
    ImageMgr* images = kitImageMgr();
    if (Sprite* sprite = thumbSprite(p)) {
        Image* sheet = images->get(sprite->getImage());
        AlphaForDraw alpha(sheet, scaledAlpha(sheet->getAlphaMod(), opacity));
        int frameWidth = 0, frameHeight = 0;
        sprite->getOffset(&frameWidth, &frameHeight);
        sprite->selectAnimIndex(p.skins[WS_ACTION].animation);
        const SDL_FPoint at = centred(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
        sprite->setPosition(at.x, at.y, false);
        sprite->render(target);
    } else if (Image* image = thumbImage(p)) {
        AlphaForDraw alpha(image, scaledAlpha(image->getAlphaMod(), opacity));
        const float width = static_cast<float>(image->getWidth()), height = static_cast<float>(image->getHeight());
        const SDL_FPoint at = centred(width, height);
        SDL_FRect destination{at.x, at.y, width, height};
        image->render(target, nullptr, &destination);
    } else if (GFX* gfx = kitGFX()) {
        const ResolvedSkin& thumb = p.skin(WS_ACTION);
        gfx->rectFilled(x, y, x + k.thumbWidth, y + k.thumbHeight, thumb.background[0], thumb.background[1],
                        thumb.background[2], static_cast<uint8_t>(opacity), target);
    }
    return drawn;
}

bool WidgetSlider::info(int) {
    const PIMPL& p = WidgetAccess::part(*this);
    const KindPart& k = *kindPart;
    return reportKind(*this, "- Slider id %#4x '%s':\n", [&p, &k](Log& log) {
        log.msg(LL_INFO, "Axis %s - Margins (top %d - right %d - bottom %d - left %d)\n",
                k.vertical() ? "vertical" : "horizontal", p.marginTop, p.marginRight, p.marginBottom, p.marginLeft);
        log.msg(LL_INFO, "Slider thumb size %.0fx%.0f - Range %d..%d - Value %d\n", static_cast<double>(k.thumbWidth),
                static_cast<double>(k.thumbHeight), p.minimum, p.maximum, p.value);
    });
}

}  // namespace Kestrova
