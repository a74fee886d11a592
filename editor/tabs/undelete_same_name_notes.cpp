// The words that set apart the Undelete tab's rows of one name.
#include "tabs/undelete_same_name_notes.h"

#include <Kestrova/Routines.h>

#include <algorithm>
#include <string>

#include "tabs/stored_block_kind.h"

using namespace Kestrova;

namespace {

// Builds the words that tell rows of one name apart, in two passes of sameNameNotes: the first
// marks the rows that share a name and reads kind and size for those alone, the second compares
// them with each other and adds size or order of deletion where needed. ordinal words that order,
// checking the last two digits first, so 12 gives "12th" and 22 gives "22nd".
string ordinal(size_t n) {
    const size_t lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1) suffix = "st";
        if (n % 10 == 2) suffix = "nd";
        if (n % 10 == 3) suffix = "rd";
    }
    return string(std::to_string(n).c_str()) + suffix;
}

struct Described {
    string kind;
    string size;
};

}  // namespace

vector<string> sameNameNotes(Archive& archive, const vector<IndexEntry>& index, const vector<unsigned>& listed) {
    vector<string> notes(listed.size());
    vector<Described> described(listed.size());
    vector<bool> shared(listed.size(), false);
    for (size_t row = 0; row < listed.size(); ++row) {
        const string& name = index[listed[row]].name;
        // The count includes the row itself, so a name of its own gives 1.
        shared[row] = std::count_if(listed.begin(), listed.end(), [&](unsigned other) {
                          return index[other].name == name;
                      }) > 1;
        if (!shared[row]) continue;
        Archive::Block block;
        block.data = nullptr;
        // Stays "?" when the block cannot be read, so two unreadable rows count as equal in size.
        char size[32] = "?";
        if (archive.blockAt(listed[row], block) == 0)
            formatByteSize(static_cast<int64_t>(block.size), size, sizeof size, true);
        described[row] = {storedBlockKind(archive, listed[row]), size};
    }
    for (size_t row = 0; row < listed.size(); ++row) {
        if (!shared[row]) continue;
        const IndexEntry& entry = index[listed[row]];
        bool sizesDiffer = false;
        bool alike = false;
        size_t earlier = 0;
        for (size_t other = 0; other < listed.size(); ++other) {
            const IndexEntry& otherEntry = index[listed[other]];
            if (other == row || otherEntry.name != entry.name) continue;
            // Compares the formatted text, not the bytes: sizes that read the same to the user
            // cannot tell rows apart.
            const bool sameSize = described[other].size == described[row].size;
            sizesDiffer = sizesDiffer || !sameSize;
            alike = alike || (sameSize && described[other].kind == described[row].kind);
            // The order of deletion; entries deleted at one stamp go by their place in the index.
            if (otherEntry.changed < entry.changed || (otherEntry.changed == entry.changed && listed[other] < listed[row]))
                ++earlier;
        }
        notes[row] = described[row].kind;
        if (sizesDiffer) notes[row] += ", " + described[row].size;
        // The order runs over all listed rows of the name, not just the alike ones: with stamps
        // 10, 20 and 20 at positions 5, 9 and 7, the row at 9 has two before it and reads "deleted
        // 3rd".
        if (alike) notes[row] += ", deleted " + ordinal(earlier + 1);
    }
    return notes;
}
