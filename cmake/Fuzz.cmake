# libFuzzer targets: tests/fuzz/<name>_fuzz.cpp each defines LLVMFuzzerTestOneInput.
# The kit itself carries the coverage counters, or the fuzzer would not see its branches.
target_compile_options(kestrova_objects PRIVATE -fsanitize=fuzzer-no-link)
if(TARGET kestrova_editor_static)
    target_compile_options(kestrova_editor_static PRIVATE -fsanitize=fuzzer-no-link)
endif()
file(GLOB KESTROVA_FUZZ_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(file ${KESTROVA_FUZZ_FILES})
    get_filename_component(name ${file} NAME_WE)
    add_executable(${name} ${file})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE kestrova_static)
    # Targets of the editor's parsers are named after it.
    if(name MATCHES "^editor_" AND TARGET kestrova_editor_static)
        target_link_libraries(${name} PRIVATE kestrova_editor_static)
    endif()
endforeach()
