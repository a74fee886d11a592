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

# The mixer's libvorbisfile is the one the dependency script builds into its prefix, mended
# (scripts/patches/libvorbis/); a folder that found another one (the system's, or an old
# prefix's) looks again, and the prefix comes first.
if(DEFINED CACHE{Vorbis_vorbisfile_LIBRARY})
    string(FIND "${Vorbis_vorbisfile_LIBRARY}" "${CMAKE_PREFIX_PATH}/" at)
    if(NOT at EQUAL 0)
        foreach(part LIBRARY INCLUDE_PATH COMPILE_OPTIONS LINK_LIBRARIES LINK_OPTIONS LINK_DIRECTORIES)
            unset(Vorbis_vorbisfile_${part} CACHE)
        endforeach()
    endif()
endif()

find_package(SDL3 3.2 REQUIRED CONFIG COMPONENTS SDL3-static)
find_package(SDL3_image REQUIRED CONFIG)
find_package(SDL3_mixer REQUIRED CONFIG)
find_package(yyjson CONFIG QUIET)

add_library(kestrova_deps INTERFACE)
set_target_properties(kestrova_deps PROPERTIES EXPORT_NAME KitDependencies)
target_link_libraries(kestrova_deps INTERFACE
    SDL3_image::SDL3_image-static SDL3_mixer::SDL3_mixer-static
    PkgConfig::FFMPEG PkgConfig::TINYXML2 PkgConfig::XXHASH PkgConfig::LIBDEFLATE PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads)
