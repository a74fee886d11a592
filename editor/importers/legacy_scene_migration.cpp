/*
 * Recognises scene texts of version 30 and rewrites them as version 40 by plain text search,
 * without parsing the XML. The scan uses isLegacySceneV3 to list blocks, and migrateSceneV3 asks
 * it again after loading. The prefix is renamed throughout the text first, so the version is then
 * looked up under its new name. A converted text no longer passes the test.
 */
#include <Kestrova/Main.h>

#include <string>
#include <string_view>

#include "importers/legacy_migration.h"

namespace EditorZov {

using Kestrova::Archive;

namespace {

constexpr uint64_t kLargestText = 0x7FFFFFFF;
constexpr std::string_view kOldPrefix = "zovte_";
constexpr std::string_view kNewPrefix = "zovscn_";

// Where the digits of value="30" of the property that names the version lie, or npos: the
// value must belong to that property, so it has to come before the '>' that follows the name.
size_t versionValueAt(std::string_view text, std::string_view versionName) {
    const std::string nameAttribute = "name=\"" + std::string(versionName) + "\"";
    const size_t name = text.find(nameAttribute);
    if (name == std::string_view::npos) return std::string_view::npos;
    const size_t property = text.rfind("<property", name);
    const size_t close = text.find('>', name);
    if (property == std::string_view::npos || close == std::string_view::npos) return std::string_view::npos;
    // The search starts at the tag and not at the name, so the value may stand on either side of
    // it. If the match begins at offset 31, the result is 38, where the 3 stands.
    const size_t value = text.find("value=\"30\"", property);
    if (value == std::string_view::npos || value >= close) return std::string_view::npos;
    return value + std::string_view("value=\"").size();
}

}  // namespace

bool isLegacySceneV3(const Archive::Block& loaded) {
    if (!loaded.data || loaded.size == 0 || loaded.size > kLargestText) return false;
    const std::string_view text(reinterpret_cast<const char*>(loaded.data), loaded.size);
    return text.size() >= 20 && versionValueAt(text, "zovte_version") != std::string_view::npos;
}

int migrateSceneV3(Archive* archive, const LegacyBlockRef& ref, Kestrova::Log* log) {
    Archive::Block block = legacyBlockDescriptor(ref);
    if (const int failed = archive->blockLoad(block); failed < 0) {
        log->msg(Kestrova::LL_ERROR, "  Error: Could not load Scene block (error 0x%X). Skipping.\n", unsigned(failed));
        return failed;
    }
    if (!isLegacySceneV3(block)) {
        archive->blockFree(block);
        return -2048;
    }
    std::string text(reinterpret_cast<const char*>(block.data), block.size);
    archive->blockFree(block);
    // Each replacement makes the text one byte longer, and the search goes on 7 bytes after the
    // match, behind the new prefix.
    for (size_t at = text.find(kOldPrefix); at != std::string::npos; at = text.find(kOldPrefix, at + kNewPrefix.size()))
        text.replace(at, kOldPrefix.size(), kNewPrefix);
    if (text.size() > kLargestText) return -2264;
    // The version name itself held the old prefix, so a text of the minimum 20 bytes has at least
    // 21 by now.
    const size_t digits = text.size() < 21 ? std::string::npos : versionValueAt(text, "zovscn_version");
    if (digits == std::string::npos) return -2048;
    // Both versions have two digits, so the text keeps its length and nothing after them moves.
    text[digits] = '4';
    text[digits + 1] = '0';

    Archive::Block updated = legacyBlockDescriptor(ref);
    // Points into the local string, which must stay unchanged until blockAdd returns.
    updated.data = reinterpret_cast<uint8_t*>(text.data());
    updated.size = text.size();
    if (const int saved = archive->blockAdd(updated); saved != 0) {
        log->msg(Kestrova::LL_ERROR, "  Error: Failed to save updated Scene (error 0x%X). Skipping.\n", unsigned(saved));
        return saved;
    }
    log->msg(Kestrova::LL_INFO, "  Upgraded DIZUDUZO v3.0 to v4.0.\n");
    return 0;
}

}  // namespace EditorZov
