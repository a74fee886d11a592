#pragma once
// Pictures that several open maps, or several layers and tile sets of one, show: the image
// manager hands out one image per name, and an image a layer or tile owns already cannot be
// taken by another, so each further user gets a copy of its own.
#include <Kestrova/Base.h>

namespace Kestrova {

class Scene;

// ImageMgr's refusal of a name another image has.
inline constexpr int kErrImageNameInUse = -2038;

// The name of a user's own copy of picture `name`: the name, cut to fit, marked with `mark`
// and the scene's id, as the kit marks the tiles it makes for a tile set.
string sharedImageCopyName(const string& name, const string& mark, const Scene& scene);
// The marks of the copies a tile set (by its first global id) and an image layer (by its id)
// make for themselves.
string tileSetImageMark(int firstGid);
string imageLayerImageMark(int layerId);
// `imageId` itself while nobody owns it and it is no child of a picture another holder keeps
// open (an effect's, a widget's); otherwise a copy named `copyName` (with the colour key), the
// reference the load took given back. The id, or a negative code.
int ownSharedImage(int imageId, const string& copyName);
// The image file at `path` under its own name, or, when another image has that name, under a
// copy name marked with `mark`; the id or a negative code.
int loadSharedImageFile(const string& path, const string& mark, const Scene& scene);
// Right after loading the picture at `path` failed with `code`: ": " and why the file was
// refused as a picture (damaged, of a kind the kit does not read), as the image manager logged
// it, or that it does not exist; empty when a file that is there could not be opened.
string pictureRefusal(int code, const string& path);

}  // namespace Kestrova
