// Drawing texts glyph by glyph, anchored against the size of what they are drawn on.
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include "core/config/screen_drawing_size.h"
#include "core/main/kit_modules.h"
#include "graphics/font/font_pimpl.h"
#include "graphics/image/screen_lookup.h"
#include "graphics/resource/resource_errors.h"

namespace Kestrova {

namespace {

// The width and height of a draw target; 0 by 0 for one that does not exist.
SDL_Point targetSize(int target) {
    if (isScreenTarget(target)) {
        ConfigMgr* screens = kitConfigMgr();
        Screen* screen = screens ? screens->get(target) : nullptr;
        if (screen) return drawingSize(*screen);
    } else {
        ImageMgr* images = kitImageMgr();
        Image* image = images ? images->get(target) : nullptr;
        if (image && image->getSurface()) return {image->getSurface()->w, image->getSurface()->h};
    }
    return {0, 0};
}

bool anchored(const Position& x, const Position& y) {
    return x.anchor != Position::ABSOLUTE || y.anchor != Position::ABSOLUTE;
}

// Called by layOut for each printable character, with the glyph and its pen position. It holds
// references and the centre pointer, so it must not outlive the draw call.
struct GlyphDraw {
    Image& image;
    const GlyphTables& glyphs;
    float y, scaleX, scaleY;
    bool transformed;
    double angle;
    const SDL_FPoint* centre;
    SDL_FlipMode flip;
    int target;
    // The first glyph the image could not draw decides the result, so that text sent to a
    // screen that is not shown, or to no target at all, is not reported as drawn.
    int firstFailure = 0;

    void operator()(int glyph, float x) {
        // The source is the glyph's own columns over the full strip height. Only the destination
        // is scaled: a glyph 8 wide at scaleX 2 covers 16 pixels.
        SDL_FRect source{float(glyphs.glyphX[glyph]), 0.0f, float(glyphs.glyphWidth[glyph]), float(glyphs.height)};
        SDL_FRect destination{x, y, float(glyphs.glyphWidth[glyph]) * scaleX, float(glyphs.height) * scaleY};
        const int drawn = transformed ? image.renderEx(angle, centre, flip, target, &source, &destination)
                                      : image.render(target, &source, &destination);
        if (firstFailure == 0) firstFailure = drawn;
    }
};

// Works in three steps: resolve the anchored position, blend it with the previous one when
// interpolating, then let layOut place the glyphs. Returns the first failure code, or 0, which is
// also the result for an empty text without a cursor.
int drawText(Font::PIMPL& font, const string& text, bool showCursor, int cursorIndex, float scaleX, float scaleY,
             bool transformed, double angle, const SDL_FPoint* centre, SDL_FlipMode flip, int target) {
    ImageMgr* images = kitImageMgr();
    Image* image = images && font.hasImage() ? images->get(font.imageId) : nullptr;
    if (!image) return ResourceError::UNKNOWN;
    const FontMetrics& metrics = font.metrics;
    int length = int(text.size());
    if (cursorIndex < 0) cursorIndex = 0;
    // For a text of 3 bytes, index 9 becomes 3 and the cursor stands after the text. Unclamped,
    // layOut would match no position and return the start.
    if (cursorIndex > length) cursorIndex = length;

    float width = 0.0f;
    SDL_Point container{0, 0};
    // Measuring the text and looking up the target are skipped when no position in use is
    // anchored. The previous position counts too, since interpolation resolves it with the same
    // width and container.
    if (anchored(font.posX, font.posY) || (font.interpolate && anchored(font.prevPosX, font.prevPosY))) {
        width = float(metrics.textWidth(text, -1)) * scaleX;
        container = targetSize(target);
    }
    float height = float(metrics.glyphs.height) * scaleY;
    float x = font.posX.resolve(width, float(container.x));
    float y = font.posY.resolve(height, float(container.y));
    // Factor 0 gives the previous position and 1 the current one: from 10 to 20 with 0.25, x is
    // 12.5.
    if (font.interpolate && Main::instance().timer().getLFR() >= 1) {
        float previousX = font.prevPosX.resolve(width, float(container.x));
        float previousY = font.prevPosY.resolve(height, float(container.y));
        float factor = Main::instance().getInterpolationFactor();
        x = previousX + (x - previousX) * factor;
        y = previousY + (y - previousY) * factor;
    }

    GlyphDraw draw{*image, metrics.glyphs, y, scaleX, scaleY, transformed, angle, centre, flip, target};
    // draw is passed as an lvalue and taken by reference, so the failure noted while laying out is
    // still there for the return below.
    float cursorX = metrics.layOut(text, x, scaleX, cursorIndex, draw);
    // The cursor is drawn over the finished text and moves no glyph. One that would start left of
    // 0 is left out. textCursor must be a printable character, because glyphOf would give -1 for
    // others and that would index the tables.
    if (showCursor && cursorX >= 0.0f) draw(GlyphTables::glyphOf(metrics.textCursor), cursorX);
    return draw.firstFailure;
}

// Keeps a zero or negative scale from collapsing or reversing the layout; mirroring is asked for
// through flip.
float positiveScale(float scale) { return scale <= 0.0f ? 0.001f : scale; }

}  // namespace

int Font::render(const string& text, bool showCursor, int cursorIndex, int target) {
    return drawText(partOf<PIMPL>(*this), text, showCursor, cursorIndex, 1.0f, 1.0f, false, 0.0, nullptr,
                    SDL_FLIP_NONE, target);
}

int Font::renderEx(const string& text, bool showCursor, int cursorIndex, float scaleX, float scaleY, double angle,
                   const SDL_FPoint* centre, SDL_FlipMode flip, int target) {
    // Angle and centre are handed to every glyph while the pen moves only along x, so the glyphs
    // turn one by one and the line itself stays level.
    return drawText(partOf<PIMPL>(*this), text, showCursor, cursorIndex, positiveScale(scaleX), positiveScale(scaleY),
                    true, angle, centre, flip, target);
}

}  // namespace Kestrova
