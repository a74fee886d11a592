# EditorZov: everything but its entry point goes into a static library, so the editor's tests
# link the same code the program runs. The editor links the static kit.
file(GLOB_RECURSE KESTROVA_EDITOR_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/editor/*.cpp)
list(FILTER KESTROVA_EDITOR_SOURCES EXCLUDE REGEX "/editor/main\\.cpp$")

if(KESTROVA_EDITOR_SOURCES)
    add_library(kestrova_editor_static STATIC ${KESTROVA_EDITOR_SOURCES})
    target_include_directories(kestrova_editor_static PUBLIC ${PROJECT_SOURCE_DIR}/editor)
    # The Universal VTT reader parses its JSON with yyjson.
    target_link_libraries(kestrova_editor_static PUBLIC kestrova_static yyjson::yyjson)
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/editor/main.cpp)
    add_executable(EditorZov ${PROJECT_SOURCE_DIR}/editor/main.cpp)
    target_link_libraries(EditorZov PRIVATE kestrova_editor_static)
    # The About box's ChangeLog button opens the change log that lies beside the program.
    add_custom_command(TARGET EditorZov POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                $<TARGET_FILE_DIR:EditorZov>/CHANGELOG.md)
endif()
