#pragma once
// What the user calls a stored XML block, so that every question about one names it alike.
#include <Kestrova/Base.h>

// By the name's extension, as the Scenes tab lists its documents: "map" (.tmx), "tile set"
// (.tsx), "template" (.tx); any other name is a "document" of the XML tab.
const char* storedDocumentKind(const Kestrova::string& name);
