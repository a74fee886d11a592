# What `cmake --install` puts into a prefix for the games built on the kit: both libraries,
# the public headers and the SDL3 headers they include, a CMake package and a pkg-config file.
# SDL3, SDL3_image and SDL3_mixer are static libraries built for the kit, so they are
# installed with it, with their own CMake packages, for games that link the static kit.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KESTROVA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kestrova)

install(TARGETS Kestrova kestrova_static kestrova_deps EXPORT KestrovaTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/kit/include/Kestrova DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT KestrovaTargets NAMESPACE Kestrova:: DESTINATION ${KESTROVA_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KestrovaConfig.cmake.in
    ${PROJECT_BINARY_DIR}/KestrovaConfig.cmake INSTALL_DESTINATION ${KESTROVA_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KestrovaConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KestrovaConfig.cmake ${PROJECT_BINARY_DIR}/KestrovaConfigVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/SystemLibraries.cmake DESTINATION ${KESTROVA_CMAKE_DIR})

# The pkg-config file finds its prefix from where it lies, so the prefix can move.
file(RELATIVE_PATH KESTROVA_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/kestrova.pc.in ${PROJECT_BINARY_DIR}/kestrova.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kestrova.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# SDL's packages find their files relative to themselves under lib/cmake/<name>.
get_target_property(sdlIncludeDirs SDL3::Headers INTERFACE_INCLUDE_DIRECTORIES)
foreach(package SDL3 SDL3_image SDL3_mixer)
    foreach(dir ${sdlIncludeDirs})
        if(EXISTS ${dir}/${package})
            install(DIRECTORY ${dir}/${package} DESTINATION include)
        endif()
    endforeach()
    install(DIRECTORY ${${package}_DIR}/ DESTINATION lib/cmake/${package})
endforeach()
install(FILES $<TARGET_FILE:SDL3::SDL3-static> $<TARGET_FILE:SDL3_image::SDL3_image-static>
    $<TARGET_FILE:SDL3_mixer::SDL3_mixer-static> DESTINATION lib)
# The mixer's libvorbisfile, mended in the dependency prefix, goes with it: the mixer's package
# finds it there before the system's.
get_target_property(vorbisfile Vorbis::vorbisfile IMPORTED_LOCATION)
if(vorbisfile MATCHES "\\.a$")
    install(FILES ${vorbisfile} DESTINATION lib)
endif()
