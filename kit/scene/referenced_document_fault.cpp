// Why a TSX or template document a level names did not load, when the reason is its text.
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_own_documents.h"
#include "scene/tmx_reader.h"

namespace Kestrova {

string referencedDocumentFault(int loadResult, bool fromArchive, const string& filePath) {
    if (loadResult >= 0) return string();
    const bool there = fromArchive ? loadResult != EC_BLOCK_NOT_FOUND : Main::instance().tool().fileExists(filePath);
    return there ? ownDocumentParseFault() : string();
}

}  // namespace Kestrova
