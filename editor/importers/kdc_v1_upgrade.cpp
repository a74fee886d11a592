/*
 * Replaces a KDCv1 archive on disk by a KDCv2 one of the same name, and tells from a header
 * whether a file is KDCv2 already. The upgrade checks the magic, reads the index, settles whether
 * a key or a choice is still wanted, then copies the entries in use into a temporary archive. Only
 * after that archive is committed, validated and closed does the original become the backup and
 * the temporary take its name. A result of -477 asks for a key or a choice; 0 without the upgraded
 * flag means there was nothing to upgrade.
 */
#include "importers/kdc_v1_upgrade.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>

#include <algorithm>
#include <memory>

#include "core/platform/file_identity.h"
#include "core/platform/file_replace.h"
#include "importers/backup_names.h"
#include "shell/editor_log.h"
#include "importers/editor_memory.h"
#include "importers/free_block_name.h"
#include "importers/kdc_v1_reader.h"
#include "importers/kdc_v1_sprite_states.h"

namespace EditorZov {

using Kestrova::string;

namespace {

// One callback shared by all upgrades and kept between them; the copy loop calls it directly, so a
// slow callback slows the copy.
UpgradeProgress upgradeProgress;

struct StreamCloser {
    void operator()(SDL_IOStream* stream) const { SDL_CloseIO(stream); }
};
using Stream = std::unique_ptr<SDL_IOStream, StreamCloser>;

using Index = std::unique_ptr<KDCv1Entry, EditorFree>;

// A file that cannot be opened gives false, just like one with another magic, so the upgrade
// returns 0 for both.
bool startsWithMagic(const string& path) {
    Stream stream(SDL_IOFromFile(path.c_str(), "rb"));
    char magic[kdcv1::kMagicSize];
    return stream && SDL_ReadIO(stream.get(), magic, sizeof magic) == sizeof magic &&
           std::memcmp(magic, kdcv1::kMagic, sizeof magic) == 0;
}

// The header field or index part that a failure of readKDCv1Index names.
const char* indexFailurePart(int code) {
    // The cases must stay in step with the returns of readKDCv1Index. There -1247 stands for a
    // wrong magic as well as a wrong header kind, hence the double wording; -477 has no case
    // because the caller handles it before asking.
    switch (code) {
    case -758: return "the start of the file (it cannot be read)";
    case -1270: return "the magic (the file is too short)";
    case -1247: return "the magic or the header's kind (neither \"OpenKDC \" nor \"SecureKDC \")";
    case -1269: return "the header (the file is too short)";
    case -1238: return "the header's entry count (not 1 to 4096)";
    case -1036: return "the index (no memory for it)";
    case -1268: return "the index (the file is too short for the header's entry count)";
    case -11: return "the index (it cannot be deciphered)";
    case -1535: return "the header's checksum (it cannot be computed)";
    case -1242: return "the header's checksum (it does not match; a secure file's key may be wrong)";
    default: return "the header or the index";
    }
}

// keptEncrypted and storedRaw rise before the block is added, copied only after. That is harmless,
// as a failed add ends the upgrade before the counts are reported.
struct CopyCounts {
    unsigned copied = 0, keptEncrypted = 0, storedRaw = 0;
};

// The data of one entry as a block of the new archive; the sprite and XML corrections of the
// current format applied.
int copyEntry(SDL_IOStream* input, const KDCv1Entry& entry, int choice, Kestrova::Archive& target,
              CopyCounts& counts) {
    void* raw = nullptr;
    const string type = entry.type().c_str(), name = entry.name().c_str();
    if (const int failed = readKDCv1Block(input, entry, &raw)) {
        editorLog().msg(Kestrova::LL_ERROR, "  Error: KDCv1 block name='%s' type='%s' could not be read (error %d).\n",
                        name.c_str(), type.c_str(), failed);
        return failed;
    }
    // The buffer is owned here from now on, so each later return frees it; the block below only
    // borrows the pointer.
    EditorBytes data(static_cast<uint8_t*>(raw));

    Kestrova::Archive::Block block;
    Kestrova::Main::instance().tool().szCopy(block.name, name.c_str(), sizeof block.name);
    Kestrova::Main::instance().tool().szCopy(block.type, type.c_str(), sizeof block.type);
    block.data = data.get();
    block.size = entry.dataSize();
    // The terminating zero of a legacy XML text goes, unless it is all there is: a block is
    // never empty, so an empty text keeps its zero.
    if (type == "ZOV_XML" && block.size > 1 && block.data[block.size - 1] == 0) --block.size;
    // The migration needs the plain bytes and must come before blockAdd. It returns true only when
    // a byte changed, so a sprite that needed nothing is not logged.
    if (type == "ZOV_SPRITE" && migrateKDCv1SpriteStates(block.data, block.size))
        editorLog().msg(Kestrova::LL_INFO, "  Migrated KDCv1 sprite states for %s.\n", name.c_str());

    // A second entry of one name and type would replace the first: it takes a name of its own.
    const string freeName = freeBlockName(target, name, type.c_str());
    if (freeName.empty()) {
        editorLog().msg(Kestrova::LL_ERROR, "  Error: no free name for KDCv1 block name='%s' type='%s'.\n", name.c_str(),
                        type.c_str());
        return -1238;
    }
    if (freeName != name) {
        editorLog().msg(Kestrova::LL_WARNING,
                        "  Warning: KDCv1 holds more than one block name='%s' type='%s'; this one is kept as '%s'.\n",
                        name.c_str(), type.c_str(), freeName.c_str());
        Kestrova::Main::instance().tool().szCopy(block.name, freeName.c_str(), sizeof block.name);
    }
    // The data is plain by now, whatever the old store was; this only picks how the new archive is
    // to keep it. Compressed blocks are marked for zlib again, and raw ones stay raw.
    switch (entry.store()) {
    case KDCV1_STORE_ENCIPHERED:
        if (choice == EBC_STORE_RAW) {
            block.store = Kestrova::ABS_RAW;
            ++counts.storedRaw;
            editorLog().msg(Kestrova::LL_WARNING,
                            "  KDCv1 encrypted block stored raw in KDCv2: name='%s' type='%s' size=%llu bytes.\n",
                            name.c_str(), type.c_str(), static_cast<unsigned long long>(block.size));
        } else {
            // upgradeKDCv1 lets an enciphered entry get this far only with one of the two choices
            // made, and with a key when they are to stay encrypted.
            block.store = Kestrova::ABS_ENCRYPTED;
            ++counts.keptEncrypted;
        }
        break;
    case KDCV1_STORE_ZLIB:
        block.store = Kestrova::ABS_ZLIB;
        break;
    default:
        block.store = Kestrova::ABS_RAW;
        break;
    }
    const int added = target.blockAdd(block);
    block.data = nullptr;
    if (added != 0) {
        editorLog().msg(Kestrova::LL_ERROR, "  Error: KDCv1 block name='%s' type='%s' could not be copied (error %d).\n",
                        name.c_str(), type.c_str(), added);
        return added;
    }
    ++counts.copied;
    return 0;
}

void logStepFailure(const string& what, int code) {
    editorLog().msg(Kestrova::LL_ERROR, "  Error: KDCv1 upgrade: %s (error %d).\n", what.c_str(), code);
}

// Writes the temporary archive: every entry in use, then the index encryption of a secure file.
// The archive is closed on every path.
int writeUpgraded(const string& temporary, SDL_IOStream* input, const KDCv1Entry* index, uint32_t count,
                  bool secure, const void* key, int keyLength, int choice, CopyCounts& counts) {
    // From the key to the validation, each step runs only while result is 0. The first failure is
    // therefore the one returned, and the close at the end is still reached.
    Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
    const int id = archives.create(temporary, count);
    Kestrova::Archive* target = id > 0 ? archives.get(id) : nullptr;
    if (!target) {
        if (id > 0) archives.close(id);
        // A negative id is the error code itself; an id of 0, or an id that yields no archive, is
        // reported as -1792.
        const int code = id < 0 ? id : -1792;
        logStepFailure("the new archive could not be created as " + temporary, code);
        return code;
    }
    int result = 0;
    const bool haveKey = key && keyLength > 0;
    // An open file whose encrypted blocks are to be stored raw gets no key, even if one was
    // passed. A secure file has a key by now, since its index could not have been read without
    // one.
    if ((secure || choice == EBC_KEEP_ENCRYPTED) && haveKey) {
        result = target->setKey(static_cast<const uint8_t*>(key), unsigned(keyLength));
        if (result != 0) logStepFailure("the new archive refused the key", result);
    }
    // One commit for the whole copy: the file is a scratch file until it is complete, so it
    // needs no commit per block.
    if (result == 0 && (result = target->beginBatch()) != 0) logStepFailure("the copy could not begin", result);
    for (uint32_t i = 0; result == 0 && i < count; ++i) {
        if (index[i].inUse()) result = copyEntry(input, index[i], choice, *target, counts);
        // Progress counts entries passed, not blocks copied: with 10 entries of which 2 are
        // unused, it ends at 10 of 10 while 8 were copied.
        if (result == 0 && upgradeProgress) upgradeProgress(i + 1, count);
    }
    if (result == 0 && (result = target->endBatch()) != 0) logStepFailure("the copied blocks could not be committed", result);
    if (result == 0 && secure && (result = target->encrypt()) != 0)
        logStepFailure("the new archive's index could not be encrypted", result);
    // The check needs the archive's id, so it comes before the close, and its result decides
    // whether the original gets replaced at all.
    if (result == 0 && (result = archives.validate(id, true)) != 0)
        logStepFailure("the new archive did not pass its check", result);
    archives.close(id);
    return result;
}

}  // namespace

void setKDCv1UpgradeProgress(UpgradeProgress progress) { upgradeProgress = std::move(progress); }

// A secure file with enciphered blocks can take three calls: one without a key sets keyNeeded, one
// with the key sets choiceNeeded, and one with both does the work. The first two return before
// anything is written.
int upgradeKDCv1(const string& originalPath, const void* key, int keyLength, int choice, bool* upgraded,
                 bool* keyNeeded, bool* choiceNeeded) {
    // Cleared before the first return, so the caller never reads a stale flag; each pointer may be
    // null.
    for (bool* flag : {upgraded, keyNeeded, choiceNeeded})
        if (flag) *flag = false;
    string path = originalPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!startsWithMagic(path)) return 0;
    // A call with neither key nor choice stays silent here, as it may do no more than find out
    // what has to be asked for.
    if (key || keyLength || choice)
        editorLog().msg(Kestrova::LL_INFO, "\n  KDCv1 archive detected. Upgrading to KDCv2...\n");

