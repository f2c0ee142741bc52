# Tests: GoogleTest built from Debian's source for every toolchain, one CTest entry
# per test program (or per part of one). Windows programs run under Wine (the toolchain's
# emulator): in the build tree's prefix, created once by a fixture, or, when they show
# windows, in one of QUILLON_DESKTOPS copies of it (below).
#
#   quillon_test(<name> [DESKTOP] SOURCES <files...> [LIBS <targets...>] [ARGS <args...>] [LOCKS <names...>]
#                [PARTS <part>=<gtest filter>...])
#     DESKTOP: the test shows windows (see quillon_wine_test).
#     LOCKS: what else of its prefix the test may not share with a test running beside it
#       there (e.g. reg_exe, a registry key, the clipboard: one per prefix's server, so every
#       test that puts something on it or reads it takes `clipboard`). A file beside the program is shared by every
#       prefix: its tests take a RESOURCE_LOCK of their own.
#     PARTS: the program runs as several CTest entries, <name>_<part> with the filter's cases
#       and <name> with all others, so that its parts run side by side (in other prefixes, so
#       they write nothing beside the program).
#   quillon_wine_test(<test> [DESKTOP] [LOCKS <names...>]): a test (any command) that runs a
#     Windows program. A DESKTOP test gets the next desktop prefix in turn, so the prefix of
#     a test is fixed by the order of the calls: a failure reproduces in the same prefix.
#   quillon_fuzz(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <dirs or files...>]
#                [OPTIONS <libFuzzer flags...>])
#   quillon_sample(<name> SOURCES <files...> [LIBS <targets...>] [LOCKS <names...>])
#     A control family's sample program: shown for screenshots when run bare; its CTest
#     entry runs it with `--bmp <name>.bmp`, so its painting is exercised with the tests, and
#     `<name>_closes` starts it bare and closes its windows one by one: its run must then end.
#
# The `fuzz` preset (clang, QUILLON_FUZZ) builds only the libFuzzer targets and
# runs each for QUILLON_FUZZ_SECONDS as one CTest entry labelled "fuzz": a fixed
# time, not a count of inputs, so that CI's cost does not grow with what an input
# costs. The other presets skip them. One input may take QUILLON_FUZZ_INPUT_SECONDS
# before the run stops on it as a hang (saving it): enough for any stall of a busy
# machine (an input of 10 ms once took over a second under load), so the limit finds
# only hangs; how long a slow input takes is measured by a benchmark (bench/).

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(QUILLON_RUN_TESTS OFF)   # built, never run (32-bit Windows)
else()
  set(QUILLON_RUN_TESTS ON)
endif()

