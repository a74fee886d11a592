/*
 * Keeps the commands in a vector ordered by name and finds them by one shared binary search. The
 * search gives the first entry not less than the name, so each caller still compares for equality.
 * Adding may move the entries, so a pointer from find holds only until the next add.
 */
#include "gui/console/command_registry.h"

#include <algorithm>

namespace Kestrova {

bool CommandRegistry::isValidName(const string& name) {
    if (name.empty()) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F || c == '"' || c == '\'' || c == '\\';
    });
}

vector<Console::CommandEntry>::const_iterator CommandRegistry::lowerBound(std::string_view name) const {
    return std::lower_bound(commands.begin(), commands.end(), name,
                            [](const Console::CommandEntry& entry, std::string_view key) {
                                return std::string_view(entry.name) < key;
                            });
}

int CommandRegistry::add(const string& name, const string& help, Console::Handler handler,
                         Console::CompletionFunction completion) {
    if (!isValidName(name)) return -511;
    if (help.empty()) return -510;
    if (!handler) return -509;
    // The position serves twice: it shows a duplicate, and otherwise it is where the new entry
    // keeps the order.
    auto place = lowerBound(name);
    if (place != commands.end() && place->name == name) return -2047;
    commands.insert(place, Console::CommandEntry{name, help, std::move(handler), std::move(completion)});
    return 0;
}

int CommandRegistry::setCompletion(const string& name, Console::CompletionFunction completion) {
    auto place = lowerBound(name);
    if (place == commands.end() || place->name != name) return -1791;
    // The search returns a const iterator, so the entry is reached again by index to change it.
    commands[place - commands.begin()].completion = std::move(completion);
    return 0;
}

const Console::CommandEntry* CommandRegistry::find(std::string_view name) const {
    auto place = lowerBound(name);
    if (place == commands.end() || place->name != name) return nullptr;
    return &*place;
}

}  // namespace Kestrova
