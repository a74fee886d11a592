#pragma once
// Turning a KDCv1 file into a current archive in place, keeping the old file as a backup, and
// the quick look at a current archive's header that tells the open flow which key to ask for.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <functional>

namespace EditorZov {

// Told after each index entry of a KDCv1 file is handled during an upgrade: done of total.
using UpgradeProgress = std::function<void(uint32_t done, uint32_t total)>;
// Installs the one listener (empty: none). Application thread.
void setKDCv1UpgradeProgress(UpgradeProgress progress);

// 0 when the file is not KDCv1 (nothing done) or was upgraded (*upgraded true). -477 with
// *keyNeeded or *choiceNeeded set when the caller must ask the user and call again with the
// key or an eEncryptedBlockChoice. Other negative codes leave the KDCv1 file as it was.
int upgradeKDCv1(const Kestrova::string& path, const void* key, int keyLength, int choice, bool* upgraded,
                 bool* keyNeeded, bool* choiceNeeded);

// 0 (the flags tell what the header says; all false for a file too short to be an archive),
// -228 when the file cannot be opened, -1252 when its header cannot be read.
int probeKDCHeader(const Kestrova::string& path, bool* isV2, bool* indexEncrypted, bool* blocksEncrypted);

}  // namespace EditorZov
