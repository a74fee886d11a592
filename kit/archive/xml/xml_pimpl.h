#pragma once
#include <Kestrova/XML.h>

#include "archive/xml/xml_tree.h"
#include "core/framework/pimpl.h"

namespace Kestrova {

// The type tag of the archive blocks that hold XML documents.
inline constexpr char kXMLBlockType[] = "ZOV_XML";

class XML::PIMPL : public PIMPL_O {
public:
    using PIMPL_O::PIMPL_O;

    XMLTree tree;
    // Where the document came from, for its report: the archive a block was read from, and
    // the block name, file path or buffer name (empty for a document made in memory).
    string archiveName;
    string source;
};

inline XML::PIMPL& documentPart(const XML& document) { return partOf<XML::PIMPL>(document); }

}  // namespace Kestrova
