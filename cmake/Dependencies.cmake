# Libraries from Debian's packages, and those the dependency script builds into its prefix.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)

find_package(SDL3 3.2 REQUIRED CONFIG COMPONENTS SDL3-static)
find_package(SDL3_image REQUIRED CONFIG)
find_package(SDL3_mixer REQUIRED CONFIG)
find_package(yyjson CONFIG QUIET)

add_library(kestrova_deps INTERFACE)
target_link_libraries(kestrova_deps INTERFACE
    SDL3_image::SDL3_image-static SDL3_mixer::SDL3_mixer-static
    PkgConfig::FFMPEG PkgConfig::TINYXML2 PkgConfig::XXHASH PNG::PNG ZLIB::ZLIB Threads::Threads)
