// Key material of a container and the switching of its index encryption.
#include <algorithm>
#include <cstring>

#include "archive/archive_container.h"
#include "archive/archive_errors.h"
#include "archive/secure_wipe.h"

namespace Kestrova {

void ArchiveContainer::installKey(const uint8_t* key, uint32_t length) {
    clearKey();
    std::memcpy(userKey, key, length);
    userKeyLength = length;
    kdc::deriveContainerKey(userKey, userKeyLength, head.salt, blockKey);
    keyInstalled = true;
}

void ArchiveContainer::clearKey() {
    secureWipe(blockKey, sizeof blockKey);
    secureWipe(userKey, sizeof userKey);
    userKeyLength = 0;
    keyInstalled = false;
}

bool ArchiveContainer::holdsKey(const uint8_t* key, uint32_t length) const {
    return keyInstalled && key && length == userKeyLength && std::memcmp(key, userKey, length) == 0;
}

uint32_t ArchiveContainer::copyKey(uint8_t* key) const {
    if (!keyInstalled) return 0;
    std::memcpy(key, userKey, userKeyLength);
    return userKeyLength;
}

int ArchiveContainer::setKey(const uint8_t* key, uint32_t length) {
    if (!key || length < 1 || length > kdc::kUserKeyMax) return AE_INVALID;
    // The key of an encrypted archive never changes: only the key it holds is accepted.
    if (keyInstalled && (isEncrypted() || isEncryptedBlocks())) return holdsKey(key, length) ? 0 : AE_INVALID;
    // A refused key leaves the archive as it was, with the key it held before.
    const bool hadKey = keyInstalled;
    const uint32_t oldLength = userKeyLength;
    uint8_t oldKey[kdc::kUserKeyMax];
    std::memcpy(oldKey, userKey, sizeof oldKey);
    installKey(key, length);
    // A key that does not decrypt what the archive already holds would leave that data
    // unreadable, and would write an encrypted index that no key opens any more.
    const int fits = keyDecryptsStoredData();
    if (fits != 0) {
        clearKey();
        if (hadKey) installKey(oldKey, oldLength);
    }
    secureWipe(oldKey, sizeof oldKey);
    return fits;
}

int ArchiveContainer::keyDecryptsStoredData() {
    ArchiveFile::Lock guard(handle);
    if (isEncrypted() && head.used == 0 && !kdc::emptyIndexNonceMatches(head.indexNonce, blockKey)) return AE_WRONG_KEY;
    if (isEncrypted() && head.used > 0) {
        const uint64_t bytes = head.used * kdc::kEntrySize;
        uint8_t* stored = static_cast<uint8_t*>(CMem::alloc(bytes, MM_ZOV));
        if (!stored) return AE_NO_MEMORY_INDEX_COPY;
        int result = handle.seekTo(static_cast<int64_t>(head.indexOffset));
        if (result == 0) result = handle.readExact(stored, bytes);
        if (result == 0) result = storedIndexMatches(stored);
        CMem::free(stored);
        if (result != 0) return result;
    }
    return keyDecryptsBlocks();
}

int ArchiveContainer::keyDecryptsBlocks() {
    ArchiveFile::Lock guard(handle);
    // One encrypted block tells, deleted ones too, since they may be undeleted: the smallest,
    // or the next one when a block is damaged, which says nothing of the key.
    vector<const kdc::Entry*> probes;
    for (uint64_t i = 0; i < head.used; ++i)
        if (index[i].encrypted) probes.push_back(&index[i]);
    std::sort(probes.begin(), probes.end(),
              [](const kdc::Entry* a, const kdc::Entry* b) { return a->storedSize < b->storedSize; });
    for (const kdc::Entry* probe : probes) {
        uint8_t* data = nullptr;
        const int result = readBlockData(*probe, data);
        CMem::free(data);
        if (result != AE_CHECKSUM) return result;
    }
    return 0;
}

int ArchiveContainer::encryptIndex() {
    if (readOnly) return AE_READ_ONLY;
    if (isEncrypted()) return 0;
    if (!keyInstalled) return AE_INVALID;
    const kdc::Header saved = head;
    head.flags |= kdc::kFlagEncryptedIndex;
    std::memset(head.indexNonce, 0, sizeof head.indexNonce);
    markAllChanged();
    const int result = commit();
    if (result != 0) head = saved;
    return result;
}

int ArchiveContainer::decryptIndex() {
    if (readOnly) return AE_READ_ONLY;
    if (!isEncrypted()) return 0;
    if (!keyInstalled) return AE_INVALID;
    const kdc::Header saved = head;
    head.flags &= ~kdc::kFlagEncryptedIndex;
    std::memset(head.indexNonce, 0, sizeof head.indexNonce);
    markAllChanged();
    const int result = commit();
    if (result != 0) head = saved;
    return result;
}

}  // namespace Kestrova
