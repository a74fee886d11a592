// The image family's import of an image file and its export of the shown image as PNG.
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_error.h>

#include <cstdio>
#include <string>

#include "shell/editor_note.h"
#include "shell/file_choice.h"
#include "tabs/ctrl_fonts.h"
#include "tabs/ctrl_images.h"
#include "tabs/export_file_name.h"
#include "tabs/kit_refusal_text.h"
#include "tabs/outline_font_file.h"
#include "tabs/overwrite_question.h"

using namespace Kestrova;

namespace {

// Name and pattern pairs, each ended by a zero, the list ended by an empty name.
constexpr char IMPORT_FILTERS[] =
    "All Images\0*.bmp;*.gif;*.jpeg;*.jpg;*.pcx;*.png;*.tga;*.webp\0"
    "Windows or OS/2 Bitmap (*.bmp)\0*.bmp\0"
    "Graphics Interchange Format (*.gif)\0*.gif\0"
    "JPEG image (*.jpeg;*.jpg)\0*.jpeg;*.jpg\0"
    "ZSoft PCX (*.pcx)\0*.pcx\0"
    "Portable Network Graphics (*.png)\0*.png\0"
    "Truevision TGA (*.tga)\0*.tga\0"
    "WebP image (*.webp)\0*.webp\0"
    "All Files\0*.*\0";

// Counts the imports of the whole program, so that every imported image gets a name of its own.
unsigned importCounter = 0;

Main& kit() { return Main::instance(); }

// What a refused import says before the kit's reason: an outline font is not a damaged picture,
// and the Fonts tab, where a user may well expect one to be read, says what it reads instead.
string importRefusal(const string& path, int tabId) {
    string text = "Image could not be imported.";
    if (!isOutlineFontFile(path)) return text;
    if (tabId == CtrlFonts::TAB_ID)
        return text + "\n\nTrueType and OpenType fonts are not read: the Fonts tab makes a font from a picture strip "
                      "of the 94 characters ! to ~, in that order, each between fully transparent columns.";
    return text + "\n\nThe file is a TrueType or OpenType font, not a picture.";
}

}  // namespace

int CtrlImages::importImage() {
    string path;
    if (!chooseFileToOpen("Image import", IMPORT_FILTERS, path)) return -1;
    char name[48];
    std::snprintf(name, sizeof name, "_edzov_image_import_%u", importCounter++);
    ImageMgr& images = kit().imageMgr();
    // The kit says why it refuses a file (a format it does not read, a damaged picture) in SDL's
    // error text; a text left from an earlier call must not pass for that reason.
    SDL_ClearError();
    const int id = images.loadFromFile(path, name);
    if (id <= 0 || !hasUsableSurface(id)) {
        if (id > 0) {
            images.close(id);
            SDL_SetError("the picture's pixels are in a format the editor cannot show");
        }
        const std::string kitReason = SDL_GetError();
        const string refusal = importRefusal(path, tabId);
        SDL_SetError("%s", kitReason.c_str());
        kit().tool().messageBox("Image import", withKitReason(refusal.c_str()), MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    const float keptZoom = zoom;
    const string keptZoomText = zoomText;
    if (tabId == TAB_ID) {
        CtrlImages::closeItem();
    } else if (displayImageId > 0 && displayImageId != itemHandle) {
        // An earlier import that no item took would otherwise stay open for good.
        Image* previous = images.get(displayImageId);
        if (previous && previous->getOwner() == UNOWNED) images.close(displayImageId);
    }
    displayImageId = id;
    zoom = keptZoom;
    zoomText = keptZoomText;
    // A picture with a transparent colour of its own (a PNG palette entry, for one) keeps it:
    // the key group shows it, so that applying the group does not take it away.
    Image* imported = images.get(id);
    short r = -1, g = -1, b = -1;
    if (imported && imported->getColorKey(r, g, b) == 0 && r >= 0) showColorKey();
    return validateDisplayImage();
}

int CtrlImages::exportImage(const string& archivePath) {
    Tool& tool = kit().tool();
    string itemName = typedName();
    if (itemName.empty())
        if (WidgetList* list = panel->getList(ID_LIST)) list->getSelectedText(&itemName);
    if (itemName.empty()) {
        showNote("Image export", "Could not export the image.\nAn image name is required.", MB_TYPE_WARNING, 2000);
        return -1;
    }
    string path;
    if (!exportPathBesideArchive(archivePath, itemName, path)) {
        tool.messageBox("Image export",
                        "Could not export the image.\nThe name \"" + itemName + "\" cannot be used as a file name.",
                        MB_BUTTON_OK, MB_TYPE_WARNING);
        return -1;
    }
    if (!tool.fileCheckExtension(path, "png")) path += ".png";
    if (confirmOverwriteOfPath(path) != 0) return -1;
    Image* image = displayImageId > 0 ? kit().imageMgr().get(displayImageId) : nullptr;
    if (image && image->saveToPNG(path)) {
        notifyExported("Image", path);
        return 0;
    }
    tool.messageBox("Image export", "Image exported to \"" + path + "\": Failed", MB_BUTTON_OK, MB_TYPE_WARNING);
    return -1;
}

void CtrlImages::restoreItemImage(int itemImageId) {
    ImageMgr& images = kit().imageMgr();
    Image* refused = displayImageId > 0 ? images.get(displayImageId) : nullptr;
    if (refused && displayImageId != itemImageId && refused->getOwner() == UNOWNED) images.close(displayImageId);
    displayImageId = itemImageId > 0 ? itemImageId : 0;
    if (displayImageId > 0) validateDisplayImage();
    setModified(modifiedBeforeImport);
}
