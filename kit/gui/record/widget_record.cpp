// The common part of a widget record: what every kind stores, and how a record is laid back
// onto a widget.
#include "gui/record/widget_record.h"

#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Log.h>
#include <Kestrova/Sprite.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "graphics/resource/record_bytes.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova::WidgetRecord {

using namespace RecordBytes;

namespace {

// Lays a widget's private part out into a fixed record and takes it back. write() stores the
// common fields, one entry per state, the tooltip font and the kind's extension, and gathers the
// resources it named on the way. apply() bounds the geometry, releases the resources the widget
// held, then takes the state entries and last the extension. Each offset leaves room for what lies
// before it: eight 4-byte geometry words from 32 end at 64, where the margins begin.
constexpr size_t AT_GEOMETRY = 32, AT_MARGINS = 64, AT_KEY = 80, AT_TOOLTIP_TTL = 84, AT_TOOLTIP_FOLLOWS = 88,
                 AT_POSITIONS = 92, AT_ALPHA = 124, AT_TEXT = 128, AT_TOOLTIP = 192, AT_TOOLTIP_COLOURS = 256,
                 AT_TOOLTIP_MASK = 264;

// Without a default log the miss passes silently; in either case the save goes on and the name
// field stays empty.
void warnMissing(const char* kind, int id, const string& widget) {
    if (Log* log = defaultLog())
        log->msg(LL_WARNING, "[Widget] Warning: %s id %#x not found while saving widget '%s'.\n", kind,
                 static_cast<unsigned>(id), widget.c_str());
}

template <class T>
void addOnce(vector<T>& set, const T& entry) {
    if (std::find(set.begin(), set.end(), entry) == set.end()) set.push_back(entry);
}

// A positive id is matched by id, anything else by name. With (5, "Sans") already in the list, a
// tooltip font given as (-1, "Sans") adds nothing.
void addFont(NamedResources& named, int id, const string& name) {
    for (const auto& [knownId, knownName] : named.fonts)
        if ((id > 0 && knownId == id) || (id <= 0 && knownName == name)) return;
    named.fonts.emplace_back(id, name);
}

void putPosition(uint8_t* at, const Position& position) {
    putFloat(at, position.value);
    putUInt32(at + 4, position.anchor);
}

// Stored geometry far beyond any screen is where the placement arithmetic would overflow;
// it is read as the nearest value that arithmetic still holds.
constexpr int32_t kExtentLimit = 1 << 20;

// A stored x of 5000000 is read as 1048576, and -5000000 as -1048576.
int32_t getExtent(const uint8_t* at) { return std::clamp(getInt32(at), -kExtentLimit, kExtentLimit); }

// NaN and infinity become 0, as clamping cannot bring a NaN into range. The limit is a power of
// two, so a float holds it exactly. The anchor word is taken unchanged.
Position getPosition(const uint8_t* at) {
    const float value = getFloat(at);
    const float limit = static_cast<float>(kExtentLimit);
    return Position{std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0f, getUInt32(at + 4)};
}

// Sizes as the size setter takes them: at least 1, at most the widget's limit when it has one.
void takeSize(Widget::PIMPL& p, int32_t width, int32_t height) {
    int limitWidth = 0, limitHeight = 0;
    p.sizeLimit(limitWidth, limitHeight);
    // A limit counts only when it is above 0, which also keeps the upper bound from falling below
    // the lower bound of 1. A stored width of 0 becomes 1.
    p.width = std::clamp(width, 1, limitWidth > 0 ? limitWidth : kExtentLimit);
    p.height = std::clamp(height, 1, limitHeight > 0 ? limitHeight : kExtentLimit);
}

// Fills one 160-byte entry: colours in bytes 0 to 10, the background kind in byte 11, four words
// from 12, then the background name at 28 and the font name at 92, which ends at 156. When a
// resource is not found its bytes are left untouched, so the kind stays BK_NONE only because the
// caller zeroed the buffer.
void writeState(const Widget::PIMPL& p, int s, uint8_t* entry, NamedResources& named) {
    const WidgetStateSkin& skin = p.skins[static_cast<size_t>(s)];
    std::memcpy(entry, skin.background, 3);
    std::memcpy(entry + 3, skin.border, 4);
    std::memcpy(entry + 7, skin.selection, 4);
    putInt32(entry + 12, skin.borderWidth);
    putInt32(entry + 16, skin.borderCorner);
    putInt32(entry + IN_STATE_ANIMATION, skin.animation);
    putUInt32(entry + 24, skin.mask);

    // A sprite wins over an image; a missing sprite does not fall back to the image.
    if (skin.sprite > 0) {
        // A manager that is not there counts as a missing sprite: it is logged and no name is
        // stored.
        SpriteMgr* sprites = kitSpriteMgr();
        if (const Sprite* sprite = sprites ? sprites->get(skin.sprite) : nullptr) {
            entry[IN_STATE_BACKGROUND_KIND] = BK_SPRITE;
            putText(entry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE, sprite->getName());
            addOnce(named.sprites, skin.sprite);
        } else {
            warnMissing("sprite", skin.sprite, p.name);
        }
    } else if (skin.image > 0) {
        ImageMgr* images = kitImageMgr();
        if (Image* image = images ? images->get(skin.image) : nullptr) {
            entry[IN_STATE_BACKGROUND_KIND] = BK_IMAGE;
            putText(entry + IN_STATE_BACKGROUND_NAME, NAME_FIELD_SIZE, image->getName());
            addOnce(named.images, skin.image);
        } else {
            warnMissing("image", skin.image, p.name);
        }
    }
    if (skin.font > 0) {
        FontMgr* fonts = kitFontMgr();
        if (const Font* font = fonts ? fonts->get(skin.font) : nullptr) {
            putText(entry + IN_STATE_FONT_NAME, NAME_FIELD_SIZE, font->getName());
            addFont(named, skin.font, font->getName());
        } else {
            warnMissing("font", skin.font, p.name);
        }
    }
}

void readState(Widget::PIMPL& p, int s, const uint8_t* entry) {
    WidgetStateSkin& skin = p.skins[static_cast<size_t>(s)];
    std::memcpy(skin.background, entry, 3);
    std::memcpy(skin.border, entry + 3, 4);
    std::memcpy(skin.selection, entry + 7, 4);
    // Kept within half the widget, as setBorderWidth keeps them: drawing takes a step per pixel.
    const int32_t half = std::min(p.width, p.height) / 2;
    // Needs the widget's new size, so takeSize() must have run. For a 100 x 30 widget half is 15:
    // a stored width of 40 becomes 15 and a negative one 0.
    skin.borderWidth = std::clamp(getInt32(entry + 12), 0, half);
    skin.borderCorner = std::clamp(getInt32(entry + 16), 0, half);
    skin.animation = getInt32(entry + IN_STATE_ANIMATION);
    skin.mask = getUInt32(entry + 24);
    // The ids are overwritten without a release, so the caller must have released the old
    // resources first. The names in the entry are not read here.
    skin.image = skin.sprite = skin.font = -1;
    skin.imageOwned = skin.spriteOwned = skin.fontOwned = -1;
}

}  // namespace