option(QUILLON_BUILD_TESTS "Build the test programs" ON)
option(QUILLON_FUZZ "Build the libFuzzer targets (clang; the fuzz preset builds only them)" OFF)
set(QUILLON_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz target runs as a test")
set(QUILLON_FUZZ_INPUT_SECONDS 30 CACHE STRING "How long one input may take before a fuzz run reports a hang")
if(QUILLON_FUZZ)
  enable_testing()
  add_custom_target(fuzz_targets)
endif()

if(QUILLON_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)  # no test mocks; building it cost every preset 6 s
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  enable_testing()
  # A test program with a main of its own calls test_support::PrepareTestProcess() in it.
  add_library(quillon_test_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(quillon_test_main PUBLIC GTest::gtest)
  target_include_directories(quillon_test_main PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
endif()

set(QUILLON_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# A crashing test program must fail at once: without winedbg disabled, Wine starts
# the debugger on the crash and the test hangs until its time-out.
set(QUILLON_WINE_SETTINGS "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe=d")
set(QUILLON_WINE_ENV "WINEPREFIX=${QUILLON_WINEPREFIX};${QUILLON_WINE_SETTINGS}")
# Shown windows share their prefix's desktop (activation, focus, the cursor), so tests that
# show windows run one at a time in a prefix. They are spread over copies of the build
# tree's prefix instead, each with a server and so a desktop of its own: QUILLON_DESKTOPS of
# them run side by side. A copy costs about 20 MB (its libraries are links to Wine's).
set(QUILLON_DESKTOPS 4 CACHE STRING "How many Wine prefixes the tests that show windows are spread over")
set_property(GLOBAL PROPERTY quillon_desktop_tests 0)

math(EXPR last_desktop "${QUILLON_DESKTOPS} - 1")
set(QUILLON_DESKTOP_PREFIXES "")
foreach(desktop RANGE ${last_desktop})
  list(APPEND QUILLON_DESKTOP_PREFIXES ${QUILLON_WINEPREFIX}-desktop${desktop})
endforeach()

# A copy of the build tree's prefix that tests change for themselves (the screen's resolution),
# made with the desktop prefixes; its tests start its server themselves (cmake/WinePrefix.cmake
# on a ready copy only starts it). A prefix made anew by wineboot cost minutes of a CI run.
set_property(GLOBAL PROPERTY quillon_prefix_copies ${QUILLON_DESKTOP_PREFIXES})
function(quillon_prefix_copy prefix)
  set_property(GLOBAL APPEND PROPERTY quillon_prefix_copies ${prefix})
endfunction()

# The copies are made by the prefix's own setup, before its server starts (a copy of a prefix
# whose server runs may miss registry writes): added once every directory named its own.
function(quillon_prefix_setup_test)
  get_property(copies GLOBAL PROPERTY quillon_prefix_copies)
  string(REPLACE ";" "$<SEMICOLON>" copies "${copies}")
  add_test(NAME wine_prefix_setup
           COMMAND ${CMAKE_COMMAND} -DPREFIX=${QUILLON_WINEPREFIX} "-DCOPIES=${copies}"
                   -P ${PROJECT_SOURCE_DIR}/cmake/WinePrefix.cmake)
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine)
endfunction()

if(QUILLON_BUILD_TESTS AND QUILLON_RUN_TESTS AND WIN32)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quillon_prefix_setup_test)
  # Leaves no server or service processes behind once the tests are done, and waits until
  # the server is gone, so that a run started next does not meet it dying.
  set(stop_server "/usr/lib/wine/wineserver -k; /usr/lib/wine/wineserver -w; true")
  add_test(NAME wine_server_stop COMMAND sh -c "${stop_server}")
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${QUILLON_WINE_ENV}")
  # Each desktop prefix's server, started and stopped like the main one's (on a ready copy
  # the script only starts the server).
  foreach(desktop RANGE ${last_desktop})
    list(GET QUILLON_DESKTOP_PREFIXES ${desktop} prefix)
    add_test(NAME wine_desktop${desktop}_setup
             COMMAND ${CMAKE_COMMAND} -DPREFIX=${prefix} -P ${CMAKE_CURRENT_LIST_DIR}/WinePrefix.cmake)
    add_test(NAME wine_desktop${desktop}_stop COMMAND sh -c "${stop_server}")
    set_tests_properties(wine_desktop${desktop}_setup PROPERTIES
      FIXTURES_SETUP wine_desktop${desktop} FIXTURES_REQUIRED wine)
    set_tests_properties(wine_desktop${desktop}_stop PROPERTIES
      FIXTURES_CLEANUP wine_desktop${desktop} ENVIRONMENT "WINEPREFIX=${prefix};${QUILLON_WINE_SETTINGS}")
  endforeach()
endif()

# Marks a test as one that runs a Windows program: it needs its prefix, and its LOCKS are
# that prefix's (another prefix has its own registry and server).
function(quillon_wine_test test)
  cmake_parse_arguments(W "DESKTOP" "" "LOCKS" ${ARGN})
  if(WIN32)
    set(prefix ${QUILLON_WINEPREFIX})
    set(fixture wine)
    if(W_DESKTOP)
      get_property(shown GLOBAL PROPERTY quillon_desktop_tests)
      math(EXPR desktop "${shown} % ${QUILLON_DESKTOPS}")
      math(EXPR shown "${shown} + 1")
      set_property(GLOBAL PROPERTY quillon_desktop_tests ${shown})
      list(GET QUILLON_DESKTOP_PREFIXES ${desktop} prefix)
      set(fixture wine_desktop${desktop})
      list(APPEND W_LOCKS desktop)
    endif()
    list(TRANSFORM W_LOCKS APPEND "@${fixture}")
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "WINEPREFIX=${prefix};${QUILLON_WINE_SETTINGS}")
  endif()
  if(W_LOCKS)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${W_LOCKS})
  endif()
endfunction()

# The Windows test programs are linked by lld in GNU ld's place (GCC runs the collect2 of
# cmake/mingw-lld first): it links a static test program in a tenth of the time, and the
# links of some 150 of them weighed a quarter of the test build. The programs that ship keep
# the toolchain's own linker.
if(WIN32 AND QUILLON_BUILD_TESTS)
  find_program(QUILLON_LLD ld.lld)
endif()
# lld reserves 1 MB of stack where GNU ld, which links the shipped programs, reserves 2 MB.
set(QUILLON_STACK_RESERVE 2097152)
set(QUILLON_LLD_LINK_OPTIONS -B${PROJECT_SOURCE_DIR}/cmake/mingw-lld/ -Wl,--stack,${QUILLON_STACK_RESERVE})
function(quillon_test_link target)
  if(QUILLON_LLD)
    target_link_options(${target} PRIVATE ${QUILLON_LLD_LINK_OPTIONS})
    set_property(GLOBAL APPEND PROPERTY quillon_lld_programs ${target})
  endif()
