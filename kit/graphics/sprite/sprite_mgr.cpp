/*
 * Keeps the program's sprites, turns them into stored records and back, and steps their
 * animations. The public SpriteMgr methods mostly forward to the PIMPL, whose base class does the
 * general work on image resources and calls the overrides here for what is particular to sprites.
 * On loading, checkRecord has to accept the data before applyRecord and finishLoad use it, since
 * those two parse it again without looking at the result. update gives every registered sprite
 * that has a current animation one step.
 */
#include <Kestrova/Image.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>

#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "graphics/resource/resource_errors.h"
#include "graphics/sprite/sprite_pimpl.h"
#include "graphics/sprite/sprite_record.h"

namespace Kestrova {

namespace {

constexpr int kErrTableRefused = -1516;

// The values are matched to the fields by position, so their order must follow ImageResourceKind,
// and the placeholders in the texts must keep their number and types.
const ImageResourceKind kSpriteKind = {
    kSpriteTag,
    "#S_",
    SpriteRecord::BLOCK_TYPE,
    "tmp_sprite_image_%06u",
    "SpriteForkTmp",
    "\n[SpriteMgr] Warning: couldn't create new sprite '%s' as its name is already in use.\n",
    "\n[SpriteMgr] Warning: requested sprite version '%d' has not a valid loader.\n",
    "\n[SpriteMgr] Warning: couldn't load '%s|%s' sprite.\n",
    "\n[SpriteMgr] Warning: couldn't modify the sprite name to '%s' as it is already in use.\n",
    "SpriteMgr",
    "sprite",
    ResourceError::NO_SURFACE,
    true,
    true,
};

const ManagerReportTexts kReportTexts = {"\n[Sprite Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened : %d\n",
    "Current elements opened : %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any sprite opened.\n"};

Sprite::PIMPL& spritePart(const ObjectBase& object) { return partOf<Sprite::PIMPL>(object); }

// Random animations draw from the tool box's multiply-with-carry stream.
class ToolRandom : public RandomSource {
public:
    // Holds only a reference, so the tool box must outlive this object; update makes a new one on
    // the stack for each pass.
    explicit ToolRandom(Tool& tool) : tool(tool) {}
    unsigned next() override { return tool.randMWC(); }

private:
    Tool& tool;
};

}  // namespace

SpriteMgr::PIMPL::PIMPL() : ImageResourceManager(kSpriteKind) {}

// Gives null instead of throwing when memory runs out, so the caller has to test the result.
ObjectBase* SpriteMgr::PIMPL::newObject(int id, const string& name) { return new (std::nothrow) Sprite(id, name); }

// The child starts as a snapshot of the parent: size, positions and the three playback values are
// copied, and later changes to them on one side do not reach the other. Playback fields not named
// here keep the child's own values.
void SpriteMgr::PIMPL::shareSettings(const ObjectBase& parent, ObjectBase& child) {
    const Sprite::PIMPL& from = spritePart(parent);
    Sprite::PIMPL& to = spritePart(child);
    to.frameWidth = from.frameWidth;
    to.frameHeight = from.frameHeight;
    to.interpolate = from.interpolate;
    to.drawX = from.drawX;
    to.drawY = from.drawY;
    to.logicX = from.logicX;
    to.logicY = from.logicY;
    to.prevX = from.prevX;
    to.prevY = from.prevY;
    to.playback.speed = from.playback.speed;
    to.playback.playState = from.playback.playState;
    to.playback.currentFrame = from.playback.currentFrame;
    // Only the pointer is copied, so parent and child read the same animation records. That is why
    // mayChangeAnimations turns children away.
    to.table = from.table;
    // Has to go together with the table, because current() uses an index of 0 or more on the table
    // without testing the pointer.
    to.currentAnim = from.currentAnim;
}

// Only the return code matters here; the parsed header and the animation pointer are thrown away.
int SpriteMgr::PIMPL::checkRecord(const uint8_t* data, size_t size) const {
    SpriteRecord::Header header;
    const uint8_t* animations = nullptr;
    return SpriteRecord::parse(data, size, header, animations);
}

string SpriteMgr::PIMPL::recordImageName(const uint8_t* data) const {
    return SpriteRecord::imageNameOf(data);
}

// Relies on data that parse accepts. A failing parse would leave the header at its defaults and
// the sprite with a frame size of 0 by 0.
void SpriteMgr::PIMPL::applyRecord(ObjectBase& object, const uint8_t* data, size_t size) {
    SpriteRecord::Header header;
    const uint8_t* animations = nullptr;
    SpriteRecord::parse(data, size, header, animations);
    Sprite::PIMPL& sprite = spritePart(object);
    sprite.frameWidth = header.frameWidth;
    sprite.frameHeight = header.frameHeight;
    // The previous and drawn positions start equal to the logic position, so no movement from an
    // older place is left between them.
    sprite.logicX = sprite.prevX = sprite.drawX = float(header.x);
    sprite.logicY = sprite.prevY = sprite.drawY = float(header.y);
    sprite.playback.speed = header.speed;
}

// Second half of applying a record: builds the animation table from the stored bytes. If the table
// is refused, the sprite's own table and play state have not been touched yet.
int SpriteMgr::PIMPL::finishLoad(ObjectBase& object, const uint8_t* data, size_t size) {
    SpriteRecord::Header header;
    const uint8_t* stored = nullptr;
    SpriteRecord::parse(data, size, header, stored);
    AnimationTable* table = AnimationTable::fromStored(stored, size_t(header.animCount));
    if (!table) return kErrTableRefused;
    Sprite::PIMPL& sprite = spritePart(object);
    // The frame size is taken from the sprite, not from the header just parsed, so applyRecord
    // must have run before.
    sprite.takeTable(table, sprite.frameWidth, sprite.frameHeight);
    // The record holds no play state, so a sprite saved while paused comes back enabled.
    sprite.playback.playState = GS_ENABLED;
    return 0;
}

// Must agree with what writeRecord fills; both take the number of animations from animCount().
size_t SpriteMgr::PIMPL::recordSize(const ObjectBase& object) const {
    return SpriteRecord::sizeFor(spritePart(object).animCount());
}

void SpriteMgr::PIMPL::writeRecord(const ObjectBase& object, const string& imageName, uint8_t* out) const {
    const Sprite::PIMPL& sprite = spritePart(object);
    SpriteRecord::Header header;
    header.frameWidth = sprite.frameWidth;
    header.frameHeight = sprite.frameHeight;
    // The cast drops the fraction towards zero: 12.7 is saved as 12 and -3.5 as -3.
    header.x = int32_t(sprite.logicX);
    header.y = int32_t(sprite.logicY);
    header.speed = sprite.playback.speed;
    header.animCount = sprite.animCount();
    header.imageName = imageName;
    // Without a table animCount() is 0, so build never reads through the null pointer.
    SpriteRecord::build(header, sprite.table ? sprite.table->records.data() : nullptr, out);
}

// Deals with sprites still registered after the normal closing: they are counted in a warning and
// then erased whatever their state.
void SpriteMgr::PIMPL::afterCloseAll() {
    if (registry.empty()) return;
    if (Log* log = defaultLog())
        log->msg(LL_WARNING, "[SpriteMgr] Warning: Force closing %d stuck sprites.\n", int(registry.size()));
    // Goes on from the iterator that erase returns, since the one of the erased entry can no
    // longer be advanced.
    for (auto at = registry.begin(); at != registry.end();) at = erase(at);
    // Comes after the sprites are gone, so none of them is left holding an image that is closed
    // here.
    if (ImageMgr* images = kitImageMgr()) images->closeEx(0, kind.tag);
}

// Does nothing while the timer or the tool box is missing. The time is read once before the loop,
// so all sprites of a pass are measured against the same tick count.
void SpriteMgr::PIMPL::update() {
    Timer* timer = kitTimer();
    Tool* tool = kitTool();
    if (!timer || !tool) return;
    uint64_t now = timer->getTicks();
    ToolRandom random(*tool);
    for (auto& entry : registry) {
        Sprite::PIMPL& sprite = spritePart(*entry.second);
        if (const AnimationRecord* animation = sprite.current()) advancePlayback(*animation, sprite.playback, now, random);
    }
}

static SpriteMgr::PIMPL& part(const SpriteMgr& manager) { return partOf<SpriteMgr::PIMPL>(manager); }

// The allocation does not throw, so that running out of memory ends in fatalError with a readable
// message.
SpriteMgr::SpriteMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for SpriteMgr allocation.");
}

