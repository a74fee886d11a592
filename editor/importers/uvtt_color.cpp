/*
 * Checks a JSON colour and rewrites it as uppercase text with the alpha digits moved from front to
 * back.
 */
#include <yyjson.h>

#include <cctype>

#include "importers/uvtt_reader.h"

using namespace Kestrova;

bool normalizeUvttColor(yyjson_val* value, string& colour) {
    if (!value) {
        colour = "#FFFFFFFF";
        return true;
    }
    if (!yyjson_is_str(value)) return false;
    string digits(yyjson_get_str(value), yyjson_get_len(value));
    if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
    for (char& c : digits) {
        // The cast is required: isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (digits.size() != 6 && digits.size() != 8) return false;
    // The file puts alpha first; the scene's texts put it last.
    const size_t rgb = digits.size() == 8 ? 2 : 0;
    // "80ff0000" becomes "#FF000080", and "ff8800" gets full alpha as "#FF8800FF".
    char text[10] = {'#'};
    digits.copy(text + 1, 6, rgb);
    text[7] = rgb ? digits[0] : 'F';
    text[8] = rgb ? digits[1] : 'F';
    colour.assign(text, 9);
    return true;
}