// The kinds listed here must match the cases of writeKindFields() and readKindFields(). One left
// out would be saved as 1132 bytes without its extension, which write() and apply() would skip as
// well.
size_t sizeFor(int32_t type) {
    switch (type) {
        case WT_FRAME:
        case WT_CHECKBOX:
        case WT_PROGRESS:
        case WT_SLIDER:
        case WT_TEXTEDIT:
        case WT_NUMBEREDIT:
        case WT_LIST:
        case WT_COMBOBOX: return FULL_SIZE;
        default: return COMMON_SIZE;
    }
}

void write(Widget& widget, bool asHidden, uint8_t* record, NamedResources& named) {
    const Widget::PIMPL& p = WidgetAccess::part(widget);
    // The widget's own version is written, not the VERSION constant; Widget::save() turns a widget
    // away before this point when the two differ.
    putInt32(record + AT_VERSION, p.recordVersion);
    putInt32(record + AT_ID, static_cast<int32_t>(p.id));
    putInt32(record + AT_VISIBILITY, asHidden ? WV_HIDDEN : p.visibility);
    putInt32(record + AT_TYPE, p.type);
    putUInt32(record + AT_FEATURES, p.features);
    putInt32(record + AT_STATE, p.state);

    const int32_t geometry[] = {p.x, p.y, p.width, p.height, p.textX, p.textY, p.textWidth, p.textHeight};
    // The order of the array is the stored format, as apply() reads the same words by fixed
    // offset: textWidth, the seventh, lies at 32 + 24 = 56.
    for (size_t i = 0; i < std::size(geometry); ++i) putInt32(record + AT_GEOMETRY + 4 * i, geometry[i]);
    const int32_t margins[] = {p.marginTop, p.marginRight, p.marginBottom, p.marginLeft};
    for (size_t i = 0; i < std::size(margins); ++i) putInt32(record + AT_MARGINS + 4 * i, margins[i]);
    putUInt32(record + AT_KEY, p.key);
    putInt32(record + AT_TOOLTIP_TTL, p.tooltipTTL);
    putInt32(record + AT_TOOLTIP_FOLLOWS, p.tooltipFollowsCursor ? 1 : 0);
    putPosition(record + AT_POSITIONS, p.positionX);
    putPosition(record + AT_POSITIONS + 8, p.positionY);
    putPosition(record + AT_POSITIONS + 16, p.textPositionX);
    putPosition(record + AT_POSITIONS + 24, p.textPositionY);
    record[AT_ALPHA] = p.alphaMod;
    putText(record + AT_TEXT, NAME_FIELD_SIZE, p.text);
    putText(record + AT_TOOLTIP, NAME_FIELD_SIZE, p.tooltip);
    std::memcpy(record + AT_TOOLTIP_COLOURS, p.tooltipBackground, 4);
    std::memcpy(record + AT_TOOLTIP_COLOURS + 4, p.tooltipBorder, 4);
    putUInt32(record + AT_TOOLTIP_MASK, p.tooltipMask);

    // The space from 332 to the extension at 1132 holds 800 / 160 = 5 entries; a sixth state would
    // run into the extension.
    for (int s = 0; s < kWidgetStates; ++s) writeState(p, s, record + AT_STATES + STATE_SIZE * s, named);

    if (p.tooltipMask & kTooltipFont) {
        // After apply() the tooltip font is known by name and its id is -1, so the name goes first
        // and the id is looked up only when there is none.
        string fontName = p.tooltipFontName;
        FontMgr* fonts = kitFontMgr();
        if (fontName.empty() && p.tooltipFont > 0)
            if (const Font* font = fonts ? fonts->get(p.tooltipFont) : nullptr) fontName = font->getName();
        if (!fontName.empty()) {
            putText(record + AT_TOOLTIP_FONT, NAME_FIELD_SIZE, fontName);
            // An id is passed on only when the name was found through it; -1 tells the saver to
            // look the font up by name.
            addFont(named, p.tooltipFontName.empty() ? p.tooltipFont : -1, fontName);
        }
    }
    if (sizeFor(p.type) == FULL_SIZE) writeKindFields(widget, record + AT_EXTENSION);
}

