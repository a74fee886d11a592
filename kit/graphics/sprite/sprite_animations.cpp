// Finding a sprite's animations by state or index, reading and changing their settings.
#include "graphics/resource/resource_errors.h"
#include "graphics/sprite/sprite_hot_spot.h"
#include "graphics/sprite/sprite_pimpl.h"

namespace Kestrova {

namespace {

constexpr int kErrFrameOutsideRange = EC_BAD_ARGUMENT_2;
// The frame count getters answer this for every failed lookup, in place of the code that indexOf
// or indexOfState gave.
constexpr int kErrFrameCount = EC_UNKNOWN_ID;
constexpr int kMaxDirection = 8;

Sprite::PIMPL& part(const Sprite& sprite) { return partOf<Sprite::PIMPL>(sprite); }

}  // namespace

// Turns an index argument into a usable row, where -1 stands for the current animation. The result
// is a valid index or a negative code, so callers test for below 0 before they touch the table.
int Sprite::PIMPL::indexOf(int index) const {
    if (index == -1) return currentAnim >= 0 ? currentAnim : ResourceError::NO_CURRENT_ANIMATION;
    return index >= 0 && index < animCount() ? index : ResourceError::BAD_ARGUMENT;
}

// The first match wins: when two animations have the same state, the later one can be reached only
// by index.
int Sprite::PIMPL::indexOfState(unsigned short state) const {
    for (int i = 0; i < animCount(); ++i)
        if (table->records[size_t(i)].state() == state) return i;
    return ResourceError::BAD_ARGUMENT;
}

int Sprite::getAnimCount() const { return part(*this).animCount(); }

int Sprite::getAnimCurrent() const {
    const AnimationRecord* current = part(*this).current();
    // A state is a 16-bit value and 0 is a valid one, so -1 cannot be mistaken for a state.
    return current ? current->state() : -1;
}

int Sprite::getAnimCurrentIndex() const { return part(*this).currentAnim; }

int Sprite::getAnimHotSpotIndex(int index, int* x, int* y) const {
    const PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    // On failure the outputs are left untouched. Either pointer may be null when the caller wants
    // only one coordinate.
    if (at < 0) return at;
    const AnimationRecord& record = sprite.table->records[size_t(at)];
    if (x) *x = SpriteHotSpot::toInterface(record.storedHotSpotX());
    if (y) *y = SpriteHotSpot::toInterface(record.storedHotSpotY());
    return 0;
}

int Sprite::getAnimHotSpot(unsigned short state, int* x, int* y) const {
    int at = part(*this).indexOfState(state);
    // The methods that take a state find its index and hand over to their index version, so the
    // checks are kept in one place.
    return at < 0 ? at : getAnimHotSpotIndex(at, x, y);
}

int Sprite::getAnimRangeIndex(int index, int* first, int* last) const {
    const PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    if (at < 0) return at;
    const AnimationRecord& record = sprite.table->records[size_t(at)];
    // These are the bounds as playback uses them, limited to 0 to 122 whatever the stored bytes
    // hold.
    if (first) *first = record.first();
    if (last) *last = record.last();
    return 0;
}

int Sprite::getAnimRange(unsigned short state, int* first, int* last) const {
    int at = part(*this).indexOfState(state);
    return at < 0 ? at : getAnimRangeIndex(at, first, last);
}

int Sprite::getAnimStateIndex(int index, unsigned short* state) const {
    const PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    if (at < 0) return at;
    if (state) *state = sprite.table->records[size_t(at)].state();
    return 0;
}

int Sprite::getAnimTypeIndex(int index, eSpriteType* type) const {
    const PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    if (at < 0) return at;
    if (type) *type = eSpriteType(sprite.table->records[size_t(at)].type());
    return 0;
}

int Sprite::getAnimType(unsigned short state, eSpriteType* type) const {
    int at = part(*this).indexOfState(state);
    return at < 0 ? at : getAnimTypeIndex(at, type);
}

int Sprite::getFrameCountIndex(int index) const {
    const PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    return at < 0 ? kErrFrameCount : sprite.table->records[size_t(at)].frameCount();
}

int Sprite::getFrameCount(unsigned short state) const {
    int at = part(*this).indexOfState(state);
    return at < 0 ? kErrFrameCount : getFrameCountIndex(at);
}

int Sprite::getFrameCurrent() const { return part(*this).playback.currentFrame; }

int Sprite::getFrameTimeIndex(int index, int frame, unsigned short* ms) const {
    const PIMPL& sprite = part(*this);
    int at = sprite.indexOf(index);
    if (at < 0) return at;
    const AnimationRecord& record = sprite.table->records[size_t(at)];
    // Here -1 is the sprite's current frame, whichever animation the index names, and it must lie
    // within that animation's range like any other frame.
    if (frame == -1) frame = sprite.playback.currentFrame;
    if (frame < record.first() || frame > record.last()) return kErrFrameOutsideRange;
    if (ms) *ms = record.frameTime(frame);
    return 0;
}

int Sprite::getFrameTime(unsigned short state, int frame, unsigned short* ms) const {
    int at = part(*this).indexOfState(state);
    return at < 0 ? at : getFrameTimeIndex(at, frame, ms);
}

bool Sprite::setAnimHotSpotIndex(int index, int x, int y) {
    PIMPL& sprite = part(*this);
    // Setters need a real index: -1 is refused here, though the getters read it as the current
    // animation.
    if (!sprite.mayChangeAnimations() || index < 0 || index >= sprite.animCount()) return false;
    // Both coordinates are checked before either is stored, so a refused one leaves the hot spot
    // whole.
    if (SpriteHotSpot::isRefused(x) || SpriteHotSpot::isRefused(y)) return false;
    sprite.table->records[size_t(index)].setStoredHotSpot(SpriteHotSpot::encode(x), SpriteHotSpot::encode(y));
    return true;
}

bool Sprite::setAnimHotSpot(unsigned short state, int x, int y) {
    int at = part(*this).indexOfState(state);
    return at >= 0 && setAnimHotSpotIndex(at, x, y);
}

// The first bound is stored before the second is checked, so a valid first with an
// invalid last changes the first and still answers false.
bool Sprite::setAnimRangeIndex(int index, int first, int last) {
    PIMPL& sprite = part(*this);
    if (!sprite.mayChangeAnimations() || index < 0 || index >= sprite.animCount()) return false;
    AnimationRecord& record = sprite.table->records[size_t(index)];
    // A bound may be any counted frame, not only one inside the present range: with 5 frames, 0 to
    // 4 fit.
    auto fits = [&record](int frame) { return frame >= 0 && frame < record.frameCount(); };
    // A bound of -1 is kept as it is, so either end can be changed alone.
    if (first != -1) {
        if (!fits(first)) return false;
        record.setFirst(first);
    }
    if (last != -1) {
        if (!fits(last)) return false;
        record.setLast(last);
    }
    return true;
}

bool Sprite::setAnimRange(unsigned short state, int first, int last) {
    int at = part(*this).indexOfState(state);
    return at >= 0 && setAnimRangeIndex(at, first, last);
}

bool Sprite::setAnimStateIndex(int index, unsigned short state) {
    PIMPL& sprite = part(*this);
    if (!sprite.mayChangeAnimations() || index < 0 || index >= sprite.animCount()) return false;
    // The high byte of a state is its direction, which orderAnimState uses to index its counters:
    // 0x0803 is accepted and 0x0900 refused.
    if ((state >> 8) > kMaxDirection) return false;
    sprite.table->records[size_t(index)].setState(state);
    return true;
}

bool Sprite::setAnimTypeIndex(int index, eSpriteType type) {
    PIMPL& sprite = part(*this);
    if (!sprite.mayChangeAnimations() || index < 0 || index >= sprite.animCount()) return false;
    // The type is stored as one byte without a check of its value; nextFrame leaves the frame
    // standing for a type it does not know.
    sprite.table->records[size_t(index)].setType(uint8_t(type));
    return true;
}

bool Sprite::setAnimType(unsigned short state, eSpriteType type) {
    int at = part(*this).indexOfState(state);
    return at >= 0 && setAnimTypeIndex(at, type);
}

bool Sprite::setFrameTimeIndex(int index, int frame, unsigned short ms) {
    PIMPL& sprite = part(*this);
    if (!sprite.mayChangeAnimations() || index < 0 || index >= sprite.animCount()) return false;
    AnimationRecord& record = sprite.table->records[size_t(index)];
    if (frame == -1) {
        // For the setter -1 means every frame of the range, not the current frame as in
        // getFrameTimeIndex. With a range of 2 to 4, columns 2, 3 and 4 change and the others keep
        // their times.
        for (int column = record.first(); column <= record.last(); ++column) record.setFrameTime(column, ms);
        return true;
    }
    // A single frame must lie in the range; setFrameTime alone would move a column outside the
    // table to its nearest end.
    if (frame < record.first() || frame > record.last()) return false;
    record.setFrameTime(frame, ms);
    return true;
}

bool Sprite::setFrameTime(unsigned short state, int frame, unsigned short ms) {
    int at = part(*this).indexOfState(state);
    return at >= 0 && setFrameTimeIndex(at, frame, ms);
}

// Each animation taking part becomes its direction with its number among the earlier ones
// of that direction; a child writes nothing but counts all the same.
bool Sprite::orderAnimState(int state) {
    PIMPL& sprite = part(*this);
    if (!sprite.table) return false;
    int counts[kMaxDirection + 1] = {};
    // Only the direction part of the argument counts, so 0x0203 orders the animations of direction
    // 2, and -1 orders all directions.
    int onlyDirection = state == -1 ? -1 : (state >> 8) & 0xFF;
    for (int i = 0; i < sprite.animCount(); ++i) {
        int direction = sprite.table->records[size_t(i)].direction();
        if (onlyDirection >= 0 && direction != onlyDirection) continue;
        // A stored record can hold a direction above 8, which would index past the counters, so
        // its state is left alone.
        if (direction > kMaxDirection) continue;
        // Directions 1, 2, 1 in table order become states 0x0100, 0x0200 and 0x0101. The mask
        // keeps a number above 255 from running into the direction byte. The setter's answer is
        // not used, so a refusal does not stop the loop.
        setAnimStateIndex(i, static_cast<unsigned short>(direction << 8 | (counts[direction]++ & 0xFF)));
    }
    return true;
}

}  // namespace Kestrova
