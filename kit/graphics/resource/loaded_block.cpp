/*
 * Pairs loading a block in the constructor with freeing it in the destructor.
 */
#include "graphics/resource/loaded_block.h"

#include "archive/block_name_type.h"

namespace Kestrova {

LoadedBlock::LoadedBlock(Archive& archive, const string& name, const char* type) : archive(archive) {
    setBlockNameType(block, name, type);
    loadResult = archive.blockLoad(block);
    // A positive code counts as success, so the destructor still frees the block.
    if (loadResult > 0) loadResult = 0;
}

LoadedBlock::~LoadedBlock() {
    if (loadResult == 0) archive.blockFree(block);
}

}  // namespace Kestrova