void apply(Widget& widget, const uint8_t* record) {
    Widget::PIMPL& p = WidgetAccess::part(widget);
    p.x = getExtent(record + AT_GEOMETRY);
    p.y = getExtent(record + AT_GEOMETRY + 4);
    // Has to come before the state entries are read, because their border limits are taken from
    // this width and height.
    takeSize(p, getInt32(record + AT_GEOMETRY + 8), getInt32(record + AT_GEOMETRY + 12));
    p.textX = getExtent(record + AT_GEOMETRY + 16);
    p.textY = getExtent(record + AT_GEOMETRY + 20);
    p.textWidth = getExtent(record + AT_GEOMETRY + 24);
    p.textHeight = getExtent(record + AT_GEOMETRY + 28);
    p.marginTop = getExtent(record + AT_MARGINS);
    p.marginRight = getExtent(record + AT_MARGINS + 4);
    p.marginBottom = getExtent(record + AT_MARGINS + 8);
    p.marginLeft = getExtent(record + AT_MARGINS + 12);
    p.key = getUInt32(record + AT_KEY);
    p.tooltipTTL = getInt32(record + AT_TOOLTIP_TTL);
    p.tooltipFollowsCursor = getInt32(record + AT_TOOLTIP_FOLLOWS) != 0;
    p.positionX = getPosition(record + AT_POSITIONS);
    p.positionY = getPosition(record + AT_POSITIONS + 8);
    p.textPositionX = getPosition(record + AT_POSITIONS + 16);
    p.textPositionY = getPosition(record + AT_POSITIONS + 24);
    p.alphaMod = p.currentAlpha = record[AT_ALPHA];
    p.text = getText(record + AT_TEXT, NAME_FIELD_SIZE);
    p.tooltip = getText(record + AT_TOOLTIP, NAME_FIELD_SIZE);
    std::memcpy(p.tooltipBackground, record + AT_TOOLTIP_COLOURS, 4);
    std::memcpy(p.tooltipBorder, record + AT_TOOLTIP_COLOURS + 4, 4);
    // Released while the widget still holds the id, which the next line overwrites.
    p.releaseTooltipFont();
    p.tooltipFont = -1;
    p.tooltipFontName = getText(record + AT_TOOLTIP_FONT, NAME_FIELD_SIZE);
    p.tooltipMask = getUInt32(record + AT_TOOLTIP_MASK);

    p.resolvePosition();
    p.resolveTextPosition();
    // Later states first, as the widget's own end does: their resources may be children of
    // an earlier state's.
    for (int s = kWidgetStates - 1; s >= 0; --s) {
        p.releaseFont(s);
        p.releaseBackground(s, -2047);
    }
    // Runs after all the releases, since readState() sets the ids to -1 and the old resources
    // could then no longer be found.
    for (int s = 0; s < kWidgetStates; ++s) readState(p, s, record + AT_STATES + STATE_SIZE * s);
    p.invalidateSkins();
    p.recomputeAbsolute();
    // The type comes from the widget, not from the record, so it must be set before apply() is
    // called.
    if (sizeFor(p.type) == FULL_SIZE) readKindFields(widget, record + AT_EXTENSION);
}

}  // namespace Kestrova::WidgetRecord
