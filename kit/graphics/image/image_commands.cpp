// "image": the image manager's console group, with PNG export and alpha modulation.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"
#include "core/framework/names.h"

namespace Kestrova {
namespace {

constexpr int kErrNotExported = EC_REFUSED;
constexpr int kErrBadArgument = EC_BAD_ARGUMENT;

// Never writes over a file that is already there.
int exportImage(Image& image, const string& path) {
    Tool& tool = Main::instance().tool();
    string file = tool.pathNormalize(path);
    // The extension is added before the existence test, so that the test sees the final name:
    // "shot" is looked up as "shot.png".
    if (!tool.fileCheckExtension(file, "png")) file += ".png";
    if (tool.fileExists(file)) return kErrNotExported;
    return image.saveToPNG(file) ? 0 : kErrNotExported;
}

int setAlpha(Image& image, const string& text) {
    int alpha = 0;
    // Text outside 0 to 255 is an error here, so the clamping in setAlphaMod is never what a
    // console user meets.
    if (!parseIntInRange(text, &alpha, 0, 255)) return kErrBadArgument;
    image.setAlphaMod(alpha);
    return 0;
}

}  // namespace

int registerImageCommands(Console* console) {
    return registerManagerCommands(
        console, "image", "Image resources", []() -> ManagerBase& { return Main::instance().imageMgr(); },
        {{"export <id> <file>", "Export to PNG; existing destination files are rejected"},
         {"alpha <id> <value>", "Set alpha from 0 to 255"}},
        [](vector<string>* args, Console*, ObjectBase* object) -> int {
            // The cast relies on this group being registered for the image manager, whose objects
            // are images.
            Image& image = *static_cast<Image*>(object);
            // For "image alpha 7 128" the command is argument 1, the id argument 2 and the value
            // argument 3; the id has already been resolved to `object`.
            const string& command = (*args)[1];
            if (command == "export") return exportImage(image, (*args)[3]);
            if (command == "alpha") return setAlpha(image, (*args)[3]);
            return kErrBadArgument;
        },
        {}, 0);
}

}  // namespace Kestrova
