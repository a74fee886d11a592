/*
 * Places, draws and lays out sprites, and passes image changes and saving on to the sprite
 * manager. A sprite holds its image by id and looks it up at each use, while its animations come
 * from a table that the root owns and its children share. Selecting sets the animation and frame;
 * drawing turns them into a row and column of the sheet. setPosition records logic positions, from
 * which render and renderEx work out the drawn one just before drawing.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>

#include "core/main/kit_modules.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/sprite/sprite_frame_source.h"
#include "graphics/sprite/sprite_hot_spot.h"
#include "graphics/sprite/sprite_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

Sprite::PIMPL& part(const Sprite& sprite) { return partOf<Sprite::PIMPL>(sprite); }

SpriteMgr::PIMPL* manager() {
    SpriteMgr* sprites = kitSpriteMgr();
    return sprites ? &partOf<SpriteMgr::PIMPL>(*sprites) : nullptr;
}

// Null without a manager or an assigned image, or when the manager gives none for the id, so
// callers must test the result each time.
Image* imageOf(const Sprite::PIMPL& sprite) {
    ImageMgr* images = kitImageMgr();
    return images && sprite.hasImage() ? images->get(sprite.imageId) : nullptr;
}

float positiveScale(float scale) { return scale <= 0.0f ? 0.001f : scale; }

// Where a frame's column or row begins in the sheet; stored frame sizes may be as large as an
// int goes, so the product stops there.
int cellStart(int index, int size) { return int(std::min<int64_t>(int64_t(index) * size, INT32_MAX)); }

// The drawn position: between the previous and the current logic position by the update
// loop's interpolation factor while interpolating, else the logic position.
void placeForDrawing(Sprite::PIMPL& sprite) {
    if (!sprite.interpolate) {
        sprite.drawX = sprite.logicX;
        sprite.drawY = sprite.logicY;
        return;
    }
    // A factor of 1 draws at the logic position. With a previous x of 10, a logic x of 20 and a
    // factor of 0.25, the sprite is drawn at 12.5.
    float factor = Main::instance().timer().getLFR() > 0 ? Main::instance().getInterpolationFactor() : 1.0f;
    sprite.drawX = (1.0f - factor) * sprite.prevX + factor * sprite.logicX;
    sprite.drawY = (1.0f - factor) * sprite.prevY + factor * sprite.logicY;
}

}  // namespace

Sprite::PIMPL::~PIMPL() {
    // Only a stand-alone or root sprite frees the table. A child has shareState 0 and points to
    // its root's table, which would otherwise be freed twice.
    if (shareState > 0) delete table;
}

// Takes ownership of fresh, which must not be null, and deletes the table held before, so it is
// not for a child. The first animation becomes current at the first frame of its range; with no
// records both are -1.
void Sprite::PIMPL::takeTable(AnimationTable* fresh, int width, int height) {
    if (fresh != table) delete table;
    table = fresh;
    frameWidth = width;
    frameHeight = height;
    currentAnim = fresh->records.empty() ? -1 : 0;
    playback.currentFrame = currentAnim < 0 ? -1 : fresh->records.front().first();
}

bool Sprite::PIMPL::frameSource(SDL_Surface*& sheet, SDL_Rect& frame) const {
    Image* image = imageOf(*this);
    if (!image || !image->getSurface() || !current()) return false;
    sheet = image->getSurface();
    // The animation is the row and the frame the column: frame 3 of animation 2 with 32 by 48
    // frames begins at (96, 96).
    frame = {cellStart(playback.currentFrame, frameWidth), cellStart(currentAnim, frameHeight), frameWidth, frameHeight};
    return true;
}

bool spriteFrameSource(const Sprite& sprite, SDL_Surface*& sheet, SDL_Rect& frame) {
    return partOf<Sprite::PIMPL>(sprite).frameSource(sheet, frame);
}

int Sprite::PIMPL::drawAt(float x, float y, float scaleX, float scaleY, bool transformed, double angle,
                          const SDL_FPoint* centre, SDL_FlipMode flip, int target) const {
    if (!hasImage()) return ResourceError::NO_SURFACE;
    Image* image = imageOf(*this);
    if (!image) return ResourceError::UNKNOWN;
    const AnimationRecord* animation = current();
    // The image exists here but no frame is selected, which has its own answer of -1.
    if (!animation || playback.currentFrame < 0) return -1;
    float hotX = float(SpriteHotSpot::resolve(animation->storedHotSpotX(), frameWidth));
    float hotY = float(SpriteHotSpot::resolve(animation->storedHotSpotY(), frameHeight));
    SDL_FRect source{float(playback.currentFrame) * float(frameWidth), float(currentAnim) * float(frameHeight),
                     float(frameWidth), float(frameHeight)};
    // The scales are corrected first because both the hot spot's shift and the drawn size below
    // use them.
    scaleX = positiveScale(scaleX);
    scaleY = positiveScale(scaleY);
    // The position is rounded down before the scaled hot spot is taken off: x 10.7 with a hot spot
    // of 16 at scale 2 puts the left edge at 10 - 32 = -22.
    SDL_FRect destination{std::floor(x) - hotX * scaleX, std::floor(y) - hotY * scaleY, float(frameWidth) * scaleX,
                          float(frameHeight) * scaleY};
    if (transformed) return image->renderEx(angle, centre, flip, target, &source, &destination);
    return image->render(target, &source, &destination);
}

Sprite::Sprite(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(id, name);
    if (!pImpl) fatalError("Out of memory for Sprite allocation.");
}

Sprite::~Sprite() = default;

int Sprite::getImage() const { return part(*this).imageId; }

int Sprite::assignImage(int imageId, int take) {
    SpriteMgr::PIMPL* sprites = manager();
    // Without a sprite manager the request answers UNKNOWN and the sprite stays as it was;
    // replaceSheet and save do the same.
    return sprites ? sprites->assignImage(*this, imageId, take) : ResourceError::UNKNOWN;
}

int Sprite::replaceSheet(SDL_Surface* sheet, int frameWidth, int frameHeight) {
    SpriteMgr::PIMPL* sprites = manager();
    return sprites ? sprites->replaceSheet(*this, sheet, frameWidth, frameHeight) : ResourceError::UNKNOWN;
}

int Sprite::save(int archiveId, const string& name) {
    SpriteMgr::PIMPL* sprites = manager();
    return sprites ? sprites->save(*this, archiveId, name) : ResourceError::UNKNOWN;
}

int Sprite::save(const string& path, const string& name) {
    SpriteMgr::PIMPL* sprites = manager();
    return sprites ? sprites->save(*this, path, name) : ResourceError::UNKNOWN;
}

// Only a stand-alone sprite lays its sheet out again: its children share the animations.
bool Sprite::setOffset(int frameWidth, int frameHeight) {
    PIMPL& sprite = part(*this);
    if (sprite.shareState != 1 || sprite.version != ImageResourcePart::VERSION) return false;
    Image* image = imageOf(sprite);
    if (!image || !image->getSurface()) return false;
    // An unchanged frame size succeeds without measuring the pixels again, so the current
    // animation and frame are kept.
    if (frameWidth == sprite.frameWidth && frameHeight == sprite.frameHeight) return true;
    SheetGrid grid;
    if (!sheetGrid(image->getWidth(), image->getHeight(), frameWidth, frameHeight, grid)) return false;
    // The old table is still needed here for its settings, and it stays in place if this fails;
    // takeTable deletes it only afterwards.
    AnimationTable* fresh = AnimationTable::laidOut(image->getSurface(), grid, sprite.table);
    if (!fresh) return false;
    // The sizes come from the grid, which has raised values below 1 to 1.
    sprite.takeTable(fresh, grid.frameWidth, grid.frameHeight);
    return true;
}

bool Sprite::getOffset(int* frameWidth, int* frameHeight) const {
    if (frameWidth) *frameWidth = part(*this).frameWidth;
    if (frameHeight) *frameHeight = part(*this).frameHeight;
    return true;
}

bool Sprite::selectAnimIndex(int index) {
    PIMPL& sprite = part(*this);
    // Here -1 is refused, while selectFrameIndex takes it as the current animation.
    if (index < 0 || index >= sprite.animCount()) return false;
    selectAnimation(sprite.table->records.data(), index, sprite.currentAnim, sprite.playback);
    return true;
}

bool Sprite::selectAnim(unsigned short state) {
    int at = part(*this).indexOfState(state);
    return at >= 0 && selectAnimIndex(at);
}

bool Sprite::selectFrameIndex(int index, int frame) {
    PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    // The frame is checked against the frame count, not the playing range, so a frame before the
    // range's first can be shown.
    if (at < 0 || frame < 0 || frame >= sprite.table->records[size_t(at)].frameCount()) return false;
    // Unlike selectAnimation, this leaves the step time and the ping-pong direction as they are.
    sprite.currentAnim = at;
    sprite.playback.currentFrame = frame;
    return true;
}

bool Sprite::selectFrame(unsigned short state, int frame) {
    int at = part(*this).indexOfState(state);
    return at >= 0 && selectFrameIndex(at, frame);
}

bool Sprite::pause() {
    part(*this).playback.playState = GS_PAUSED;
    return true;
}

bool Sprite::resume() {
    part(*this).playback.playState = GS_ENABLED;
    return true;
}

bool Sprite::setSpeed(float speed) {
    // Written this way round, the test refuses NaN as well as zero and negative speeds;
    // frameDuration divides by the speed.
    if (!(speed > 0.0f)) return false;
    part(*this).playback.speed = speed;
    return true;
}

eGeneralStatus Sprite::status() const { return playbackStatus(part(*this).current(), part(*this).playback); }

bool Sprite::setPosition(float x, float y, bool interpolate) {
    PIMPL& sprite = part(*this);
    // The old logic position must be saved before it is overwritten below, as drawing starts from
    // it. A move without interpolation sets the drawn position at once.
    if (interpolate) {
        sprite.prevX = sprite.logicX;
        sprite.prevY = sprite.logicY;
    } else {
        sprite.drawX = x;
        sprite.drawY = y;
    }
    sprite.logicX = x;
    sprite.logicY = y;
    sprite.interpolate = interpolate;
    return true;
}

float Sprite::getX() const { return part(*this).logicX; }

float Sprite::getY() const { return part(*this).logicY; }

int Sprite::render(int target) {
    PIMPL& sprite = part(*this);
    placeForDrawing(sprite);
    return sprite.drawAt(sprite.drawX, sprite.drawY, 1.0f, 1.0f, false, 0.0, nullptr, SDL_FLIP_NONE, target);
}

int Sprite::renderEx(float scaleX, float scaleY, double angle, const SDL_FPoint* centre, SDL_FlipMode flip,
                     int target) {
    PIMPL& sprite = part(*this);
    placeForDrawing(sprite);
    // This goes through the image's renderEx even at angle 0 and without a flip.
    return sprite.drawAt(sprite.drawX, sprite.drawY, scaleX, scaleY, true, angle, centre, flip, target);
}

}  // namespace Kestrova
