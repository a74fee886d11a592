#pragma once
// Asks before a save stores an item under a name that another stored item of the same kind
// already has, so that nothing is replaced without a word.
#include <Kestrova/Base.h>

// 0 when the user answers Yes to "Replace <kind>"; -1 when the user answers No or the program
// is asked to quit while the question is open. `kind` is the item's kind as the tab calls it
// ("sprite", "tile", "particle effect"), `name` the exact name the save will write. Waits for
// the user. Callers ask only when the stored item is not the one open in the tab. `users`, when
// given, names the stored items that read it (storedUsersList), which will read the new one;
// `note`, a line of its own under it (unsearchedArchivesNote).
int confirmReplaceStoredItem(const Kestrova::string& kind, const Kestrova::string& name,
                             const Kestrova::string& users = Kestrova::string(),
                             const Kestrova::string& note = Kestrova::string());
