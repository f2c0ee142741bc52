# libjpeg for MinGW, built once per build tree from the source of Debian's
# libjpeg-turbo package and exposed as the imported static library `jpeg`.
#
# The source is unpacked at configure time from Debian's source package, fetched
# with `apt-get source` (tools/setup adds the deb-src entry). The build runs as an
# external project with the same toolchain and ccache; its stamps keep later
# builds of the tree from touching it again.
include_guard(GLOBAL)
include(ExternalProject)

set(QUILLON_JPEG_ROOT ${CMAKE_BINARY_DIR}/libjpeg-turbo)
set(QUILLON_JPEG_SOURCE ${QUILLON_JPEG_ROOT}/source)

# Debian's source package (.dsc and tarballs) is kept in a cache shared by every
# clone on the machine, so fresh clones (CI) unpack it without the network.
set(QUILLON_JPEG_PACKAGE_CACHE "$ENV{HOME}/.cache/quillon/libjpeg-turbo" CACHE PATH
    "Where Debian's libjpeg-turbo source package is kept between build trees")

function(quillon_fetch_jpeg_source)
  if(EXISTS ${QUILLON_JPEG_SOURCE}/CMakeLists.txt)
    return()
  endif()
  set(cache ${QUILLON_JPEG_PACKAGE_CACHE})
  file(GLOB dsc ${cache}/libjpeg-turbo_*.dsc)
  if(NOT dsc)
    set(scratch ${cache}.download)
    file(REMOVE_RECURSE ${scratch})
    file(MAKE_DIRECTORY ${scratch})
    message(STATUS "Downloading the libjpeg-turbo source package with apt-get source")
    execute_process(COMMAND apt-get source --download-only -qq libjpeg-turbo
                    WORKING_DIRECTORY ${scratch}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB dsc ${scratch}/libjpeg-turbo_*.dsc)
    if(NOT rc EQUAL 0 OR NOT dsc)
      message(FATAL_ERROR "apt-get source libjpeg-turbo failed (${rc}); run tools/setup "
                          "(it adds the deb-src entry and installs dpkg-dev):\n${out}")
    endif()
    # Renamed only when complete, so an interrupted download is fetched again.
    file(REMOVE_RECURSE ${cache})
    file(RENAME ${scratch} ${cache})
    file(GLOB dsc ${cache}/libjpeg-turbo_*.dsc)
  endif()
  list(GET dsc 0 dsc)
  set(scratch ${QUILLON_JPEG_ROOT}/unpack)
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${QUILLON_JPEG_ROOT})
  execute_process(COMMAND dpkg-source --no-check -x ${dsc} ${scratch}
                  WORKING_DIRECTORY ${QUILLON_JPEG_ROOT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-source could not unpack ${dsc} (${rc}):\n${out}")
  endif()
  file(RENAME ${scratch} ${QUILLON_JPEG_SOURCE})
endfunction()

if(NOT TARGET jpeg)
  quillon_fetch_jpeg_source()

  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(jpeg_processor x86_64)
  else()
    set(jpeg_processor i686)
  endif()
  set(jpeg_library ${QUILLON_JPEG_ROOT}/build/libjpeg.a)

  ExternalProject_Add(libjpeg-turbo
    SOURCE_DIR ${QUILLON_JPEG_SOURCE}
    BINARY_DIR ${QUILLON_JPEG_ROOT}/build
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
      -DCMAKE_SYSTEM_PROCESSOR=${jpeg_processor}
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_INSTALL_PREFIX=${QUILLON_JPEG_ROOT}/unused
      -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
      -DENABLE_SHARED=OFF
      -DENABLE_STATIC=ON
      -DWITH_TURBOJPEG=OFF
      -DWITH_SIMD=ON
      -DREQUIRE_SIMD=ON
    # Only the library: its tools and tests are not needed here.
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
    BUILD_BYPRODUCTS ${jpeg_library}
    UPDATE_COMMAND ""
    INSTALL_COMMAND ""
    LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON
    EXCLUDE_FROM_ALL ON)

  # jpeglib.h lies in the source, the generated jconfig.h in the build folder.
  file(MAKE_DIRECTORY ${QUILLON_JPEG_ROOT}/build)
  add_library(jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(jpeg PROPERTIES
    IMPORTED_LOCATION ${jpeg_library}
    INTERFACE_INCLUDE_DIRECTORIES "${QUILLON_JPEG_SOURCE};${QUILLON_JPEG_ROOT}/build")
  add_dependencies(jpeg libjpeg-turbo)
endif()
