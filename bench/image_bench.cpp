// Costs of the image paths against the libraries underneath them: loading a PNG file
// through the image manager against SDL3_image alone, loading an image from its archive
// block against decoding it from PNG, and saving a PNG with the kit's writer against
// libpng alone at the same settings.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "core/tool/png_writer.h"

#include <SDL3_image/SDL_image.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

constexpr int kSide = 512;

// A picture with smooth areas, edges and varied alpha, so that compression has real work.
SDL_Surface* benchPicture() {
    SDL_Surface* s = SDL_CreateSurface(kSide, kSide, SDL_PIXELFORMAT_ABGR8888);
    uint32_t noise = 12345;
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<uint8_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            row[4 * x + 0] = uint8_t(x / 2);
            row[4 * x + 1] = uint8_t(y / 2);
            row[4 * x + 2] = uint8_t(((x / 32 + y / 32) & 1) ? 200 : (noise >> 24) & 0x3F);
            row[4 * x + 3] = uint8_t(255 - (x + y) / 4);
        }
    }
    return s;
}

// The bench picture as a PNG file, written once.
const std::string& benchPngPath() {
    static const std::string path = [] {
        std::string file = (std::filesystem::temp_directory_path() / "kestrova_image_bench.png").string();
        SDL_Surface* picture = benchPicture();
        Kestrova::writePNG(picture, SDL_IOFromFile(file.c_str(), "wb"));
        SDL_DestroySurface(picture);
        return file;
    }();
    return path;
}

void BM_LoadPng_ImageMgr(benchmark::State& state) {
    Kestrova::ImageMgr& images = Kestrova::Main::instance().imageMgr();
    const Kestrova::string path = benchPngPath().c_str();
    for (auto _ : state) {
        const int id = images.loadFromFile(path, "bench");
        if (id < 0) state.SkipWithError("not loaded");
        images.close(id);
    }
}

void BM_LoadPng_IMGLoad(benchmark::State& state) {
    const std::string& path = benchPngPath();
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        benchmark::DoNotOptimize(surface);
        SDL_DestroySurface(surface);
    }
}

// The bench picture stored as an image block of a fresh archive, which stays open.
int benchArchive() {
    static const int archiveId = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "kestrova_image_bench.kdc").string();
        std::filesystem::remove(file);
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().create(file.c_str(), 0);
        SDL_Surface* picture = benchPicture();
        const int image = kit.imageMgr().loadFromSurface(picture, "stored");
        SDL_DestroySurface(picture);
        kit.imageMgr().get(image)->save(id, "bench");
        kit.imageMgr().close(image);
        return id;
    }();
    return archiveId;
}

void BM_LoadImage_ArchiveBlock(benchmark::State& state) {
    Kestrova::ImageMgr& images = Kestrova::Main::instance().imageMgr();
    const int archiveId = benchArchive();
    for (auto _ : state) {
        const int id = images.load(archiveId, "bench");
        if (id < 0) state.SkipWithError("not loaded");
        images.close(id);
    }
}

void BM_LoadImage_PngBuffer(benchmark::State& state) {
    Kestrova::ImageMgr& images = Kestrova::Main::instance().imageMgr();
    size_t size = 0;
    void* png = SDL_LoadFile(benchPngPath().c_str(), &size);
    for (auto _ : state) {
        const int id = images.loadFromBuffer(png, int(size), "bench");
        if (id < 0) state.SkipWithError("not loaded");
        images.close(id);
    }
    SDL_free(png);
}

void BM_SavePng_Kit(benchmark::State& state) {
    SDL_Surface* picture = benchPicture();
    for (auto _ : state) {
        SDL_IOStream* sink = SDL_IOFromDynamicMem();
        benchmark::DoNotOptimize(Kestrova::writePNG(picture, sink));
    }
    SDL_DestroySurface(picture);
}

void sinkWrite(png_structp png, png_bytep data, size_t size) {
    SDL_WriteIO(static_cast<SDL_IOStream*>(png_get_io_ptr(png)), data, size);
}
void sinkFlush(png_structp) {}

// libpng on its own: RGBA, 8 bits, no interlacing, default compression and filters.
bool libpngWrite(SDL_Surface* picture, png_bytep* rows, SDL_IOStream* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, sinkWrite, sinkFlush);
    png_set_IHDR(png, info, png_uint_32(picture->w), png_uint_32(picture->h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_SavePng_Libpng(benchmark::State& state) {
    SDL_Surface* picture = benchPicture();
    png_bytep rows[kSide];
    for (int y = 0; y < kSide; ++y) rows[y] = static_cast<png_bytep>(picture->pixels) + y * picture->pitch;
    for (auto _ : state) {
        SDL_IOStream* sink = SDL_IOFromDynamicMem();
        benchmark::DoNotOptimize(libpngWrite(picture, rows, sink));
        SDL_CloseIO(sink);
    }
    SDL_DestroySurface(picture);
}

BENCHMARK(BM_LoadPng_ImageMgr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPng_IMGLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImage_ArchiveBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadImage_PngBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng_Libpng)->Unit(benchmark::kMillisecond);

}  // namespace

// The kit closes its archives at the end, so that no writer lock outlives the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Kestrova::Main::terminate();
    return 0;
}
