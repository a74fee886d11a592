// Emitters in KDC archives: the record block and the companion image or sprite block of an
// image or sprite visual, loaded, saved and removed together.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "archive/entry_load.h"
#include "archive/stored_item_users.h"
#include "core/framework/names.h"
#include "particles/particle_companion_owner.h"
#include "particles/particle_mgr_pimpl.h"
#include "particles/particle_record.h"

namespace Kestrova {

namespace {

constexpr int kErrBadSaveName = -510;
constexpr int kErrBadCompanionName = -509;
constexpr int kErrListTooLong = -2042;
constexpr int kErrBrokenNewRecord = -2041;
constexpr int kErrNoImage = -1790;
constexpr int kErrNoSprite = -1789;
constexpr int kErrSpriteAnimation = -2040;
constexpr int kErrImageLoadedNothing = -1788;
constexpr int kErrSpriteLoadedNothing = -1787;
constexpr int kErrCompanionMissing = -1786;
constexpr int kErrCompanionImageTooLarge = -2556;
constexpr int kErrCompanionFrameTooLarge = -2555;
constexpr int kErrCompanionAnimation = -1272;
constexpr int kErrNoFreeCompanionName = -2554;
constexpr int kVisualSizeLimit = 64;

Archive* archiveOf(int archiveId) { return Main::instance().archiveMgr().get(archiveId); }

// Names a block may be saved or removed under: 1 to 63 characters, no reserved first one.
bool isPlainBlockName(const string& name) { return checkBlockNameLimit(name, kNameLimit, false) == 0; }

// Loads the named particle block into `record`; the archive's or the reader's error.
int loadStoredRecord(Archive& archive, const string& name, ParticleRecord& record) {
    Archive::Block block;
    setBlockNameType(block, name, kParticleBlockType);
    const int loaded = archive.blockLoad(block);
    if (loaded < 0) return loaded;
    return readParticleRecord(archive, block, record);
}

const char* companionType(eParticleVisual visual) { return visual == PV_SPRITE ? "ZOV_SPRITE" : "ZOV_IMAGE"; }

bool holdsBlock(Archive& archive, const string& name, const char* type) {
    Archive::Block probe;
    setBlockNameType(probe, name, type);
    return archive.blockSearch(probe) >= 0;
}

int removeCompanion(int archiveId, eParticleVisual visual, const string& name) {
    if (visual == PV_IMAGE) return Main::instance().imageMgr().remove(archiveId, name);
    if (visual == PV_SPRITE) return Main::instance().spriteMgr().remove(archiveId, name);
    return 0;
}

// A companion that another stored item shows (a widget's skin, a map's layer or tile set) has
// become that item's picture too: the effect lets go of it but leaves the block for the item.
bool isShownElsewhere(Archive& archive, eParticleVisual visual, const string& name) {
    return (visual == PV_IMAGE || visual == PV_SPRITE) && !storedItemsUsing(archive, name, companionType(visual)).empty();
}

// Whether a loaded companion sprite fits the record: 0 or the load's error.
int checkCompanionSprite(Sprite* sprite, int animation) {
    if (!sprite) return kErrCompanionMissing;
    const int animations = sprite->getAnimCount();
    int w = 0, h = 0;
    if (animations <= 0 || animation >= animations || !sprite->getOffset(&w, &h)) return kErrCompanionAnimation;
    return w > kVisualSizeLimit || h > kVisualSizeLimit ? kErrCompanionFrameTooLarge : 0;
}

int loadCompanionVisual(ParticleEmitter::PIMPL& e, int archiveId, const ParticleRecord& record) {
    const string name = record.companionName();
    if (name.empty()) return 0;
    int id;
    if (record.visual() == PV_IMAGE) {
        ImageMgr& images = Main::instance().imageMgr();
        id = images.load(archiveId, name);
        if (id < 0) return id;
        if (id == 0) return kErrImageLoadedNothing;
        Image* image = images.get(id);
        const int refused = !image ? kErrCompanionMissing
                            : image->getWidth() > kVisualSizeLimit || image->getHeight() > kVisualSizeLimit
                                ? kErrCompanionImageTooLarge
                                : 0;
        if (refused != 0) {
            images.close(id);
            return refused;
        }
    } else {
        SpriteMgr& sprites = Main::instance().spriteMgr();
        id = sprites.load(archiveId, name);
        if (id < 0) return id;
        if (id == 0) return kErrSpriteLoadedNothing;
        const int refused = checkCompanionSprite(sprites.get(id), e.spriteAnimation);
        if (refused != 0) {
            sprites.close(id);
            return refused;
        }
    }
    e.visualId = id;
    e.visualOwned = true;
    return 0;
}

// The name the companion of this visual is written under: the block name, "_im" or "_sp", and
// the first digit under which the archive holds no block of the companion's type. The stored
// record's companion keeps its block until the new record is written, and any other block of
// such a name belongs to someone else: neither is written over. In an archive that holds only
// the effect's own blocks the companions of successive saves alternate between "0" and "1".
// 0 with `name` set (empty for a visual without a companion), or the error.
int companionFor(Archive& archive, eParticleVisual visual, const string& blockName, const string& previous,
                 string& name) {
    name.clear();
    const char* base = visual == PV_IMAGE ? "_im" : visual == PV_SPRITE ? "_sp" : nullptr;
    if (!base) return 0;
    if (!isPlainBlockName(blockName + base + "0")) return kErrBadCompanionName;
    for (char digit = '0'; digit <= '9'; ++digit) {
        const string candidate = blockName + base + digit;
        if (candidate == previous || holdsBlock(archive, candidate, companionType(visual))) continue;
        name = candidate;
        return 0;
    }
    return kErrNoFreeCompanionName;
}

int writeRecord(Archive& archive, const string& name, const ParticleRecord& record) {
    Archive::Block block;
    setBlockNameType(block, name, kParticleBlockType);
    block.store = ABS_ZLIB;
    block.data = const_cast<uint8_t*>(record.bytes);
    block.size = kParticleRecordSize;
    const int written = archive.blockAdd(block);
    block.data = nullptr;
    return written;
}

// The name of the emitter's visual resource, "" when it has none.
string visualName(const ParticleEmitter::PIMPL& e) {
    if (e.visualId <= 0) return string();
    if (e.visual == PV_IMAGE) {
        const Image* image = Main::instance().imageMgr().get(e.visualId);
        return image ? image->getName() : string();
    }
    const Sprite* sprite = e.visual == PV_SPRITE ? Main::instance().spriteMgr().get(e.visualId) : nullptr;
    return sprite ? sprite->getName() : string();
}

int renameVisual(const ParticleEmitter::PIMPL& e, const string& name) {
    if (e.visual == PV_IMAGE) return Main::instance().imageMgr().setName(e.visualId, name);
    return Main::instance().spriteMgr().setName(e.visualId, name);
}

// Once the new record and companion are written, the old companion goes, unless another stored
// item shows it. The emitter's own visual may hold it open (loaded with the effect, or chosen
// under that name), which keeps the managers from removing it: the visual then takes the new
// companion's name, whose block holds the same picture. When the old block still cannot go, the
// stored effect is put back as it was, previous record and old companion, and the removal's
// error returned.
int replaceCompanion(const ParticleEmitter::PIMPL& e, Archive& archive, int archiveId, const string& blockName,
                     const ParticleRecord& previous, const string& companion) {
    const string old = previous.companionName();
    if (!holdsBlock(archive, old, companionType(previous.visual())) || isShownElsewhere(archive, previous.visual(), old))
        return 0;
    const bool renamed = e.visual == previous.visual() && !companion.empty() && visualName(e) == old &&
                         renameVisual(e, companion) == 0;
    const int removed = removeCompanion(archiveId, previous.visual(), old);
    if (removed >= 0) return 0;
    if (renamed) renameVisual(e, old);
    if (writeRecord(archive, blockName, previous) >= 0 && !companion.empty())
        removeCompanion(archiveId, e.visual, companion);
    return removed;
}

// A picture the emitter loaded as its companion now stands for the companion just written,
// which holds the same pixels. Under its old name it would keep that block, still another
// effect's when the emitter was saved as a copy, held open, so that the other effect could be
// neither saved nor removed. A picture the application set keeps its name, and so does one
// another holder shares, which cannot be renamed.
void takeCompanionName(const ParticleEmitter::PIMPL& e, const string& companion) {
    if (e.visualOwned && !companion.empty() && visualName(e) != companion) renameVisual(e, companion);
}

// Writes the new companion block; 0 or the error.
int saveCompanion(const ParticleEmitter::PIMPL& e, int archiveId, const string& name) {
    if (e.visual == PV_IMAGE) {
        Image* image = e.visualId > 0 ? Main::instance().imageMgr().get(e.visualId) : nullptr;
        if (!image) return kErrNoImage;
        return image->save(archiveId, name);
    }
    Sprite* sprite = e.visualId > 0 ? Main::instance().spriteMgr().get(e.visualId) : nullptr;
    if (!sprite) return kErrNoSprite;
    const int animations = sprite->getAnimCount();
    if (animations < 1 || e.spriteAnimation >= animations) return kErrSpriteAnimation;
    return sprite->save(archiveId, name);
}

}  // namespace

string particleEffectOfCompanion(int archiveId, const string& blockName, bool sprite) {
    // Companions are named after their effect with a four-character suffix (see companionFor).
    constexpr size_t kSuffixLength = 4;
    Archive* archive = archiveOf(archiveId);
    if (!archive || blockName.size() <= kSuffixLength) return string();
    const string effect = blockName.substr(0, blockName.size() - kSuffixLength);
    Archive::Block probe;
    setBlockNameType(probe, effect, kParticleBlockType);
    ParticleRecord record;
    if (archive->blockSearch(probe) < 0 || loadStoredRecord(*archive, effect, record) < 0) return string();
    const bool named = record.visual() == (sprite ? PV_SPRITE : PV_IMAGE) && record.companionName() == blockName;
    return named ? effect : string();
}

int particleCompanionAt(int archiveId, unsigned index, string& name, bool& sprite) {
    name.clear();
    sprite = false;
    Archive* archive = archiveOf(archiveId);
    if (!archive) return EC_NOT_OPEN;
    Archive::Block block;
    const int loaded = loadEntryAt(*archive, index, block);
    if (loaded < 0) return loaded;
    ParticleRecord record;
    const int read = readParticleRecord(*archive, block, record);
    if (read < 0) return read;
    name = record.companionName();
    sprite = record.visual() == PV_SPRITE;
    return 0;
}

int ParticleMgr::PIMPL::loadEmitter(ParticleMgr& manager, int archiveId, const string& blockName,
                                    const string& emitterName, SceneObject* owner) {
    if (checkBlockNameLimit(blockName, kNameLimit, true) != 0) return EC_BAD_ARGUMENT;
    if (findIdByName(emitterName) != 0) return EC_REFUSED;
    Archive* archive = openArchiveForBlock(archiveId, blockName);
    if (!archive) return EC_NOT_OPEN;
    ParticleRecord record;
    const int read = loadStoredRecord(*archive, blockName, record);
    if (read < 0) return read;
    string name = emitterName;
    const char masked = name == blockName ? maskNamePrefix(name) : 0;
    const int id = manager.create(name, kParticleRecordVersion);
    if (id < 0) return id;
    ParticleEmitter* emitter = manager.get(id);
    ParticleEmitter::PIMPL& e = emitterPart(*emitter);
    if (masked) setObjectName(*emitter, emitterName);
    loadRecord(e, record);
    bindEmitter(emitter, owner);
    if (owner) {
        e.seed = (static_cast<uint32_t>(id) * 0x9E3779B9u) ^ e.seed;
        if (e.seed == 0) e.seed = 1;
        e.seedStream();
    }
    const int companion = loadCompanionVisual(e, archiveId, record);
    if (companion < 0) {
        manager.close(id);
        return companion;
    }
    return id;
}

int ParticleMgr::load(int archiveId, const string& blockName) {
    return partOf<PIMPL>(*this).loadEmitter(*this, archiveId, blockName, blockName, nullptr);
}

int ParticleMgr::load(const string& archivePath, const string& blockName) {
    if (archivePath.empty()) return EC_BAD_ARGUMENT;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int loaded = load(archiveId, blockName);
    archives.close(archiveId);
    return loaded;
}

int ParticleMgr::remove(int archiveId, const string& blockName) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (!isPlainBlockName(blockName)) return EC_BAD_ARGUMENT;
    if (p.findIdByName(blockName) != 0) return EC_REFUSED;
    Archive* archive = openArchiveForBlock(archiveId, blockName);
    if (!archive) return EC_NOT_OPEN;
    Archive::Block block;
    setBlockNameType(block, blockName, kParticleBlockType);
    const int index = archive->blockSearch(block);
    if (index < 0) return index;
    ParticleRecord record;
    const int read = loadStoredRecord(*archive, blockName, record);
    if (read < 0) return read;
    const bool companionShownElsewhere = isShownElsewhere(*archive, record.visual(), record.companionName());
    const int deleted = archive->blockDelete(block);
    if (deleted < 0) return deleted;
    if (companionShownElsewhere) return 0;
    const int removed = removeCompanion(archiveId, record.visual(), record.companionName());
    if (removed < 0) {
        const int restored = archive->blockUndelete(static_cast<unsigned>(index), nullptr);
        return restored < 0 ? restored : removed;
    }
    return 0;
}

