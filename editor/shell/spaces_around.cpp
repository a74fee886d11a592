// The white space around what a user typed or pasted.
#include "shell/spaces_around.h"

#include <cctype>

using namespace Kestrova;

string trimSpaces(const string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}
