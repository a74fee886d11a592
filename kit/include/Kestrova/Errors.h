#pragma once
// The result codes most of the kit's calls share. A call that returns an int answers 0 (or an
// id, a count, an index) on success and a negative code on failure; where a call has codes of
// its own, its header lists them. A code tells where a call stopped, so one number may carry
// a few related meanings: the call's own comment says which one applies.
namespace Kestrova {

enum eErrorCode : int {
    EC_OK = 0,
    // An argument out of range or of the wrong kind, or a name the naming rules refuse
    // (empty, longer than 63 characters, a reserved prefix, a character not allowed).
    EC_BAD_ARGUMENT = -511,
    // A second bad argument; for a made-up name, no room left for its suffix and number.
    EC_BAD_ARGUMENT_2 = -510,
    // A third bad argument; for a made-up name, no valid candidate.
    EC_BAD_ARGUMENT_3 = -509,
    // No object with that id (or name) in the manager asked, or no document to work on.
    EC_UNKNOWN_ID = -1791,
    // What an id names is not open: from a load, save or remove by archive id, no archive of
    // that id is open; from a drawing call, no screen of that id; from ImageMgr::child or
    // duplicate and other managers' setName, no object of that id.
    EC_NOT_OPEN = -1782,
    // A child whose root object is no longer open.
    EC_ROOT_GONE = -1790,
    // The object's state refuses the request: the name is used by another object, the object
    // is not initialised, not shown, has no image, is shared or is the one that must stay.
    EC_REFUSED = -2047,
    // A second and a third reason of the same call to fail, each named where the call is
    // declared: the manager could not register the new object, a window could not be made
    // or resized, an image has no pixels, a sheet cannot be laid out.
    EC_REFUSED_2 = -2046,
    EC_REFUSED_3 = -2045,
    // A screen's renderer of the driver asked for could not be made.
    EC_NO_RENDERER = -2300,
    EC_OUT_OF_MEMORY = -1535,
    // A stored record of a version the kit does not read.
    EC_BAD_VERSION = -2288,
    // No data, too little data to hold a version, or no open file to read; for an XML document,
    // text that is not well-formed (the log names the line and the reason).
    EC_NO_DATA = -1279,
    // Fewer bytes than the record needs.
    EC_SHORT_DATA = -1278,
    // A file could not be opened.
    EC_FILE_OPEN = -767,
    // Every made-up name of the pattern is taken.
    EC_NAMES_EXHAUSTED = -2519,
    // The manager has handed out all of its 16,777,216 ids.
    EC_IDS_EXHAUSTED = -2520,
    // The image belongs to another object, so it cannot be taken.
    EC_IMAGE_OWNED = -2813,
    // Sounds cannot load before ConfigMgr::audioInit has opened the mixer.
    EC_AUDIO_NOT_READY = -2016,
    // An empty path; from ImageMgr::loadFromBuffer, a name the naming rules refuse.
    EC_EMPTY_PATH = -502,
    // A name the naming rules refuse (ImageMgr::create, loadFromFile); from
    // ImageMgr::loadFromBuffer, null data or a size below 1.
    EC_BAD_NAME = -492,
    // A text alignment outside WTA_LEFT..WTA_RIGHT (the network calls' NR_BAD_ARGUMENT has
    // the same number).
    EC_BAD_ALIGNMENT = -512,
    // Fewer bytes written than the file needs; the file is left as it was.
    EC_SHORT_WRITE = -1024,
    // ArchiveMgr::setName always: an archive's name is its path.
    EC_NAME_IS_PATH = -2204,
    // ParticleMgr: a call that would close emitters while the manager's update walks them.
    EC_IN_UPDATE = -2048,

    // Codes of drawing, met through every resource's render.
    // The drawing target is a screen that is not shown, or no image has that id.
    EC_TARGET_NOT_SHOWN = -1772,
    // The drawing target is an image without pixels.
    EC_TARGET_NO_PIXELS = -1771,
    // The renderer could not make the texture (SDL_GetError() says why).
    EC_NO_TEXTURE = -2018,
    // The renderer could not draw the texture (SDL_GetError() says why).
    EC_DRAW_FAILED = -2032,

    // Codes of images and pictures.
    // An image of that name is open (ImageMgr::create, duplicate, remove; a cursor's, font's
    // or tile set's assignImage of a copy, which is named after the resource), or the image
    // has no pixels (Image::render, ImageMgr::duplicate), or shares them (ImageMgr::setName).
    EC_IMAGE_IN_USE = -2038,
    // Another open image has the name asked for (ImageMgr::setName). A sprite meets it in
    // assignImage, with or without take, when an open image has the sprite's name: the sheet
    // is named after the sprite before the owner's prefix "#S_" goes in front, so an image
    // named like the sprite (the one given, for a copy) refuses it. A cursor, font or tile set
    // meets it in assignImage with take, when an image other than the one given has its name
    // (a copy refused so answers EC_IMAGE_IN_USE). From Image::setColorKey and applyFilter:
    // the image shares its pixels (a child, or for setColorKey a parent with children).
    EC_IMAGE_NAME_IN_USE = -2028,
    // A system cursor has no picture of its own to take or save (Cursor::assignImage, save).
    EC_SYSTEM_CURSOR = -2039,
    // ImageMgr::create: a version other than 10.
    EC_IMAGE_VERSION = -2144,
    // ImageMgr::loadFromFile: the picture file cannot be opened for reading.
    EC_PICTURE_FILE_OPEN = -1270,
    // ImageMgr::loadFromFile: the file is not in a picture format the kit reads.
    EC_PICTURE_FORMAT_FILE = -2294,
    // ImageMgr::loadFromBuffer: the bytes are not in a picture format the kit reads.
    EC_PICTURE_FORMAT_BUFFER = -2284,
    // ImageMgr::loadFromBuffer: SDL could not make a stream over the bytes.
    EC_NO_MEMORY_STREAM = -1526,
    // A sprite without a sheet, so it has no animations to show (Widget::setBackgroundSprite).
    EC_NO_SHEET = -1789,
    // Video::decodeFrameAt: no picture at that time.
    EC_NO_PICTURE = -1277,
    // Video::decodeFrameAt: the surface for the picture could not be made.
    EC_NO_SURFACE = -2044,

