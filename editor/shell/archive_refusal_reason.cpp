/*
 * Turns the code of a refused archive open into one sentence for the user: codes with a plain
 * explanation get a fixed text, and the rest fall through to the kit's own error string and
 * number.
 */
#include "shell/archive_refusal_reason.h"

#include <Kestrova/Routines.h>

#include <cstdio>

#include "archive/archive_errors.h"

using namespace Kestrova;

string archiveRefusalReason(int code) {
    switch (code) {
    case AE_FILE_OPEN: return "It does not exist, or it cannot be read.";
    case AE_LOCK_HELD: return "Another program holds it open for editing.";
    case AE_READ_ONLY: return "The file or its folder is read-only.";
    case AE_NOT_KDC: return "It is not a KDC file, or its header is damaged.";
    case AE_VERSION: return "It was written in a KDC version this EditorZov does not read.";
    case AE_WRONG_KEY: return "The key entered does not open it.";
    case EC_KEY_NEEDED: return "It is encrypted and no key was entered.";
    case AE_INDEX_INCONSISTENT: return "Its index is damaged: it does not match its checksum.";
    default: break;
    }
    // A long error string is cut to 127 characters plus the terminator, and the return copies the
    // buffer into a string before it goes out of scope.
    char text[128];
    std::snprintf(text, sizeof text, "The kit refused it: %s (code %d).", getErrorString(code), code);
    return text;
}
