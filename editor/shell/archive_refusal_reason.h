#pragma once
// Why the kit refused to open an archive, in the user's words, for the boxes that say so.
#include <Kestrova/Base.h>

// Every code gets a reason, the kit's name for it when it has no plainer one; an encrypted
// archive opened without a key is "It is encrypted and no key was entered."
Kestrova::string archiveRefusalReason(int code);
