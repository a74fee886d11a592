// Printing a document into memory and files.
#include "archive/xml/xml_pimpl.h"

namespace Kestrova {

int XML::saveToBuffer(unsigned char*& data, int& len) { return documentPart(*this).tree.printToBuffer(data, len); }

}  // namespace Kestrova
