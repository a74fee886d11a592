#pragma once
// The Files tab's controller (tab id 228): any file, kept as it is.
#include "tabs/ctrl_text_file.h"

class CtrlFiles : public CtrlTextFile {
public:
    static constexpr int TAB_ID = 228;
    static constexpr Descriptor DESCRIPTOR{
        "Files", TAB_ID, "ZOV_FILE", "File", 1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308,
        "All Files\0*.*\0", "File import", "Import a file", "File export", "Import a file into the KDC",
        "Export the selected file", false, "file"};

    CtrlFiles(ResourceManager* resources, GlobalStatus* status) : CtrlTextFile(DESCRIPTOR, resources, status) {}
    ~CtrlFiles() override = default;
};
