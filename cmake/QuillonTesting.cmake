# Tests: GoogleTest built from Debian's source for every toolchain, one CTest entry
# per test program. Windows programs run under Wine (the toolchain's emulator) in
# one prefix per build tree, created once by a fixture.
#
#   quillon_test(<name> [DESKTOP] SOURCES <files...> [LIBS <targets...>] [ARGS <args...>] [LOCKS <names...>])
#     DESKTOP: the test shows windows, so it does not run beside another such test.
#     LOCKS: what else the test may not share with a test running beside it (e.g. reg_exe).
#   quillon_fuzz(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <dirs or files...>]
#                [OPTIONS <libFuzzer flags...>])
#   quillon_sample(<name> SOURCES <files...> [LIBS <targets...>])
#     A control family's sample program: shown for screenshots when run bare; its CTest
#     entry runs it with `--bmp <name>.bmp`, so its painting is exercised with the tests.
#
# The `fuzz` preset (clang, QUILLON_FUZZ) builds only the libFuzzer targets and
# runs each for QUILLON_FUZZ_SECONDS as one CTest entry labelled "fuzz": a fixed
# time, not a count of inputs, so that CI's cost does not grow with what an input
# costs. The other presets skip them.

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(QUILLON_RUN_TESTS OFF)   # built, never run (32-bit Windows)
else()
  set(QUILLON_RUN_TESTS ON)
endif()

option(QUILLON_BUILD_TESTS "Build the test programs" ON)
option(QUILLON_FUZZ "Build the libFuzzer targets (clang; the fuzz preset builds only them)" OFF)
set(QUILLON_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz target runs as a test")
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
set(QUILLON_WINE_ENV "WINEPREFIX=${QUILLON_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml,winedbg.exe=d")

if(QUILLON_BUILD_TESTS AND QUILLON_RUN_TESTS AND WIN32)
  add_test(NAME wine_prefix_setup
           COMMAND ${CMAKE_COMMAND} -DPREFIX=${QUILLON_WINEPREFIX}
                   -P ${CMAKE_CURRENT_LIST_DIR}/WinePrefix.cmake)
  set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine)
  # Leaves no server or service processes behind once the tests are done, and waits until
  # the server is gone, so that a run started next does not meet it dying.
  add_test(NAME wine_server_stop COMMAND sh -c "/usr/lib/wine/wineserver -k; /usr/lib/wine/wineserver -w; true")
  set_tests_properties(wine_server_stop PROPERTIES
    FIXTURES_CLEANUP wine ENVIRONMENT "${QUILLON_WINE_ENV}")
endif()

# Marks a test as one that runs a Windows program: it needs the prefix.
function(quillon_wine_test test)
  if(WIN32)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine
                         ENVIRONMENT "${QUILLON_WINE_ENV}")
  endif()
endfunction()

function(quillon_test name)
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS;ARGS;LOCKS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quillon_test_main)
  quillon_test_options(${name})
  if(QUILLON_RUN_TESTS AND NOT QUILLON_FUZZ)
    add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    quillon_wine_test(${name})
    if(T_DESKTOP)
      # Shown windows share one desktop (activation, focus, the cursor): such tests run
      # one at a time.
      list(APPEND T_LOCKS wine_desktop)
    endif()
    if(T_LOCKS)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
    endif()
  endif()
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
           COMMAND sh -c "${copy_seeds} && exec \"$0\" -max_total_time=${QUILLON_FUZZ_SECONDS} ${options} '${corpus}'" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

function(quillon_sample name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} WIN32 ${S_SOURCES})
  target_link_libraries(${name} PRIVATE ${S_LIBS})
  quillon_precompile(${name})
  if(QUILLON_RUN_TESTS AND NOT QUILLON_FUZZ)
    add_test(NAME ${name} COMMAND ${name} --bmp ${name}.bmp)
    # The sample shows its window (hints are found under the mouse's point): one desktop.
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         RESOURCE_LOCK wine_desktop)
    quillon_wine_test(${name})
  endif()
endfunction()
