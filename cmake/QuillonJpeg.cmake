# libjpeg for MinGW, built once per build tree from the source of Debian's
# libjpeg-turbo package and exposed as the imported static library `jpeg`.
#
# The source is unpacked at configure time from Debian's source package
# (QuillonDebianSource.cmake). The build runs as an external project with the same
# toolchain and ccache; its stamps keep later builds of the tree from touching it again.
include_guard(GLOBAL)
include(ExternalProject)

include(${CMAKE_CURRENT_LIST_DIR}/QuillonDebianSource.cmake)

set(QUILLON_JPEG_ROOT ${CMAKE_BINARY_DIR}/libjpeg-turbo)
set(QUILLON_JPEG_SOURCE ${QUILLON_JPEG_ROOT}/source)

if(NOT TARGET jpeg)
  quillon_debian_source(PACKAGE libjpeg-turbo DESTINATION ${QUILLON_JPEG_SOURCE})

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