    Stream input(SDL_IOFromFile(path.c_str(), "rb"));
    if (!input) {
        logStepFailure("the file could not be opened for reading", -524);
        return -524;
    }
    KDCv1Header header;
    KDCv1Entry* rawIndex = nullptr;
    bool secure = false;
    // A negative length becomes 0, which the reader takes for no usable key; a plain cast would
    // make it a huge number.
    const int read = readKDCv1Index(input.get(), &header, &rawIndex, key, keyLength < 0 ? 0u : unsigned(keyLength),
                                    &secure);
    if (read != 0) {
        if (read == -477 && keyNeeded) *keyNeeded = true;
        // -477 is a request for a key, not a damaged file, so it is returned without an error in
        // the log.
        if (read != -477)
            editorLog().msg(Kestrova::LL_ERROR, "  Error: KDCv1 upgrade: %s (error %d); the file is unchanged.\n",
                            indexFailurePart(read), read);
        return read;
    }
    Index index(rawIndex);
    const uint32_t count = header.entryCount();

    // Only entries in use count: an unused one is never copied, so its store must not make the
    // caller ask for a choice.
    const bool anyEnciphered = std::any_of(index.get(), index.get() + count, [](const KDCv1Entry& entry) {
        return entry.inUse() && entry.store() == KDCV1_STORE_ENCIPHERED;
    });
    if (anyEnciphered) {
        if (choice != EBC_KEEP_ENCRYPTED && choice != EBC_STORE_RAW) {
            if (choiceNeeded) *choiceNeeded = true;
            return -477;
        }
        // This can happen with an open file: its index was read without a key, but the new archive
        // needs one to keep blocks encrypted.
        if (choice == EBC_KEEP_ENCRYPTED && (!key || keyLength <= 0)) {
            if (keyNeeded) *keyNeeded = true;
            return -477;
        }
    }

