#pragma once
// The resources a GUI panel's skins and tooltips may name: the kit's eight built-in fonts and
// the fonts, images and sprites stored in the open archive.
#include <Kestrova/Base.h>

// "@zov/font/Arial8Black" ... "@zov/font/CourierNew10White", in the order the editor lists them.
const Kestrova::vector<Kestrova::string>& builtinFontNames();
// A built-in font's name without "@zov/font/"; any other name as it is.
Kestrova::string fontDisplayName(const Kestrova::string& name);
// The names of the archive's blocks of type `blockType` ("ZOV_FONT", ...) that are not marked
// deleted, do not begin with '#' and are not the image or sprite of a stored particle effect, in
// index order; empty for an archive that is not open.
Kestrova::vector<Kestrova::string> archiveBlockNames(int archiveId, const char* blockType);
// A font id for a name the lists above gave: a built-in font, or the archive's font block
// (shared with whoever loaded it already, else loaded). -1 for an empty name, or for an archive
// font without an open archive; the kit's code when it cannot be loaded.
int fontIdByName(const Kestrova::string& name, int archiveId);
