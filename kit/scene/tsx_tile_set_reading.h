#pragma once
// The state of one tile set while it is read from a `tileset` element or a TSX document.
#include "scene/tmx_reader.h"

namespace Kestrova {

struct TileSetAnimationPending {
    int localId = 0;
    vector<unsigned> frames;
    vector<int> durations;
};

struct TileSetReading {
    explicit TileSetReading(TMXLoadContext& loadContext) : context(loadContext) {}

    TMXLoadContext& context;
    // Where the tile set's attributes and children are read.
    XML* xml = nullptr;
    // The TSX document opened for a source attribute, 0 when none.
    int externalDocument = 0;
    int firstGid = 0;
    // Index of the created tile set in the scene's table; -1 until created.
    int index = -1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int alphaMod = 255;
    // 0xRRGGBB, -1 for none.
    int colourKey = -1;
    bool external = false;
    eSceneStorageMode externalMode = SSM_MEMORY;
    string name;
    string tileName;
    string sourceReference;
    string externalArchive;
    string externalDirectory;
    string externalName;
    vector<TileSetAnimationPending> pendingAnimations;
};

// A `tile` met before any image makes the tile set a collection; false fails the tile set.
bool createCollectionTileSet(TileSetReading& reading);
// The children of one `tile` (cursor on it): its animation and its collection image. The
// tile set's index, or -1 to fail the tile set.
int readTMXTileChildren(TileSetReading& reading, int id);

}  // namespace Kestrova
