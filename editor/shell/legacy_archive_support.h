#pragma once
// The open flow's door to the support for archives of older formats: the upgrade of KDCv1
// files, the reading of a KDC header, and the migration of legacy blocks. The importers' own
// functions are installed from the start; a hook left empty means "not available", and the
// flow then opens the archive as it is.
#include <Kestrova/Base.h>

#include <functional>

struct LegacyArchiveSupport {
    // Upgrades the KDCv1 file at path in place to KDCv2 (choice: 0 not asked, 1 keep legacy
    // enciphered blocks encrypted, 2 store them raw). 0 when the file is no KDCv1 file or was
    // upgraded; -477 with keyNeeded or choiceNeeded set when the user must be asked and the
    // call made again; another negative code on failure. The flags are cleared on entry.
    std::function<int(const Kestrova::string& path, const void* key, int keyLength, int choice, bool* upgraded,
                       bool* keyNeeded, bool* choiceNeeded)>
        upgradeKDCv1;
    // Reads the header of the file at path: whether it is KDCv2 and what it encrypts. 0 or a
    // negative code; the flags are cleared on entry.
    std::function<int(const Kestrova::string& path, bool* isV2, bool* indexEncrypted, bool* blocksEncrypted)>
        probeKDCHeader;
    // Migrates the legacy blocks of the archive just opened from path; it may close and reopen
    // the archive, and then updates archiveId. 0, or the first negative code.
    std::function<int(const Kestrova::string& path, int* archiveId, const void* key, int keyLength)>
        migrateLegacyBlocks;
};

// The one installed support of the program.
LegacyArchiveSupport& legacyArchiveSupport();
