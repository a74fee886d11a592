#pragma once
// Bitmap fonts: the 94 printable characters "!" to "~" cut from one image strip, measured
// once, drawn glyph by glyph with kerning and an optional text cursor. Texts are UTF-8: a
// character beyond ASCII, which the strip cannot hold, is drawn and measured as "?".
#include <Kestrova/Base.h>
#include <Kestrova/Position.h>

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

namespace Kestrova {

class KESTROVA_API Font : public ObjectBase {
public:
    ~Font() override;
    bool info(int key) override;

    // Gives the font its glyph strip. take 1: the font takes the image itself (an unowned one,
    // Image::getOwner), renamed "#F_" and the font's name (without a leading '@' or '#'), and
    // closes it when it goes. take 0: the font keeps a copy of the image (its pixels, blend mode
    // and modulations) named so, and the image stays the caller's as it is: what is painted into it
    // afterwards is not what the font draws. The font's old image is closed and the new one
    // measured: a picture that is no glyph strip answers the measuring's negative code and leaves
    // the font without image. 0, also for the image it already has; EC_REFUSED on a font that
    // shares its image (loaded twice: a child, or a root with children), EC_UNKNOWN_ID no such
    // image, EC_REFUSED_2 an image without pixels, EC_IMAGE_OWNED (take 1) an image another
    // resource owns. The image kept is named after the font before its "#F_" goes in front, so an
    // open image named like the font refuses it, with a warning that says so: for a copy
    // EC_IMAGE_IN_USE (the image given among them: take it instead, or rename it), for take 1
    // EC_IMAGE_NAME_IN_USE (another image); the font keeps the image it had.
    int assignImage(int imageId, int take);
    int getImage() const;
    // A blank name saves under the font's own name. The block holds the font and its glyphs,
    // not its drawing position, which a loaded font takes anew from setPosition.
    int save(int archiveId, const string& name);
    int save(const string& path, const string& name);

    // Width of the first `count` characters; a negative count or one beyond the length
    // measures the whole text. -2047 without image.
    int getWidth(const string& text, int count = -1) const;
    // Index of the character under pixel offset x; -1 beyond the text, -511 for a negative x,
    // -2047 without image.
    int getCursorPositionByPixel(const string& text, int x) const;
    // For drawing part of a long text: with the text laid out as render lays it out from pen
    // position 0, the bytes [first, end) hold every character that reaches between pixels
    // `left` and `right`. `first` is one character before the first that reaches beyond
    // `left` (0 when there is none), so that getWidth(text, k) <= left for every k <= first;
    // `firstPen` is the pen position render draws `first` at, and drawing the bytes from
    // `first` there places every character as drawing the whole text does. `end` is the byte
    // after the first character that starts at or beyond `right`, and then getWidth(text, k)
    // >= right for every k >= end; when no character does, `end` is the text's length. The
    // text is walked only as far as `right`, whatever its length. Null pointers are skipped.
    // 0, or -2047 without image.
    int getSpan(const string& text, int left, int right, int* first, int* firstPen, int* end) const;
    int getHeight() const;
    int getVerticalAlignmentOffset() const;
    int getKerning() const;
    bool setKerning(int kerning);
    // 0 spaces by the advance of "n".
    int getSpaceWidth() const;
    bool setSpaceWidth(int width);
    char getTextCursor() const;
    bool setTextCursor(unsigned char glyph);
    bool setMonospaced();
    const Position& getPositionX() const;
    const Position& getPositionY() const;
    // With keepPrevious, drawing moves between the previous and the new position by the
    // update loop's interpolation factor. An anchored position is resolved against the draw
    // target: an image's size, or the area a screen draws in (its logical size while a
    // logical presentation is set, else its window's).
    bool setPosition(const Position& x, const Position& y, bool keepPrevious = false);

    // Draws on `target`: 0 is the kit's "default" screen, which draws only once the
    // application has shown it; a screen id draws on that screen, which must be shown; an
    // image id draws into that image. 0 when drawn, or the code Image::render gives for that
    // target (-1782 no such screen, -1772 a screen not shown), or this resource's own codes.
    // The text at the font's position; with showCursor, the text cursor glyph in front of the
    // character at cursorIndex (cut to 0 .. length). -1791 when the font's image is gone.
    int render(const string& text, bool showCursor, int cursorIndex, int target);
    int renderEx(const string& text, bool showCursor, int cursorIndex, float scaleX, float scaleY, double angle,
                 const SDL_FPoint* centre, SDL_FlipMode flip, int target);

    class PIMPL;

private:
    friend class FontMgr;
    Font(int id, const string& name);
};

class KESTROVA_API FontMgr : public ManagerBase {
public:
    FontMgr();
    ~FontMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 10) override;
    Font* get(int id);
    // A font of that name that is not a child, else a child of that name; null for none.
    Font* get(const string& name);

    int child(int id);
    bool exists(const string& path, const string& name);
    bool exists(int archiveId, const string& name);
    // A stored font by name, from an archive file (opened read-only for the call) or an open
    // archive; by id, -1782 (EC_NOT_OPEN) when no archive of that id is open, as for remove
    // and save by id.
    int load(const string& path, const string& name);
    int load(int archiveId, const string& name);
    int loadFromBuffer(const void* data, int size, const string& name);
    int remove(int archiveId, const string& name);

    // The built-in fonts "Arial8Black", "Arial8White", "Arial10Black", "Arial10White",
    // "CourierNew8Black", "CourierNew8White", "CourierNew10Black" and "CourierNew10White",
    // with or without the "@zov/font/" prefix; made on first request. -1 for other names.
    int getBuiltin(const string& name);

    class PIMPL;
};

}  // namespace Kestrova
