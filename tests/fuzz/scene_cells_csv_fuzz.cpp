// Arbitrary bytes as the text of a tile layer's cells: the first two bytes choose a map of
// 1 to 16 columns and rows, the rest is the text. Filling either fails or writes exactly the
// map, and nothing reads outside the text or writes outside the cells.
// Seeds: tests/data/scene/csv_corpus.
#include "scene/scene_layer_tile_pimpl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int columns = 1 + data[0] % 16, rows = 1 + data[1] % 16;
    const size_t length = size - 2;
    // An exact-size copy, so that the sanitizer sees any read past the text.
    char* text = static_cast<char*>(std::malloc(length ? length : 1));
    if (length) std::memcpy(text, data + 2, length);
    std::vector<uint32_t> block(size_t(columns) * size_t(rows));
    std::vector<uint32_t*> cells;
    for (int r = 0; r < rows; ++r) cells.push_back(block.data() + size_t(r) * size_t(columns));
    Kestrova::fillCellsFromCsv(cells.data(), columns, rows, std::string_view(text, length));
    std::free(text);
    return 0;
}