endfunction()

# Once every program is known: the test programs (lld) and the shipped ones (GNU ld) reserve
# the same stack, read from their headers; a program linked here through lld with `plugin`
# set in the environment shows the link depends on nothing of it.
function(quillon_program_stacks_test)
  get_property(tested GLOBAL PROPERTY quillon_lld_programs)
  get_target_property(shipped programs MANUALLY_ADDED_DEPENDENCIES)
  list(TRANSFORM tested REPLACE "(.+)" "$<TARGET_FILE:\\1>")
  list(TRANSFORM shipped REPLACE "(.+)" "$<TARGET_FILE:\\1>")
  set(probe ${CMAKE_BINARY_DIR}/tests/platform/stack_probe.exe)
  string(REPLACE ";" " " link_options "${QUILLON_LLD_LINK_OPTIONS}")
  add_test(NAME program_stacks
           COMMAND sh -c "echo 'int main() { return 0; }' | plugin=1 \"$0\" -static ${link_options} -x c++ - -o ${probe} && exec /usr/bin/python3 \"$@\""
                   ${CMAKE_CXX_COMPILER} ${PROJECT_SOURCE_DIR}/tests/platform/check_program_stacks.py
                   ${QUILLON_STACK_RESERVE} --lld ${probe} ${tested} --ld ${shipped})
endfunction()
if(QUILLON_LLD AND QUILLON_RUN_TESTS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quillon_program_stacks_test)
endif()

function(quillon_test name)
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS;ARGS;LOCKS;PARTS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quillon_test_main)
  quillon_test_options(${name})
  quillon_test_link(${name})
  if(NOT QUILLON_RUN_TESTS OR QUILLON_FUZZ)
    return()
  endif()
  set(entries "")
  set(others "")
  foreach(part IN LISTS T_PARTS)
    if(NOT part MATCHES "^([A-Za-z0-9_]+)=([^-]+)$")
      message(FATAL_ERROR "${name}: PARTS are <part>=<gtest filter without exclusions>: ${part}")
    endif()
    set(entry ${name}_${CMAKE_MATCH_1})
    set(filter ${CMAKE_MATCH_2})
    if(T_ARGS MATCHES "--gtest_filter")
      message(FATAL_ERROR "${name}: PARTS choose the cases, ARGS may not")
    endif()
    add_test(NAME ${entry} COMMAND ${name} ${T_ARGS} --gtest_filter=${filter})
    list(APPEND entries ${entry})
    string(APPEND others ":${filter}")
  endforeach()
  if(others)
    # Every case the parts leave out, so that none is lost.
    string(SUBSTRING "${others}" 1 -1 others)
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS} --gtest_filter=-${others})
  else()
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
  endif()
  list(APPEND entries ${name})
  set(desktop "")
  if(T_DESKTOP)
    set(desktop DESKTOP)
  endif()
  foreach(entry IN LISTS entries)
    set_tests_properties(${entry} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    quillon_wine_test(${entry} ${desktop} LOCKS ${T_LOCKS})
  endforeach()
endfunction()

function(quillon_fuzz name)
  if(NOT QUILLON_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;CORPUS;OPTIONS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  # A copy of the seeds (folders and single files), so the run's new inputs stay in the
  # build tree.
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(copy_seeds "mkdir -p '${corpus}'")
  foreach(seed IN LISTS F_CORPUS)
    if(IS_DIRECTORY ${seed})
      string(APPEND copy_seeds " && cp -r '${seed}/.' '${corpus}'")
    else()
      string(APPEND copy_seeds " && cp '${seed}' '${corpus}'")
    endif()
  endforeach()
  list(JOIN F_OPTIONS " " options)
  add_test(NAME ${name}
           COMMAND sh -c "${copy_seeds} && exec \"$0\" -max_total_time=${QUILLON_FUZZ_SECONDS} -timeout=${QUILLON_FUZZ_INPUT_SECONDS} ${options} '${corpus}'" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

function(quillon_sample name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${name} WIN32 ${S_SOURCES})
  target_link_libraries(${name} PRIVATE ${S_LIBS})
  quillon_test_link(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  quillon_precompile(${name})
  if(QUILLON_RUN_TESTS AND NOT QUILLON_FUZZ)
    add_test(NAME ${name} COMMAND ${name} --bmp ${name}.bmp)
    # The sample shows its window (hints are found under the mouse's point).
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    quillon_wine_test(${name} DESKTOP LOCKS ${S_LOCKS})
    # Started as from the shell, its windows closed one by one, its run ends by itself with 0.
    add_test(NAME ${name}_closes COMMAND sample_closer ${name}.exe)
    set_tests_properties(${name}_closes PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    quillon_wine_test(${name}_closes DESKTOP LOCKS ${S_LOCKS})
  endif()
endfunction()
