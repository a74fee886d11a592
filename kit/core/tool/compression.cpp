// Inflation of a complete zlib stream into a buffer of known size.
#include <Kestrova/Tool.h>

#include <zlib.h>

namespace Kestrova {

bool Tool::decompressZlib(const void* in, int inLen, void* out, int outLen) {
    int produced = 0;
    return decompressZlib(in, inLen, out, outLen, produced);
}

bool Tool::decompressZlib(const void* in, int inLen, void* out, int outLen, int& produced) {
    produced = 0;
    if (!in || !out || inLen < 0 || outLen < 0) return false;
    uLongf length = static_cast<uLongf>(outLen);
    if (::uncompress(static_cast<Bytef*>(out), &length, static_cast<const Bytef*>(in), static_cast<uLong>(inLen)) != Z_OK)
        return false;
    produced = static_cast<int>(length);
    return true;
}

}  // namespace Kestrova
