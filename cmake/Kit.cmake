# One set of kit sources builds the shared library and the static kit the editor links.
file(GLOB_RECURSE KESTROVA_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/kit/*.cpp ${PROJECT_SOURCE_DIR}/kit/*.c)

add_library(kestrova_objects OBJECT ${KESTROVA_SOURCES})
target_include_directories(kestrova_objects
    PUBLIC ${PROJECT_SOURCE_DIR}/kit/include
    PRIVATE ${PROJECT_SOURCE_DIR}/kit)
target_link_libraries(kestrova_objects PUBLIC SDL3::Headers kestrova_deps)

add_library(Kestrova SHARED $<TARGET_OBJECTS:kestrova_objects>)
target_include_directories(Kestrova PUBLIC ${PROJECT_SOURCE_DIR}/kit/include)
# SDL3 lives inside the kit, and its interface is exported with the kit's own.
target_link_options(Kestrova PRIVATE
    "LINKER:--whole-archive" $<TARGET_FILE:SDL3::SDL3-static> "LINKER:--no-whole-archive")
target_link_libraries(Kestrova PUBLIC SDL3::Headers PRIVATE kestrova_deps SDL3::SDL3-static)

add_library(kestrova_static STATIC $<TARGET_OBJECTS:kestrova_objects>)
target_include_directories(kestrova_static
    PUBLIC ${PROJECT_SOURCE_DIR}/kit/include ${PROJECT_SOURCE_DIR}/kit)
target_link_libraries(kestrova_static PUBLIC SDL3::SDL3-static kestrova_deps)
