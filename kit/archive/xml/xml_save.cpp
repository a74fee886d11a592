// Printing a document into memory and files.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_pimpl.h"

namespace Kestrova {

int XML::saveToBuffer(unsigned char*& data, int& len) { return documentPart(*this).tree.printToBuffer(data, len); }

int XML::saveToFile(const string& file) {
    XMLTree& tree = documentPart(*this).tree;
    if (!tree.hasDocument()) return -2047;
    if (file.empty()) return -511;
    Tool& tool = Main::instance().tool();
    string path = tool.pathNormalize(file);
    if (!tool.fileCheckExtension(path, "xml") && !tool.fileCheckExtension(path, "tsx") &&
        !tool.fileCheckExtension(path, "tmx"))
        path += ".xml";
    tool.dirCreate(path);
    return tree.printToFile(path) ? 0 : -767;
}

}  // namespace Kestrova
