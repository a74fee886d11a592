#pragma once
#include <Kestrova/XML.h>

#include "core/framework/pimpl_manager.h"

namespace Kestrova {

class XMLMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x08000000, ZeroId::FirstObject) {}

    // The empty document that a load fills: made by create, with a reserved first character
    // ('@' built-in, '#' internal) masked for create and given back afterwards. The name has
    // passed the check with prefixes allowed. The id, or create's errors.
    int createForLoad(XMLMgr& manager, const string& name);
};

inline XMLMgr::PIMPL& managerPart(const XMLMgr& manager) { return partOf<XMLMgr::PIMPL>(manager); }

}  // namespace Kestrova
