#pragma once
// A block of an open archive read for as long as it is needed, and released on every path.
#include <Kestrova/Archive.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova {

class LoadedBlock {
public:
    LoadedBlock(Archive& archive, const string& name, const char* type);
    ~LoadedBlock();
    LoadedBlock(const LoadedBlock&) = delete;
    LoadedBlock& operator=(const LoadedBlock&) = delete;

    // 0, or the archive's code when the block could not be read.
    int result() const { return loadResult; }
    const uint8_t* data() const { return block.data; }
    size_t size() const { return static_cast<size_t>(block.size); }

private:
    Archive& archive;
    Archive::Block block;
    int loadResult;
};

}  // namespace Kestrova