    // The new archive replaces the file itself, beside which it and the backup are made: through
    // a symbolic link, the link stays and names the new archive.
    const string file = Kestrova::platform::realFilePath(path);
    const string temporary = makeNumberedBackupName(file + ".upgrade.tmp.kdc");
    const string backup = makeNumberedBackupName(makeBackupName(file));
    CopyCounts counts;
    const int written = writeUpgraded(temporary, input.get(), index.get(), count, secure, key, keyLength, choice, counts);
    // Index and input are finished with. The stream must be closed before the renames, because
    // Windows can refuse to rename a file that is still open.
    index.reset();
    input.reset();
    if (written != 0) {
        // The original is untouched; what was written of the new archive goes.
        SDL_RemovePath(temporary.c_str());
        editorLog().msg(Kestrova::LL_ERROR, "  Error: the KDCv1 upgrade failed (error %d); the file is unchanged.\n",
                        written);
        return written;
    }

    // A private archive stays private: the new one is given the old one's mode, and its owner
    // where the system allows, before it takes the name.
    if (!Kestrova::platform::takeOwnerAndModeOf(file.c_str(), temporary.c_str())) {
        SDL_RemovePath(temporary.c_str());
        logStepFailure("the new archive could not take the mode of " + file, -237);
        return -237;
    }
    // The original is moved aside, not overwritten, so its content survives as the backup. If this
    // rename fails, it still has its own name.
    if (!SDL_RenamePath(file.c_str(), backup.c_str())) {
        logStepFailure("the file could not be renamed to its backup " + backup + ": " + SDL_GetError(), -238);
        return -238;
    }
    if (!SDL_RenamePath(temporary.c_str(), file.c_str())) {
        // The error text is fetched before the backup is renamed back, since that second SDL call
        // could replace it.
        logStepFailure("the new archive could not take the file's name: " + string(SDL_GetError()), -237);
        SDL_RenamePath(backup.c_str(), file.c_str());
        return -237;
    }
    // Set only once both renames are done, so true means that the path now names the new archive.
    if (upgraded) *upgraded = true;
    editorLog().msg(Kestrova::LL_INFO, "  KDCv1 upgraded to KDCv2. Copied %u block(s). Backup: %s\n", counts.copied,
                    backup.c_str());
    if (counts.keptEncrypted)
        editorLog().msg(Kestrova::LL_INFO, "  Legacy encrypted blocks kept encrypted in KDCv2: %u.\n", counts.keptEncrypted);
    if (counts.storedRaw)
        editorLog().msg(Kestrova::LL_WARNING,
                        "  Legacy encrypted blocks stored raw in KDCv2: %u. Review the per-block log entries above if "
                        "needed.\n",
                        counts.storedRaw);
    return 0;
}

