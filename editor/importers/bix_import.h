#pragma once
// Import of a BIX version 1 interchange document (resources listed by name with their source
// files and settings) into an open archive.
#include <Kestrova/XML.h>

#include <cstdint>

namespace EditorZov {

// What an import did, kind by kind.
struct BIXSummary {
    int total = 0;  // the document's own count of the blocks it adds
    unsigned imported = 0;
    unsigned images = 0, imageErrors = 0;
    unsigned tiles = 0, tileErrors = 0;
    unsigned fonts = 0, fontErrors = 0;
    unsigned sprites = 0, spriteErrors = 0;
    unsigned music = 0, musicErrors = 0;
    unsigned sounds = 0, soundErrors = 0;
    unsigned files = 0, fileErrors = 0;
    unsigned widgets = 0;  // widget elements read, over all panels
    // Why named resources were left out, one sentence each.
    Kestrova::vector<Kestrova::string> refusals;

    // The lines shown to the user when the import ends.
    Kestrova::string text() const;
};

// The import without any dialog: 0 with the summary filled, or -1 with *refusal set to the
// reason the document was not imported at all (nothing was written then): among them a picture
// or tile it would store over one that a stored map needs and would no longer load with
// (bixImportBreaksStoredMaps). A stored item an element writes over (bixStoredItemsMet; the
// caller asks first) is set aside as a delete sets it aside, for the Undelete tab, and brought
// back when the element fails. key and keyLength
// are the session key for "crypted" files (null and 0: none). The document's cursor moves.
int runBIXImport(Kestrova::XML& document, int archiveId, const uint8_t* key, unsigned keyLength, BIXSummary& summary,
                 Kestrova::string& refusal);

// The editor's import: the refusal or the summary in a message box titled title. 0 after the
// summary was shown, -1 when the document was not imported.
int importBIXDocument(Kestrova::XML& document, int archiveId, const Kestrova::string& title, const uint8_t* key,
                      unsigned keyLength);

}  // namespace EditorZov