int ParticleEmitter::save(int archiveId, const string& blockName) {
    PIMPL& e = emitterPart(*this);
    Archive* archive = openArchiveForBlock(archiveId, blockName.empty() ? e.name : blockName);
    if (!archive) return EC_NOT_OPEN;
    if (e.recordVersion != kParticleRecordVersion) return EC_BAD_VERSION;
    const string name = blockName.empty() ? e.name : blockName;
    if (!isPlainBlockName(name)) return kErrBadSaveName;

    Archive::Block probe;
    setBlockNameType(probe, name, kParticleBlockType);
    bool hadPrevious = false;
    ParticleRecord previous;
    if (archive->blockSearch(probe) >= 0) {
        const int read = loadStoredRecord(*archive, name, previous);
        if (read < 0) return read;
        hadPrevious = true;
    }
    string companion;
    const int named = companionFor(*archive, e.visual, name, hadPrevious ? previous.companionName() : string(),
                                   companion);
    if (named != 0) return named;

    ParticleRecord record;
    if (!buildRecord(e, companion, record)) return kErrListTooLong;
    if (!validateParticleRecord(record)) return kErrBrokenNewRecord;

    int failure = companion.empty() ? 0 : saveCompanion(e, archiveId, companion);
    if (failure >= 0) failure = writeRecord(*archive, name, record);
    if (failure < 0) {
        if (!companion.empty()) removeCompanion(archiveId, e.visual, companion);
        return failure;
    }
    const int replaced = hadPrevious && !previous.companionName().empty()
                             ? replaceCompanion(e, *archive, archiveId, name, previous, companion)
                             : 0;
    if (replaced == 0) takeCompanionName(e, companion);
    return replaced;
}

int ParticleEmitter::save(const string& archivePath, const string& blockName) {
    if (archivePath.empty()) return EC_BAD_ARGUMENT;
    return saveIntoArchiveFile(archivePath, [&](int archiveId) { return save(archiveId, blockName); });
}

}  // namespace Kestrova