    // Codes of scenes, particles and physics.
    // SceneMgr layers: a tile layer's cells cannot be had (more than 2147483647 cells, or out
    // of memory; the log says which layer).
    EC_LAYER_CELLS = -1534,
    // SceneMgr layers: an object layer (-1533) or an image layer (-1532) cannot be allocated.
    EC_OBJECT_LAYER_MEMORY = -1533,
    EC_IMAGE_LAYER_MEMORY = -1532,
    // ParticleEmitter::save: the ten names an effect's companion may take are all used.
    EC_COMPANION_NAMES_TAKEN = -2554,
    // Scene::save and trySave into an archive: the save would write over a tile set or picture
    // the map was read with from there, and another map stored there that needs it would no
    // longer load with the new one.
    EC_STORED_MAP_WOULD_BREAK = -2557,
    // Scene::save and trySave into an archive: the trial a save makes first could not be made,
    // as no scratch archive could be made beside the archive (a full disk, a folder that cannot
    // be written); nothing was written, and trySave's reason says why.
    EC_SAVE_NOT_TRIED = -2553,
    // Physics: the collision sets' or a set's colliders' ids are exhausted.
    EC_PHYSICS_IDS_EXHAUSTED = -2559,
    // Physics: a collision set has no slot left for another collider.
    EC_COLLIDER_SLOTS_EXHAUSTED = -2558,

    // Codes of archives, met through every load from an archive as well.
    // No active block of that name and type: the name is wrong (EditorZov stores a level
    // under its file name, "level.tmx"), or the block was deleted.
    EC_BLOCK_NOT_FOUND = -1756,
    // An active block of that name and type exists already.
    EC_BLOCK_EXISTS = -2011,
    // A change asked of an archive opened read-only, or an archive to open for writing on a
    // read-only file system or without permission to write it.
    EC_READ_ONLY = -2072,
    // Another writer, in this program or another, holds the archive open for writing.
    EC_ARCHIVE_HELD = -2005,
    // The file is not a KDC archive, or too short to be one.
    EC_NOT_KDC = -1247,
    // The archive's index does not match its header's checksum, or holds an entry that cannot
    // be (outside the file, an impossible state or size): the archive is damaged. An index that
    // a writer in another process changed while it was read is read again first, so a reader
    // beside a writer does not meet this code from that alone.
    EC_INDEX_INCONSISTENT = -1238,
    // The key does not open the encrypted archive: its encrypted index, or an encrypted block
    // whose stored bytes are whole, does not decrypt under it.
    EC_WRONG_KEY = -2777,
    // From ArchiveMgr::load and defrag: the archive is encrypted (its index or a block) and no
    // key was given, or the key's length is not 1 to 32 bytes, or it is not the key of the same
    // archive already open. From other archive calls, a request the archive cannot take as it
    // stands (the call's comment says which).
    EC_KEY_NEEDED = -477,
    // Stored data does not match its checksum, or does not inflate.
    EC_CHECKSUM = -1242,

    // A Tiled map the scene manager refuses: something in it cannot be read (a strict load
    // refuses the whole level). SceneMgr::getLoadError says what.
    EC_MAP_REFUSED = -1274,
    // A sound the decoder could not load, or one past the decoding limits; the log says why.
    EC_SOUND_UNDECODABLE = -1259,
    // A picture recognised but not decoded (ImageMgr::loadFromFile, loadFromBuffer): damaged,
    // or past 32,768 pixels a side or 1 GiB of pixels; the log and SDL_GetError() say why.
    // From GUIMgr::load, a stored panel whose child count its block cannot hold.
    EC_NOT_DECODED = -1260,

    // Codes of the GUI's stored records and objects (GUIMgr::load and create, Panel).
    // A stored panel or widget record too short to hold its version (an audio track or video
    // record: its tag is not its kind's).
    EC_RECORD_TOO_SHORT = -1263,
    // A stored panel or widget record shorter than its header.
    EC_RECORD_HEADER_SHORT = -1262,
    // A stored panel whose child count is negative, or a widget block not named
    // "Panel/Widget".
    EC_RECORD_BAD_COUNT = -1261,
    // GUIMgr::create: a kind that is none of KIND_PANEL, KIND_CONSOLE, KIND_DEBUGWINDOW.
    EC_UNKNOWN_KIND = -504,
    // A name that clashes within a panel: a panel name leaving no room for its widgets' names
    // (GUIMgr::setName), a widget name already used in its panel (Panel::setWidgetName).
    EC_NAME_CLASH = -508,
    // GUIMgr::create: a panel (-2302) or debug window (-2298) record version other than 10; a
    // console's is EC_NO_RENDERER's number, -2300.
    EC_PANEL_VERSION = -2302,
    EC_DEBUG_WINDOW_VERSION = -2298,
};

}  // namespace Kestrova
