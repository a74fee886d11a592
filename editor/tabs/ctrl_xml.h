#pragma once
// The XML tab's controller (tab id 227): XML documents other than scene files.
#include "tabs/ctrl_text_file.h"

class CtrlXML : public CtrlTextFile {
public:
    static constexpr int TAB_ID = 227;
    static constexpr Descriptor DESCRIPTOR{
        "XML", TAB_ID, "ZOV_XML", "XML", 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208,
        "XML Files (*.xml)\0*.xml\0", "XML import", "Import an XML", "XML export", "Import an XML file",
        "Export the current XML file", true, "document"};

    CtrlXML(ResourceManager* resources, GlobalStatus* status) : CtrlTextFile(DESCRIPTOR, resources, status) {}
    ~CtrlXML() override = default;
};
