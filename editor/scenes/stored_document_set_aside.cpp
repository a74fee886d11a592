// The stored document a save replaces, kept where the Undelete tab finds it.
#include "scenes/stored_document_set_aside.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

using namespace Kestrova;

namespace {

// Only the name and the type are filled in, as the search key; the data stays null.
Archive::Block documentBlock(const string& name) {
    Archive::Block block;
    block.data = nullptr;
    Main::instance().tool().szCopy(block.name, name.c_str(), sizeof block.name);
    Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    return block;
}

}  // namespace

int64_t setAsideStoredDocument(Archive& archive, const string& name) {
    Archive::Block block = documentBlock(name);
    // The index is taken before the delete, because afterwards a search for the active name no
    // longer finds the entry and putBackStoredDocument() needs it.
    const int entry = archive.blockSearch(block);
    if (entry < 0 || archive.blockDelete(block) != 0) return -1;
    return entry;
}

void putBackStoredDocument(Archive& archive, int64_t entry, const string& name) {
    if (entry < 0) return;
    Archive::Block block = documentBlock(name);
    // An active block of this name means the store worked, and undeleting would leave two.
    if (archive.blockSearch(block) < 0) archive.blockUndelete(unsigned(entry), nullptr);
}
