# Each folder under tests/ that holds test sources becomes one test program.
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(kestrova_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/gui_driver.cpp ${PROJECT_SOURCE_DIR}/tests/support/test_process.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/private_x_server.cpp ${PROJECT_SOURCE_DIR}/tests/support/stored_items.cpp)
target_include_directories(kestrova_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(kestrova_test_support PUBLIC kestrova_static GTest::gtest GTest::gmock)
# Where scripts/deps.sh unpacks Tiled's example maps, for the tests that read them.
execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/deps.sh --print-tiled-examples
    OUTPUT_VARIABLE KESTROVA_TILED_EXAMPLES_DIR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
target_compile_definitions(kestrova_test_support PUBLIC
    KESTROVA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    KESTROVA_TILED_EXAMPLES_DIR="${KESTROVA_TILED_EXAMPLES_DIR}")

file(GLOB_RECURSE KESTROVA_TEST_FILES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/kit/*_test.cpp ${PROJECT_SOURCE_DIR}/tests/editor/*_test.cpp)
set(KESTROVA_TEST_DIRS "")
foreach(file ${KESTROVA_TEST_FILES})
    get_filename_component(dir ${file} DIRECTORY)
    list(APPEND KESTROVA_TEST_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES KESTROVA_TEST_DIRS)

foreach(dir ${KESTROVA_TEST_DIRS})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE kestrova_test_support)
    if(TARGET kestrova_editor_static)
        target_link_libraries(${name} PRIVATE kestrova_editor_static)
    endif()
    # Each end-to-end test runs an X server, the real editor and often a real file chooser, and
    # takes screenshots of them: a dozen of those beside the rest of the suite load a small
    # machine past what their generous waits allow, so each counts as four cores.
    set(heavy "")
    if(name STREQUAL "test_editor_e2e")
        set(heavy PROPERTIES PROCESSORS 4)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${heavy})
endforeach()


# The shared library carries the kit's interface and SDL3's beside it.
add_test(NAME kit_exports
    COMMAND ${CMAKE_COMMAND} -DLIB=$<TARGET_FILE:Kestrova> -DMAJOR=${PROJECT_VERSION_MAJOR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckExports.cmake)

# A game built against an installed copy of the kit, with nothing from this build tree. A
# sanitized kit cannot be linked into a game built without the sanitizer, so those builds skip it.
if(NOT KESTROVA_SANITIZE AND NOT KESTROVA_TSAN)
    get_filename_component(KESTROVA_SDL_PREFIX ${SDL3_DIR}/../../.. ABSOLUTE)
    add_test(NAME kit_install
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DDEPS_PREFIX=${KESTROVA_SDL_PREFIX} -DGENERATOR=${CMAKE_GENERATOR}
            -P ${PROJECT_SOURCE_DIR}/tests/install/installed_kit.cmake)
endif()
# The kit's modules meet through narrow doors and its floors only look down; the second run,
# over a small tree that breaks the rules six times (and holds the one allowed upward include),
# shows the check still finds crossings.
add_test(NAME kit_module_boundaries
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/layout/module_boundaries.sh ${PROJECT_SOURCE_DIR})
add_test(NAME kit_module_boundaries_finds_crossings
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/layout/module_boundaries.sh ${PROJECT_SOURCE_DIR}/tests/data/module_layout)
set_tests_properties(kit_module_boundaries_finds_crossings PROPERTIES
    PASS_REGULAR_EXPRESSION "(^|\n)6 includes cross module boundaries\n")
add_test(NAME readme_quotes_example
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -P ${PROJECT_SOURCE_DIR}/tests/install/readme_quotes_example.cmake)

# The editor's end-to-end test starts the built program on an X server of its own.
if(TARGET test_editor_e2e AND TARGET EditorZov)
    target_compile_definitions(test_editor_e2e PRIVATE KESTROVA_EDITORZOV="$<TARGET_FILE:EditorZov>")
    add_dependencies(test_editor_e2e EditorZov)
endif()
