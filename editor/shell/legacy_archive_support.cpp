// The hooks through which the open flow reaches the support for older archive formats.
#include "shell/legacy_archive_support.h"

LegacyArchiveSupport& legacyArchiveSupport() {
    static LegacyArchiveSupport support;
    return support;
}
