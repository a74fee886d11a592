// Key material of a container and the switching of its index encryption.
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

int ArchiveContainer::setKey(const uint8_t* key, uint32_t length) {
    if (!key || length < 1 || length > kdc::kUserKeyMax) return AE_INVALID;
    // The key of an encrypted archive never changes: only the key it holds is accepted.
    if (keyInstalled && (isEncrypted() || isEncryptedBlocks())) return holdsKey(key, length) ? 0 : AE_INVALID;
    installKey(key, length);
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
