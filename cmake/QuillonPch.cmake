# Precompiled headers: what nearly every unit includes is parsed once per build tree
# instead of once per unit. A header compiled with one set of options serves only
# units compiled with the same ones, so there are two hosts, each an empty library
# whose header the others reuse:
#   quillon_pch_code  library and program units (optimised);
#   quillon_pch_test  test units (unoptimised, with GoogleTest).
# On Windows both carry <windows.h> and the class library's core headers, which cost
# most (Controls.h alone takes three seconds to parse); natively, the standard library.
#
#   quillon_precompile(<target>)   a library or program of the system reuses quillon_pch_code
# quillon_test() reuses quillon_pch_test by itself.

set(QUILLON_PCH_STANDARD
  <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map> <memory>
  <optional> <string> <string_view> <utility> <vector>)
if(WIN32)
  set(QUILLON_PCH_WINDOWS <windows.h>
    ${PROJECT_SOURCE_DIR}/classlib/Classes.h ${PROJECT_SOURCE_DIR}/classlib/Graphics.h
    ${PROJECT_SOURCE_DIR}/classlib/Controls.h ${PROJECT_SOURCE_DIR}/classlib/Forms.h
    ${PROJECT_SOURCE_DIR}/classlib/StdCtrls.h)
endif()

# A precompiled header that cannot be used is an error, not a silent slow build.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)

function(quillon_pch_host name)
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Host of a shared precompiled header.\n")
  endif()
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${source})
  target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()

quillon_pch_host(quillon_pch_code ${QUILLON_PCH_STANDARD} ${QUILLON_PCH_WINDOWS})

function(quillon_precompile target)
  target_precompile_headers(${target} REUSE_FROM quillon_pch_code)
endfunction()

# Test programs are compiled without optimisation: each runs a few times per build,
# and -O2 made compiling them three times dearer. The code under test keeps its flags.
# Unoptimised, a unity batch of test cases passes the 32,767 sections of a COFF object (each
# inline function and template has its own): MinGW's assembler writes the big object form.
set(QUILLON_TEST_OPTIONS -O0)
if(WIN32)
  list(APPEND QUILLON_TEST_OPTIONS -Wa,-mbig-obj)
endif()
function(quillon_test_options target)
  target_compile_options(${target} PRIVATE ${QUILLON_TEST_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM quillon_pch_test)
endfunction()

if(QUILLON_BUILD_TESTS)
  quillon_pch_host(quillon_pch_test ${QUILLON_PCH_STANDARD} <filesystem> <fstream> <sstream>
                   <gtest/gtest.h> ${QUILLON_PCH_WINDOWS})
  target_compile_options(quillon_pch_test PRIVATE ${QUILLON_TEST_OPTIONS})
  target_link_libraries(quillon_pch_test PRIVATE GTest::gtest)
endif()
