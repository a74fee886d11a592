// A save never replaces another stored map, tile set or template without the user's word.
#include "scenes/stored_document_replace.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scene/stored_levels_needing.h"
#include "scenes/stored_document_kind.h"
#include "shell/stored_users_note.h"
#include "tabs/replace_stored_item_question.h"

using namespace Kestrova;

bool mayReplaceStoredDocument(Archive* archive, const string& name, const string& openName, const string& losses) {
    // Saving the open document under its own name is no replacement, so it asks nothing.
    if (!archive || name == openName) return true;
    Archive::Block stored;
    Main::instance().tool().szCopy(stored.name, name.c_str(), sizeof stored.name);
    Main::instance().tool().szCopy(stored.type, "ZOV_XML", sizeof stored.type);
    if (archive->blockSearch(stored) < 0) return true;
    // Collects what the search for users could not look into, so that the question can admit that
    // its list may be incomplete.
    UnsearchedAround unsearched;
    const string users = storedUsersPhrase(storedLevelsNeeding(*archive, name, "ZOV_XML", string(), &unsearched));
    // Only the answer 0 agrees; any other result keeps the stored document and returns false.
    return confirmReplaceStoredItem(storedDocumentKind(name), name, users, losses + unsearchedArchivesNote(unsearched)) == 0;
}
