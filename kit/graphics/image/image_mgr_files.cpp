// Images decoded from files and memory, and the quick file-type tests.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/framework/names.h"
#include "core/log/default_log.h"
#include "graphics/image/image_decode.h"
#include "graphics/image/image_mgr_pimpl.h"

#include <cstring>

namespace Kestrova {
namespace {

constexpr int kErrEmptyPath = -502;
constexpr int kErrBadFileName = -492;
constexpr int kErrFileNotOpened = -1270;
constexpr int kErrFileNotRecognised = -2294;
constexpr int kErrNotDecoded = -1260;
constexpr int kErrBadBufferName = -502;
constexpr int kErrNoData = -492;
constexpr int kErrNoStream = -1526;
constexpr int kErrBufferNotRecognised = -2284;

// What a loader reports when the data is not an image it knows or does not decode; the
// messages take the file's path. The reason (SDL_GetError()) follows on a line of its own.
struct DecodeFailures {
    eLogLevel level;
    const char* notRecognised;
    const char* notDecoded;
    int notRecognisedCode;
};

const DecodeFailures kFileFailures = {LL_WARNING, "\n[ImageMgr] Warning: '%s' image could not be loaded.\n",
                                      "\n[ImageMgr] Warning: '%s' image could not be decoded.\n",
                                      kErrFileNotRecognised};
// Neither text has a place for a path, so the empty one that loadFromBuffer passes does not show
// in the log.
const DecodeFailures kBufferFailures = {LL_ERROR, "\n[ImageMgr] Error: image pBuffer format is not supported.\n",
                                        "\n[ImageMgr] Error: image pBuffer could not be decoded.\n",
                                        kErrBufferNotRecognised};

// Decodes the stream, closing it, into a new image that takes the surface.
int loadDecoded(ImageMgr::PIMPL& p, SDL_IOStream* stream, bool allowTga, const string& name,
                const DecodeFailures& failures, const string& path) {
    SDL_Surface* surface = nullptr;
    const DecodeOutcome outcome = decodeImage(stream, allowTga, surface);
    // Decoding is over whatever the outcome, so closing here covers the success and failure
    // returns alike.
    SDL_CloseIO(stream);
    if (outcome != DecodeOutcome::DECODED) {
        const bool recognised = outcome == DecodeOutcome::NOT_DECODED;
        if (Log* log = defaultLog()) {
            log->msg(failures.level, recognised ? failures.notDecoded : failures.notRecognised, path.c_str());
            log->msg(failures.level, "[ImageMgr] Reason: %s.\n", SDL_GetError());
        }
        return recognised ? kErrNotDecoded : failures.notRecognisedCode;
    }
    const int id = p.createFromSurface(surface, name, true);
    // The image takes the surface only on success; without this a refused name, for example, would
    // leak the decoded pixels.
    if (id < 0) SDL_DestroySurface(surface);
    return id;
}

// Whether the file begins with `magic`.
bool fileStartsWith(const string& path, const char* magic, size_t length) {
    if (path.empty()) return false;
    SDL_IOStream* stream = SDL_IOFromFile(Main::instance().tool().pathNormalize(path).c_str(), "rb");
    if (!stream) return false;
    // Holds the longest magic in use, the four bytes of isPNG; a longer one needs a larger array.
    char head[4] = {};
    // A file shorter than the magic, such as three bytes tested for PNG, counts as no match.
    const bool read = SDL_ReadIO(stream, head, length) == length;
    SDL_CloseIO(stream);
    return read && std::memcmp(head, magic, length) == 0;
}

}  // namespace

int ImageMgr::loadFromFile(const string& path, const string& name) {
    if (path.empty()) return kErrEmptyPath;
    Tool& tool = Main::instance().tool();
    const string file = tool.pathNormalize(path);
    string imageName = name;
    // Without a name the image is called after its file, and that derived name must pass the same
    // check as a given one.
    if (imageName.empty()) tool.fileGetName(file, imageName);
    if (checkNameLimit(imageName, kNameLimit, false) != 0) return kErrBadFileName;
    SDL_IOStream* stream = SDL_IOFromFile(file.c_str(), "rb");
    if (!stream) return kErrFileNotOpened;
    string extension;
    tool.fileGetExtension(file, extension);
    tool.strToLowerCase(extension);
    // TGA data has no signature at its start, so here the extension decides whether it may be
    // tried; lower-casing lets "TGA" count too.
    return loadDecoded(imageMgrPart(*this), stream, extension == "tga", imageName, kFileFailures, file);
}

int ImageMgr::loadFromBuffer(const void* data, int size, const string& name) {
    if (checkNameLimit(name, kNameLimit, true) != 0) return kErrBadBufferName;
    // Testing the sign first matters: a size of -1 cast to size_t below would become an enormous
    // length.
    if (!data || size < 1) return kErrNoData;
    // SDL reads the caller's memory in place, so `data` must stay valid during this call;
    // loadDecoded closes the stream before it returns.
    SDL_IOStream* stream = SDL_IOFromConstMem(data, size_t(size));
    if (!stream) return kErrNoStream;
    // There is no extension to go by, so TGA is always admitted for buffers.
    return loadDecoded(imageMgrPart(*this), stream, true, name, kBufferFailures, string());
}

bool ImageMgr::isBMP(const string& path) { return fileStartsWith(path, "BM", 2); }

// Compares four of the eight bytes of the PNG signature, so a match is a quick hint and does not
// prove that the file decodes.
bool ImageMgr::isPNG(const string& path) { return fileStartsWith(path, "\x89PNG", 4); }

}  // namespace Kestrova
