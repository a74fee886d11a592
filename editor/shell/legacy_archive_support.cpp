// The hooks through which the open flow reaches the support for older archive formats: the
// KDCv1 upgrade, the header probe and the legacy-block migration of the importers.
#include "shell/legacy_archive_support.h"

#include "importers/kdc_v1_upgrade.h"
#include "importers/legacy_migration.h"

LegacyArchiveSupport& legacyArchiveSupport() {
    static LegacyArchiveSupport support{EditorZov::upgradeKDCv1, EditorZov::probeKDCHeader,
                                        EditorZov::migrateLegacyBlocks};
    return support;
}
