// The tips behind the import dialog's help button, one box per source family.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scenes/scene_import_dialog.h"

using namespace Kestrova;

// Puts fixed help texts into information boxes, one function for pictures and one for Universal
// VTT maps. Neither reads the import settings or keeps any state, so the advice is the same
// whatever source is picked. The texts name dialog options and recommended values by hand, so a
// renamed option has to be changed here as well.
void showImageImportTips() {
    Main::instance().tool().messageBox(
        "Image Import Tips",
        "Enable Image layer to import the source as a single image layer without tiles.\n\n"
        "Disable Image layer to convert the source into a tile layer.\n\n"
        "Recommended tile settings:\n"
        "- Tile size: same as your target map grid\n"
        "- Match: 98% to 100%\n"
        "- use 100% to merge only identical tiles\n"
        "- lower Match slightly to merge visually similar tiles\n\n"
        "Enable ColorKey to make one RGB color transparent.\n\n"
        "Enable Pad if the image size is not divisible by the tile size.",
        MB_BUTTON_OK, MB_TYPE_INFO);
}

// Several statements here mirror rules kept elsewhere and have to change with them: the three map
// modes are the values 0 to 2 of uvttMapMode, and the point lights that start disabled for baked
// lighting are decided in proposeUvttSettings. The adjoining literals form one string, so the
// blank lines come only from the \n\n at their ends.
void showUvttImportTips() {
    Main::instance().tool().messageBox(
        "Universal VTT Import Tips",
        "Map layer modes:\n"
        "- Tile layer converts the embedded map image using Tile size, Match, and Pad\n"
        "- Image layer imports the embedded map as one image layer\n"
        "- Do not import keeps only the selected geometry and lights\n\n"
        "The Start layer is used for the map. Occluders and lights use following layers.\n\n"
        "Line-of-sight walls and Object occluders become occluder objects.\n\n"
        "Doors and windows become typed portal objects. Merge consecutive joins compatible portal segments that "
        "share an endpoint.\n\n"
        "Blocking applies to the imported occluders and portals: Light creates light occluders, Particles adds "
        "particle collision blocking, and Movement assigns the reserved pathfinding cost of 255.\n\n"
        "For particles, select the imported Occluders layer as the particle effect collision object layer.\n\n"
        "Point lights are disabled by default when the UVTT source reports baked lighting. Ambient lighting is "
        "imported when provided.\n\n"
        "UVTT does not contain particle effects, so only its point lights can be imported.\n\n"
        "Empty or one-point geometry paths cannot form an occluder or portal and are skipped.",
        MB_BUTTON_OK, MB_TYPE_INFO);
}