SpriteMgr::~SpriteMgr() {
    warnLeftOpen(*this, "\n[SpriteMgr] Warning: your application has left %d elements opened.\n", part(*this).count());
}

int SpriteMgr::create(const string& name, unsigned version) { return part(*this).create(name, version); }

Sprite* SpriteMgr::get(int id) { return part(*this).getAs<Sprite>(id); }

int SpriteMgr::close(int id) { return part(*this).close(id); }

int SpriteMgr::setName(int id, const string& name) { return part(*this).setName(id, name); }

int SpriteMgr::getCount() const { return part(*this).count(); }

bool SpriteMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

int SpriteMgr::child(int id) { return part(*this).child(id); }

bool SpriteMgr::exists(const string& path, const string& name) { return part(*this).exists(path, name); }

bool SpriteMgr::exists(int archiveId, const string& name) { return part(*this).exists(archiveId, name); }

int SpriteMgr::load(const string& path, const string& name) { return part(*this).load(path, name); }

int SpriteMgr::load(int archiveId, const string& name) { return part(*this).load(archiveId, name); }

// A frame width or height of 0 means that side of the whole image. For an image of 256 by 64, a
// width of 32 and a height of 0 give frames of 32 by 64. A negative id is the loader's error code
// and is passed on before any sprite is touched.
int SpriteMgr::loadFromBuffer(const void* data, int size, const string& name, unsigned frameWidth,
                              unsigned frameHeight) {
    int id = part(*this).loadFromBuffer(data, size, name);
    if (id < 0) return id;
    Sprite& sprite = *get(id);
    Image* image = kitImageMgr()->get(sprite.getImage());
    sprite.setOffset(frameWidth == 0 ? image->getWidth() : int(frameWidth),
                     frameHeight == 0 ? image->getHeight() : int(frameHeight));
    return id;
}

int SpriteMgr::remove(int archiveId, const string& name) { return part(*this).remove(archiveId, name); }

// Returns 0 even when the pass was skipped for want of a timer or tool box.
int SpriteMgr::update() {
    part(*this).update();
    return 0;
}

}  // namespace Kestrova
