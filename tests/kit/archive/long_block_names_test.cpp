// A block name holds at most 63 characters. A call refused for a longer name says so in the log
// as well as by its code, since a game that made the name from a file or level name sees only
// the code otherwise.
#include <Kestrova/Kestrova.h>
#include <gtest/gtest.h>

#include "../core/kit_fixture.h"

#include <functional>

using namespace Kestrova;

namespace {

class LongBlockNames : public KitTest {};

TEST_F(LongBlockNames, ARefusedNameIsSaidInTheLog) {
    Main& kit = Main::instance();
    const std::string path = uniqueTempPath("names.kdc");
    const int archive = kit.archiveMgr().create(path.c_str(), 0);
    ASSERT_GT(archive, 0);
    const std::string text = "<level/>";
    XML& document = *kit.xmlMgr().get(kit.xmlMgr().loadFromBuffer(text.data(), int(text.size()), "level"));
    const std::string longest(63, 'a'), tooLong(64, 'a');
    const std::pair<const char*, std::function<int(const std::string& name)>> calls[] = {
        {"XML::save", [&](const std::string& name) { return document.save(archive, name.c_str()); }},
        {"XMLMgr::load", [&](const std::string& name) { return kit.xmlMgr().load(archive, name.c_str()); }},
        {"GUIMgr::load", [&](const std::string& name) { return kit.guiMgr().load(archive, name.c_str()); }},
        {"GUIMgr::remove", [&](const std::string& name) { return kit.guiMgr().remove(archive, name.c_str()); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        size_t logged = logText().size();
        EXPECT_EQ(call(tooLong + "bc"), -511);
        EXPECT_NE(logText().find("the block name '" + tooLong + "bc' has 66 characters; a block name has at most 63",
                                 logged),
                  std::string::npos);
        logged = logText().size();
        EXPECT_NE(call(longest), -511);
        EXPECT_EQ(logText().find("a block name has at most 63", logged), std::string::npos);
    }
    kit.archiveMgr().close(archive);
}

}  // namespace
