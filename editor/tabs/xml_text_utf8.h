#pragma once
// An XML document's bytes as the kit reads them: a document written in another encoding the
// kit reads (ISO-8859-1, windows-1252, ISO-8859-15, US-ASCII, UTF-16) becomes its UTF-8 form,
// its declaration then naming UTF-8, so the XML tab shows, stores and exports UTF-8 text.
#include <Kestrova/Base.h>

#include <cstdint>

enum class XMLTextForm {
    UTF8,       // the bytes are read as they are
    CONVERTED,  // `utf8` holds the document's UTF-8 form
    REFUSED,    // the kit does not read the document in its encoding; `refusal` says why
};

// `refusal` reads "line 1: the document declares the encoding 'Shift_JIS', which the kit does
// not read ...", or "line 2: the document is not UTF-8 and declares no encoding: ..." for bytes
// that are not UTF-8 in a document read as UTF-8; out of memory, the document is refused too.
XMLTextForm xmlTextInUTF8(const uint8_t* bytes, int length, Kestrova::string& utf8, Kestrova::string& refusal);

// A document imported from the file at `path` in `bytes` (of the editor's memory module): in
// another encoding the kit reads it becomes its UTF-8 form; one the kit does not read is refused
// in a box titled `title` that says why ("... was not imported: line 2: ..."), and its bytes
// freed. False after the box. Waits for the user.
bool importedAsUTF8(uint8_t*& bytes, int& size, const Kestrova::string& title, const Kestrova::string& path);
