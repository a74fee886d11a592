# Libraries from Debian's packages, and those the dependency script builds into its prefix.
include(${CMAKE_CURRENT_LIST_DIR}/SystemLibraries.cmake)

find_package(SDL3 3.2 REQUIRED CONFIG COMPONENTS SDL3-static)
find_package(SDL3_image REQUIRED CONFIG)
find_package(SDL3_mixer REQUIRED CONFIG)
find_package(yyjson CONFIG QUIET)

add_library(kestrova_deps INTERFACE)
set_target_properties(kestrova_deps PROPERTIES EXPORT_NAME KitDependencies)
target_link_libraries(kestrova_deps INTERFACE
    SDL3_image::SDL3_image-static SDL3_mixer::SDL3_mixer-static
    PkgConfig::FFMPEG PkgConfig::TINYXML2 PkgConfig::XXHASH PkgConfig::LIBDEFLATE PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads)
