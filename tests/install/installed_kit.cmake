# Installs the kit into a fresh prefix and builds the example game against it, as a game's
# developer would: through the CMake package (shared and static) and through pkg-config.
# Nothing may lead back into the build tree or the dependency cache, and every build runs
# headless for a few frames.
foreach(required BUILD_DIR SOURCE_DIR DEPS_PREFIX GENERATOR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

# SDL3 from the system's own prefix would be no dependency cache to keep away from.
if(DEPS_PREFIX MATCHES "^/usr(/local)?$")
    set(DEPS_PREFIX "")
endif()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE scratch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(prefix ${scratch}/prefix)
set(build ${scratch}/build)
# The game's build sees only the installed prefix.
set(clean_env ${CMAKE_COMMAND} -E env --unset=KESTROVA_DEPS_PREFIX --unset=CMAKE_PREFIX_PATH
    --unset=PKG_CONFIG_PATH --unset=LD_LIBRARY_PATH)
set(headless SDL_VIDEODRIVER=offscreen SDL_AUDIO_DRIVER=dummy SDL_RENDER_DRIVER=software)

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

function(refuse_paths_into_build files)
    foreach(file ${files})
        file(READ ${file} text)
        foreach(forbidden "${BUILD_DIR}" "${DEPS_PREFIX}")
            if(forbidden STREQUAL "")
                continue()
            endif()
            string(FIND "${text}" "${forbidden}" at)
            if(NOT at EQUAL -1)
                message(FATAL_ERROR "${file} refers to ${forbidden}")
            endif()
        endforeach()
    endforeach()
endfunction()

function(expect_frames program)
    run("${program}" ${CMAKE_COMMAND} -E env ${headless} ${program} --frames 5)
    if(NOT output MATCHES "drew 5 frames with sound")
        message(FATAL_ERROR "${program} did not draw its frames:\n${output}")
    endif()
    # The example closes what it made: a newcomer's first run shows no warning of the kit.
    if(output MATCHES "Warning")
        message(FATAL_ERROR "${program} ended with warnings:\n${output}")
    endif()
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE package_files ${prefix}/*.cmake ${prefix}/*.pc)
refuse_paths_into_build("${package_files}")

run("configuring the example" ${clean_env} ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples -B ${build}
    -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${prefix})
run("building the example" ${clean_env} ${CMAKE_COMMAND} --build ${build} -j2)
file(GLOB build_files ${build}/CMakeCache.txt ${build}/*.ninja ${build}/Makefile)
refuse_paths_into_build("${build_files}")
expect_frames(${build}/lantern_garden)
expect_frames(${build}/lantern_garden_static)

# The README's own pkg-config line, with the prefix and the game's source put in: the program
# it builds must start without any library path set.
file(READ ${SOURCE_DIR}/README.md readme)
string(REGEX MATCH "\nc[+][+] -std=c[+][+]20 game[.]cpp [^\n]*" readme_line "${readme}")
if(readme_line STREQUAL "")
    message(FATAL_ERROR "README.md shows no pkg-config line for game.cpp")
endif()
string(STRIP "${readme_line}" readme_line)
string(REPLACE "/opt/kestrova" "${prefix}" readme_line "${readme_line}")
string(REPLACE "game.cpp" "${SOURCE_DIR}/examples/lantern_garden.cpp" readme_line "${readme_line}")
run("building the example with the README's pkg-config line" ${clean_env} sh -c "${readme_line} -o ${build}/lantern_garden_pc")
expect_frames(${build}/lantern_garden_pc)

# A game's own names die at main's closing brace, after the memory shutdown: the game still
# ends cleanly, and what it writes into a pipe carries no terminal colour codes.
file(WRITE ${build}/names_at_exit.cpp [=[
#include <Kestrova/Kestrova.h>
using namespace Kestrova;
int main() {
    Main::instance();
    Kestrova::vector<Kestrova::string> names{"a long enough name to leave the small-string buffer"};
    Main::terminate();
    CMem::destroy();
    return 0;
}
]=])
string(REPLACE "${SOURCE_DIR}/examples/lantern_garden.cpp" "${build}/names_at_exit.cpp" exit_line "${readme_line}")
run("building a game whose names outlive the memory shutdown" ${clean_env} sh -c "${exit_line} -o ${build}/names_at_exit")
run("running a game whose names outlive the memory shutdown" ${CMAKE_COMMAND} -E env ${headless} ${build}/names_at_exit)
string(ASCII 27 escape)
string(FIND "${output}" "${escape}[" colour_code)
if(NOT colour_code EQUAL -1)
    message(FATAL_ERROR "a piped run wrote terminal colour codes:\n${output}")
endif()

# A panel stored centred stands centred on the screen a game attaches it to, whatever its size.
file(WRITE ${build}/centred_panel.cpp [=[
#include <Kestrova/Kestrova.h>
#include <cstdio>
using namespace Kestrova;
int main(int, char** argv) {
    Main& kit = Main::instance();
    GUIMgr& gui = kit.guiMgr();
    const string path = argv[1];
    Panel* made = gui.getPanel(gui.create("Menu", GUIMgr::KIND_PANEL));
    made->baseWidget().setSize(300, 200);
    made->baseWidget().setPosition(Position{0, Position::CENTER}, Position{0, Position::CENTER});
    if (made->save(path) != 0) return 1;
    gui.close(made->getID());
    for (const int width : {640, 1024}) {
        const int screen = kit.configMgr().create(width == 640 ? "small" : "large");
        kit.configMgr().get(screen)->setSize(width, width * 3 / 4);
        Panel* menu = gui.getPanel(gui.load(path, "Menu"));
        if (!menu || menu->attachTo(screen) != 0) return 1;
        std::printf("on %dx%d at %d,%d\n", width, width * 3 / 4, menu->baseWidget().getX(), menu->baseWidget().getY());
        gui.close(menu->getID());
    }
    Main::terminate();
    CMem::destroy();
    return 0;
}
]=])
string(REPLACE "${SOURCE_DIR}/examples/lantern_garden.cpp" "${build}/centred_panel.cpp" panel_line "${readme_line}")
run("building a game that shows a stored centred panel" ${clean_env} sh -c "${panel_line} -o ${build}/centred_panel")
run("running a game that shows a stored centred panel" ${CMAKE_COMMAND} -E env ${headless} ${build}/centred_panel
    ${scratch}/panel.kdc)
if(NOT output MATCHES "on 640x480 at 170,140\non 1024x768 at 362,284\n")
    message(FATAL_ERROR "the stored centred panel is not centred on the screens it was attached to:\n${output}")
endif()

file(REMOVE_RECURSE ${scratch})
