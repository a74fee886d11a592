#pragma once
// The documents the kit opens for its own work, such as reading or writing a level: the XML
// manager holds one document per name, so each takes a name no other document holds, and a
// document of the name a level uses, held open by the application or by an editor importing it,
// never keeps the kit from reading or writing the level.
#include <Kestrova/Base.h>

namespace Kestrova {

// A new document whose root element is `rootName`. The id, or create's errors.
int createOwnDocument(const string& rootName);
// The ZOV_XML block `blockName` of the open archive `archiveId`, or of the archive file
// `archivePath`, opened read-only for the load. The id, or load's errors.
int loadOwnDocument(int archiveId, const string& blockName);
int loadOwnDocument(const string& archivePath, const string& blockName);
// The document in the file `path`, or in `size` bytes at `data`. The id, or load's errors.
int loadOwnDocumentFile(const string& path);
int loadOwnDocumentBuffer(const void* data, int size);
// After one of these loads failed: why the document's text could not be read ("line 5: ...",
// what the reader met and what to do), as the log says it; empty when the load failed before
// the text was read (no such block, no memory).
string ownDocumentParseFault();

}  // namespace Kestrova
