/*
 * Builds numbered candidate names and returns the first whose search in the archive comes back
 * negative, giving up with an empty string after number 9999.
 */
#include "importers/free_block_name.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <string>

namespace EditorZov {

Kestrova::string freeBlockName(Kestrova::Archive& archive, const Kestrova::string& name, const char* type) {
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    constexpr size_t kLongest = sizeof(Kestrova::Archive::Block::name) - 1;
    for (unsigned number = 1; number < 10000; ++number) {
        Kestrova::string suffix;
        if (number > 1) {
            suffix = "_";
            suffix += std::to_string(number).c_str();
        }
        // The base gives way to the suffix: were the limit 10, abcdefghij would become abcdefgh_2,
        // and abcdefg_10 at number 10.
        const Kestrova::string candidate = name.substr(0, kLongest - suffix.size()) + suffix;
        Kestrova::Archive::Block probe;
        tool.szCopy(probe.name, candidate.c_str(), sizeof probe.name);
        tool.szCopy(probe.type, type, sizeof probe.type);
        if (archive.blockSearch(probe) < 0) return candidate;
    }
    return Kestrova::string();
}

}  // namespace EditorZov
