/*
 * Derives backup names from an archive's path and remembers, in memory, which archives were
 * already backed up. Building a name records nothing: backedUpThisSession answers true only after
 * noteBackedUp was called with the same path text.
 */
#include "importers/backup_names.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <set>
#include <string>

namespace EditorZov {

namespace {

// Position of the first '.' of the file name, or npos.
size_t fileNameDot(const Kestrova::string& path) {
    // Both kinds of slash end a directory name. Without a dot after the last one the result is
    // npos, and substr then keeps the whole path.
    const size_t slash = path.find_last_of("/\\");
    return path.find('.', slash == Kestrova::string::npos ? 0 : slash + 1);
}

std::set<std::string>& backedUp() {
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

bool backedUpThisSession(const Kestrova::string& path) { return backedUp().count(path.c_str()) > 0; }

void noteBackedUp(const Kestrova::string& path) { backedUp().insert(path.c_str()); }

Kestrova::string makeBackupName(const Kestrova::string& path) {
    return path.substr(0, fileNameDot(path)) + ".backup.kdc";
}

Kestrova::string makeNumberedBackupName(const Kestrova::string& name) {
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    if (!tool.fileExists(name)) return name;
    const size_t dot = fileNameDot(name);
    const Kestrova::string stem = name.substr(0, dot);
    const Kestrova::string rest = dot == Kestrova::string::npos ? Kestrova::string() : name.substr(dot);
    // If "level.backup.kdc" is taken, "level.bak.backup.kdc" is tried, then
    // "level.bak2.backup.kdc".
    for (unsigned number = 1;; ++number) {
        Kestrova::string candidate = stem + ".bak";
        if (number > 1) candidate += std::to_string(number).c_str();
        candidate += rest;
        if (!tool.fileExists(candidate)) return candidate;
    }
}

}  // namespace EditorZov
