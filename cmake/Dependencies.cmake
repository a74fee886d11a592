# Libraries from Debian's packages, and those the dependency script builds into its prefix.
include(${CMAKE_CURRENT_LIST_DIR}/SystemLibraries.cmake)

# A build folder configured before the dependency prefix changed (new versions, or a mend of
# ours in their sources) would keep linking the old prefix's libraries: forget what it found there.
foreach(package SDL3 SDL3_image SDL3_mixer yyjson)
    if(DEFINED CACHE{${package}_DIR})
        string(FIND "${${package}_DIR}" "${CMAKE_PREFIX_PATH}/" at)
        if(NOT at EQUAL 0)
            unset(${package}_DIR CACHE)
        endif()
    endif()
endforeach()

find_package(SDL3 3.2 REQUIRED CONFIG COMPONENTS SDL3-static)
find_package(SDL3_image REQUIRED CONFIG)
find_package(SDL3_mixer REQUIRED CONFIG)
find_package(yyjson CONFIG QUIET)

add_library(kestrova_deps INTERFACE)
set_target_properties(kestrova_deps PROPERTIES EXPORT_NAME KitDependencies)
target_link_libraries(kestrova_deps INTERFACE
    SDL3_image::SDL3_image-static SDL3_mixer::SDL3_mixer-static
    PkgConfig::FFMPEG PkgConfig::TINYXML2 PkgConfig::XXHASH PkgConfig::LIBDEFLATE PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads)