// The return value tells only whether the file could be read: another format gives 0 with isV2
// false. The flags are read from the header alone, without a key.
int probeKDCHeader(const string& originalPath, bool* isV2, bool* indexEncrypted, bool* blocksEncrypted) {
    for (bool* flag : {isV2, indexEncrypted, blocksEncrypted})
        if (flag) *flag = false;
    string path = originalPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    Stream stream(SDL_IOFromFile(path.c_str(), "rb"));
    if (!stream) return -228;
    constexpr size_t kHeaderBytes = 512;
    // A file too short for the header is simply not KDCv2. A failed size query is negative and
    // ends here too, with 0.
    if (SDL_GetIOSize(stream.get()) < Sint64(kHeaderBytes)) return 0;
    uint8_t header[kHeaderBytes];
    if (SDL_ReadIO(stream.get(), header, sizeof header) != sizeof header) return -1252;
    if (std::memcmp(header, "ZOVKDCv2", 8) != 0) return 0;
    if (isV2) *isV2 = true;
    const auto u16 = [&](size_t at) { return unsigned(header[at]) | unsigned(header[at + 1]) << 8; };
    // The flag byte is read only when these four fields have the expected values. Otherwise isV2
    // stays true while both encryption flags stay false, so false there does not prove the archive
    // plain.
    if (u16(8) == 2 && u16(10) == 0 && kdcv1::readU32(header + 12) == 512 && kdcv1::readU32(header + 16) == 256) {
        // Bit 0 speaks for the index and bit 1 for the blocks: a value of 2 means encrypted blocks
        // behind a plain index, 3 means both.
        const uint8_t flags = header[20];
        if (indexEncrypted) *indexEncrypted = flags & 1;
        if (blocksEncrypted) *blocksEncrypted = flags & 2;
    }
    return 0;
}

}  // namespace EditorZov
