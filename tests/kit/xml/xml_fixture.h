#pragma once
// The kit's XML manager under test, and a document of it read back as it prints.
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <string>

#include "../core/kit_fixture.h"

class XmlTest : public KitTest {
protected:
    static Kestrova::XMLMgr& xml() { return Kestrova::Main::instance().xmlMgr(); }

    // The document of that id as saveToBuffer prints it.
    std::string printed(int id) {
        unsigned char* data = nullptr;
        int len = 0;
        EXPECT_EQ(xml().get(id)->saveToBuffer(data, len), 0);
        std::string text(reinterpret_cast<char*>(data), static_cast<size_t>(len));
        Kestrova::CMem::free(data);
        return text;
    }
};
