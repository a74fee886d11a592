/*
 * Makes a value survive command-line splitting: an empty one becomes "", a "b becomes "a \"b", and
 * a\b stays bare.
 */
#include "gui/console/quote_argument.h"

namespace Kestrova {

string quoteArgument(const string& value) {
    if (!value.empty() && value.find_first_of(" \t\r\n\v\f\"'") == string::npos) return value;
    string quoted = "\"";
    for (char c : value) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace Kestrova
