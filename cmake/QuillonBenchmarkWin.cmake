# Google Benchmark for MinGW, for the benchmarks that need Windows: built once per build tree
# from the source of Debian's benchmark package (QuillonDebianSource.cmake) as an external
# project with the same toolchain and ccache, and exposed as the imported static library
# `benchmark_win`. The native build uses the system's package instead.
include_guard(GLOBAL)
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/QuillonDebianSource.cmake)

set(QUILLON_BENCHMARK_ROOT ${CMAKE_BINARY_DIR}/benchmark)
set(QUILLON_BENCHMARK_SOURCE ${QUILLON_BENCHMARK_ROOT}/source)

if(NOT TARGET benchmark_win)
  quillon_debian_source(PACKAGE benchmark DESTINATION ${QUILLON_BENCHMARK_SOURCE})
  set(benchmark_library ${QUILLON_BENCHMARK_ROOT}/build/src/libbenchmark.a)
  ExternalProject_Add(google-benchmark
    SOURCE_DIR ${QUILLON_BENCHMARK_SOURCE}
    BINARY_DIR ${QUILLON_BENCHMARK_ROOT}/build
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
      # Debian's source reads no git tags: the version comes from its project() line.
      -DGIT_VERSION=0.0.0
      -DBENCHMARK_ENABLE_TESTING=OFF
      -DBENCHMARK_ENABLE_GTEST_TESTS=OFF
      -DBENCHMARK_ENABLE_INSTALL=OFF
      -DBENCHMARK_ENABLE_WERROR=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target benchmark
    BUILD_BYPRODUCTS ${benchmark_library}
    UPDATE_COMMAND ""
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON
    EXCLUDE_FROM_ALL ON)
  add_library(benchmark_win STATIC IMPORTED GLOBAL)
  # BENCHMARK_STATIC_DEFINE: the headers otherwise ask for the DLL's imports.
  set_target_properties(benchmark_win PROPERTIES
    IMPORTED_LOCATION ${benchmark_library}
    INTERFACE_INCLUDE_DIRECTORIES ${QUILLON_BENCHMARK_SOURCE}/include
    INTERFACE_COMPILE_DEFINITIONS BENCHMARK_STATIC_DEFINE
    INTERFACE_LINK_LIBRARIES shlwapi)
  add_dependencies(benchmark_win google-benchmark)
endif()
