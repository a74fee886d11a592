#pragma once
// What a tile set's document holds that the kit does not read (the set's class, properties,
// offset, grid, terrains and wang sets; each tile's type, properties, collision shapes and
// probability), carried over when the set is written out again: a game or an editor that
// reads them from the document finds them after every save.
#include <Kestrova/XML.h>

#include "scene/scene_tile_set.h"

#include <functional>

namespace Kestrova {

class TSXKeptParts {
public:
    // Reads the document the set was loaded from: its block in its archive, or its file. A set
    // made in memory, or read from a picture or a map's own `tileset` element, keeps nothing.
    // `writtenFolder`: the folder on disk the new document is written to, against which the
    // "file" properties of a document read from disk are rebased; null when it goes into an
    // archive, where they stay as read.
    TSXKeptParts(const SceneTileSet& set, const string* writtenFolder);
    ~TSXKeptParts();
    TSXKeptParts(const TSXKeptParts&) = delete;
    TSXKeptParts& operator=(const TSXKeptParts&) = delete;

    // The ids of the tiles the document describes, each once, in its order.
    const vector<int>& tileIds() const { return ids; }
    // With the written document's cursor on its `tileset`: the attributes the writer does not
    // write, and the elements before (`leading`) or after the writer's pictures and tiles, in
    // the document's order. False when one could not be copied.
    bool copySetAttributes(XML& tsx);
    bool copySetChildren(XML& tsx, bool leading);
    // With the cursor on the written `tile` of that id: its attributes but the id, and its
    // elements before or after its picture and animation. False when one could not be copied.
    bool copyTileAttributes(XML& tsx, int id);
    bool copyTileChildren(XML& tsx, int id, bool leading);

private:
    // Runs `visit` with the source's cursor on each `tile` of that id (a document the kit wrote
    // earlier may hold two: one with the picture, one with the animation); false when one
    // visit was.
    bool eachTile(int id, const std::function<bool()>& visit);
    // Copies the children of the source's cursor element that the writer does not make
    // (`writtenA`, `writtenB` name those it does), before the first of those or after it.
    bool copyChildren(XML& tsx, bool leading, const char* writtenA, const char* writtenB);

    // Rewrites, in the element under the written document's cursor and all it holds, each
    // "file" property to lead from the written folder where it led from the source's.
    void rebaseFileProperties(XML& tsx);

    int documentId = 0;
    bool rebaseFiles = false;
    string sourceFolder, targetFolder;
    XML* source = nullptr;
    vector<int> ids;
};

}  // namespace Kestrova
