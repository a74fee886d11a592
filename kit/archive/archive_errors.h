#pragma once
// Result codes of the archive module. Callers and stored logs see the numbers, so they never change;
// those a game meets most are named publicly in Errors.h.
#include <Kestrova/Errors.h>

namespace Kestrova {

enum ArchiveError : int {
    // Arguments, keys and modes
    AE_INVALID = EC_KEY_NEEDED,    // bad argument or descriptor, key required or not matching, unknown mode
    AE_BEYOND_FORMAT = -2264,      // flags or sizes beyond the format; "://" paths; cipher failure
    AE_READ_ONLY = EC_READ_ONLY,   // a change asked of a read-only archive; a file to write on a
                                   // read-only file system or without permission to write

    // File layer
    AE_FILE_OPEN = -767,           // file cannot be opened; negative seek; no open stream
    AE_FILE_SEEK = -766,
    AE_SHORT_READ = -1278,
    AE_READ_NO_FILE = -1279,
    AE_SHORT_WRITE = -1021,
    AE_WRITE_NO_FILE = -1023,
    AE_FLUSH = -1019,
    AE_FLUSH_NO_FILE = -1020,

    // Writer lock
    AE_LOCK_HELD = EC_ARCHIVE_HELD,        // the lock file exists: another writer holds the archive
    AE_LOCK_CREATE = -566,
    AE_CURRENT_DIR = -567,

    // Container
    AE_NOT_KDC = EC_NOT_KDC,        // not a KDC v2 header, or the file is too small
    AE_VERSION = -2270,
    AE_INDEX_INCONSISTENT = EC_INDEX_INCONSISTENT,
    AE_WRONG_KEY = EC_WRONG_KEY,        // an encrypted index did not decrypt to its checksum
    AE_DUPLICATE_ENTRY = EC_BLOCK_EXISTS,
    AE_HEADER_SEEK = -757,
    AE_NO_MEMORY_INDEX_COPY = -1534,
    AE_NO_MEMORY_INDEX = -1535,
    AE_INDEX_FULL = -2519,         // capacity of 2^32 entries or more; target full

    // Growth and defragmentation
    AE_GROW_REPLACE = -557,        // the grown file could not take the archive's name
    AE_DEFRAG_REPLACE = -724,      // the packed file could not take the archive's name
    AE_DEFRAG_OPEN = -1948,        // the archive to defragment is open in this process

    // Blocks
    AE_BLOCK_NOT_FOUND = EC_BLOCK_NOT_FOUND,    // no active entry of that name and type; the entry is not deleted
    AE_DATA_NOT_FREED = -412,
    AE_CHECKSUM = EC_CHECKSUM,        // a checksum does not match, or inflating failed
    AE_COMPRESS = -246,
    AE_NO_MEMORY_COMPRESS = -1525,
    AE_NO_MEMORY_STORED_COPY = -1526,
    AE_NO_MEMORY_INFLATE = -1515,
    AE_NO_MEMORY_STORED_READ = -1516,
    AE_NO_MEMORY_FILE_READ = -1436,
    AE_NO_MEMORY_STREAM_BUFFER = -1512,
    AE_NO_MEMORY_STREAM_HASH = -1513,
    AE_NO_MEMORY_VERIFY_HASH = -1514,
    AE_STREAM_HASH_UPDATE = -231,
    AE_STREAM_HASH_RESET = -232,
    AE_VERIFY_HASH_UPDATE = -233,
    AE_VERIFY_HASH_RESET = -234,
    AE_CALLBACK_FAILED = -1079,
    AE_CALLBACK_COUNT = -1080,
    AE_ADD_FILE_EMPTY = -667,
    AE_ADD_FILE_OPEN = -668,

    // Block streams
    AE_STREAM_NO_ARCHIVE = -1762,
    AE_STREAM_READ_CLOSED = -1761,
    AE_STREAM_SEEK_CLOSED = -1760,
    AE_STREAM_NO_FILE = -1277,
    AE_STREAM_SEEK = -758,
};

}  // namespace Kestrova
