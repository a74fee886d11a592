#pragma once
// What the description of a Tiled map's left-out parts shares between its steps: the words that
// name elements, the documents it opens and the lines it gathers. Every step moves the cursor of
// one XML document and returns with it on the element it was given.
#include <Kestrova/Base.h>

namespace Kestrova {
class Scene;
class XML;
}  // namespace Kestrova

namespace TmxLeftOut {

using Kestrova::string;
using Kestrova::vector;

string elementName(Kestrova::XML& reader);
string decimal(int value);
string quoted(const string& text);
string capitalized(string text);
// "forest" for "art/forest.tsx": the file name up to its first dot, as the reader matches a
// template's tile set to the map's.
string fileStemOf(const string& path);
// "Tile layer 'ground'", "Object 7" when the element has no name, or "Tile layer without a
// name or an id".
string called(Kestrova::XML& reader, const string& kind);
// How an element is listed among others: its quoted name, or "id 7".
string listed(Kestrova::XML& reader);
// Adds an item to a list joined by ", ".
void append(string& list, const string& item);

// An open XML file of its own, closed when it goes.
class OpenDocument {
public:
    OpenDocument(const string& path, const char* name);
    ~OpenDocument();
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    // The document with its cursor on the root element named `root`, or null.
    Kestrova::XML* rootNamed(const char* root);

private:
    int id;
};

// The description being made of one map.
struct LeftOutReading {
    // The map's folder, against which its references resolve.
    string directory;
    // The scene the kit made of the map, or null when it refused it.
    Kestrova::Scene* loaded;
    string text;
    // The file stems of the tile sets the map names by source: those a template may use.
    vector<string> tileSetStems;
    // The image layers whose pictures the import placed at their offsets.
    vector<int> heldImageOffsets;

    // Whether parts of what the reader keeps are named: only for a map it made, since a map it
    // refused is stored with nothing, and its box says why it was refused.
    bool namesParts() const { return loaded != nullptr; }
    // "<what> was left out: <why>." on a line of its own; "were" for `many`.
    void add(const string& what, const string& why, bool many = false);
    // "Properties 'a', 'b' of <owner> were left out: ..." for the properties of the element
    // under the cursor that are not the kit's own (those named "zovscn_...").
    void addForeignProperties(Kestrova::XML& owner, const string& ownerName, const string& why);
    // The file a reference names, resolved against `base`; empty for a reference into an
    // archive.
    string pathOf(const string& reference, const string& base) const;
    bool missingFile(const string& reference, const string& base) const;
};

// The steps, each for the element under the cursor: a layer element of the map other than a
// group, with its objects; a group; a `tileset` element; the objects of an object layer the
// reader keeps; the names of the objects of an object layer, listed, and how many there are.
void describeLayer(LeftOutReading& reading, Kestrova::XML& layer, const string& element);
void describeGroup(LeftOutReading& reading, Kestrova::XML& group);
void describeTileSet(LeftOutReading& reading, Kestrova::XML& element);
void describeObjects(LeftOutReading& reading, Kestrova::XML& layer, const string& layerName);
int objectList(Kestrova::XML& layer, string& list);

}  // namespace TmxLeftOut
