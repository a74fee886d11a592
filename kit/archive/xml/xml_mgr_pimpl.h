#pragma once
#include <Kestrova/XML.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class XMLMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x08000000, ZeroId::FirstObject) {}

    // A new document of a checked name, with its root element: the id, or create's errors.
    int createDocument(const string& name);
    // The empty document that a load fills: made as create makes it, with a reserved first
    // character ('@' built-in, '#' internal) masked and given back afterwards. The name has
    // passed the check with prefixes allowed. The id, or create's errors.
    int createForLoad(const string& name);
    // The ZOV_XML block `blockName` of the open archive `archiveId` as the document
    // `documentName` of `manager`. The id, or load's errors.
    int loadBlock(XMLMgr& manager, int archiveId, const string& blockName, const string& documentName);

    // Why the last document whose text was refused could not be read, as parseFaultText says.
    string lastParseFault;
};

inline XMLMgr::PIMPL& managerPart(const XMLMgr& manager) { return partOf<XMLMgr::PIMPL>(manager); }

}  // namespace Kestrova
