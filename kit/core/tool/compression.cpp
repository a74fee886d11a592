// Inflation of a complete zlib stream into a buffer of known size.
#include <Kestrova/Tool.h>

#include <zlib.h>

namespace Kestrova {

bool Tool::decompressZlib(const void* in, int inLen, void* out, int outLen) {
    if (!in || !out || inLen < 0 || outLen < 0) return false;
    uLongf produced = static_cast<uLongf>(outLen);
    return ::uncompress(static_cast<Bytef*>(out), &produced, static_cast<const Bytef*>(in), static_cast<uLong>(inLen)) == Z_OK;
}

}  // namespace Kestrova
