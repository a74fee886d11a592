# One set of kit sources builds the shared library and the static kit the editor links.
file(GLOB_RECURSE KESTROVA_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/kit/*.cpp ${PROJECT_SOURCE_DIR}/kit/*.c)

add_library(kestrova_objects OBJECT ${KESTROVA_SOURCES})
# Only what carries KESTROVA_API leaves the shared library.
set_target_properties(kestrova_objects PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(kestrova_objects
    PUBLIC ${PROJECT_SOURCE_DIR}/kit/include
    PRIVATE ${PROJECT_SOURCE_DIR}/kit)
target_link_libraries(kestrova_objects PUBLIC SDL3::Headers kestrova_deps)

add_library(Kestrova SHARED $<TARGET_OBJECTS:kestrova_objects>)
target_include_directories(Kestrova PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/kit/include> $<INSTALL_INTERFACE:include>)
set_target_properties(Kestrova PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/HiddenSymbols.map)
# SDL3 lives inside the kit, and its interface is exported with the kit's own: SDL's objects
# come in whole, marked for export as SDL built them; the linker script then hides by name
# what is neither SDL's interface nor the kit's public classes.
target_link_options(Kestrova PRIVATE
    "LINKER:--whole-archive" $<TARGET_FILE:SDL3::SDL3-static> "LINKER:--no-whole-archive"
    "LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/HiddenSymbols.map")
target_link_libraries(Kestrova PUBLIC SDL3::Headers PRIVATE kestrova_deps SDL3::SDL3-static)

add_library(kestrova_static STATIC $<TARGET_OBJECTS:kestrova_objects>)
set_target_properties(kestrova_static PROPERTIES OUTPUT_NAME KestrovaStatic EXPORT_NAME KestrovaStatic)
target_include_directories(kestrova_static PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/kit/include> $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/kit>
    $<INSTALL_INTERFACE:include>)
target_link_libraries(kestrova_static PUBLIC SDL3::SDL3-static kestrova_deps)
