#pragma once
// A stored map, tile set or template that a save replaces under its name is deleted first, as a
// delete does, so that the Undelete tab offers it afterwards, like every other block a replace
// drops; a store that then fails brings it back, so nothing is half-done.
#include <Kestrova/Archive.h>

// Deletes the active ZOV_XML block `name` of `archive`: its index entry, or -1 when there is no
// such block or the delete failed (the store then replaces it in place, as before).
int64_t setAsideStoredDocument(Kestrova::Archive& archive, const Kestrova::string& name);

// Brings the entry `entry` set aside back when no block of its name is active (the store
// failed); does nothing for -1.
void putBackStoredDocument(Kestrova::Archive& archive, int64_t entry, const Kestrova::string& name);
