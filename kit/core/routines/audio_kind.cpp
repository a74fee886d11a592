/*
 * Sorts a file extension into a small integer code. A lower-cased copy is compared with a few
 * fixed names first, then looked up in a sorted table by binary search. Whatever matches neither
 * gets the fallback code 6.
 */
#include <Kestrova/Routines.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace Kestrova {

namespace {

// Kept sorted for the binary search below.
constexpr std::string_view kTrackerExtensions[] = {
    "669",  "abk",    "amf",  "arch", "asylum", "chip", "coco", "dbm", "digi", "dt",   "emod",
    "far",  "flt",    "fnk",  "gal4", "gal5",   "gdm",  "hmn",  "ice", "imf",  "ims",  "it",
    "liq",  "masi",   "masi16", "mdl", "med2",  "med3", "med4", "mfp", "mgt",  "mmd1", "mmd3",
    "mod",  "mtm",    "muse", "no",   "okt",    "pt3",  "ptm",  "rtm", "s3m",  "sfx",  "st",
    "stim", "stm",    "stx",  "sym",  "ult",    "umx",  "xm",   "xmf"};
// Catches an entry added or dropped by accident; change the count together with the table.
static_assert(std::size(kTrackerExtensions) == 52);
// An entry out of order would make the binary search miss names that are in the table, so the
// order is checked at build time.
static_assert(std::is_sorted(std::begin(kTrackerExtensions), std::end(kTrackerExtensions)));

}  // namespace

// The extension comes without its dot: "wav" gives 1, while ".wav" and an empty string fall
// through to 6.
int audioKindFromExtension(const string& extension) {
    string lower = extension;
    // Only the ASCII letters A to Z change, whatever the locale, so other bytes reach the
    // comparisons untouched.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    // The view borrows the characters of `lower`, which must stay alive and unchanged while `ext`
    // is used.
    std::string_view ext(lower.data(), lower.size());
    if (ext == "wav" || ext == "aiff" || ext == "voc") return 1;
    if (ext == "ogg") return 3;
    if (ext == "mp3") return 4;
    if (ext == "flac") return 5;
    // For example "S3M" has become "s3m", is found in the table and gives 2.
    if (std::binary_search(std::begin(kTrackerExtensions), std::end(kTrackerExtensions), ext)) return 2;
    return 6;
}

}  // namespace Kestrova
