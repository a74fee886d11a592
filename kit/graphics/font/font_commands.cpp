// "font": the managers' group with the kerning and space width of a font.
#include <Kestrova/Font.h>
#include <Kestrova/Main.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/names.h"

namespace Kestrova {

// The group gets one handler for both commands, and the handler tells them apart by a[1]. A
// further command needs its entry in usages and its own branch here.
int registerFontCommands(Console* console) {
    CommandUsages usages = {{"kerning <id> <pixels>", "Set kerning"}, {"spacing <id> <pixels>", "Set space width"}};
    auto handler = [](vector<string>* args, Console*, ObjectBase* object) -> int {
        Font& font = *static_cast<Font*>(object);
        const vector<string>& a = *args;
        int pixels = 0;
        // "font kerning 3 2" makes four words with the pixels in a[3]. a[2] is not read, because
        // the font arrives as object.
        if (a.size() != 4) return EC_BAD_ARGUMENT;
        // Every negative kerning lays out alike, since gap() is then 0.
        if (a[1] == "kerning" && parseIntInRange(a[3], &pixels, -1024, 1024))
            return font.setKerning(pixels) ? 0 : EC_BAD_ARGUMENT;
        // A spacing of 0 restores the automatic width, the advance of "n".
        if (a[1] == "spacing" && parseIntInRange(a[3], &pixels, 0, 4096))
            return font.setSpaceWidth(pixels) ? 0 : EC_BAD_ARGUMENT;
        return EC_BAD_ARGUMENT;
    };
    return registerManagerCommands(console, "font", "Fonts and built-in font resources",
                                   []() -> ManagerBase& { return Main::instance().fontMgr(); }, usages, handler, {}, 0);
}

}  // namespace Kestrova
