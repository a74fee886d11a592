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
    // The key does not open the encrypted archive.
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
