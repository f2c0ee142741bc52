# Libraries built for MinGW from Debian's source packages (libjpeg-turbo for the class
# library, Google Benchmark for the benchmarks that need Windows).
#
# quillon_debian_source(PACKAGE <name> DESTINATION <folder>)
#   Unpacks Debian's source package into <folder> at configure time, unless it is there.
#   The package (.dsc and tarballs) is fetched with `apt-get source` (tools/setup adds the
#   deb-src entry) into a cache shared by every clone on the machine, so fresh clones (CI)
#   unpack it without the network.
include_guard(GLOBAL)

set(QUILLON_DEBIAN_SOURCE_CACHE "$ENV{HOME}/.cache/quillon" CACHE PATH
    "Where Debian's source packages are kept between build trees, one folder per package")

function(quillon_debian_source)
  cmake_parse_arguments(S "" "PACKAGE;DESTINATION" "" ${ARGN})
  if(EXISTS ${S_DESTINATION}/CMakeLists.txt)
    return()
  endif()
  set(cache ${QUILLON_DEBIAN_SOURCE_CACHE}/${S_PACKAGE})
  file(GLOB dsc ${cache}/${S_PACKAGE}_*.dsc)
  if(NOT dsc)
    # A folder of this configure's own: clones configured at the same time fetch side by side.
    string(RANDOM LENGTH 12 tag)
    set(scratch ${cache}.download-${tag})
    file(MAKE_DIRECTORY ${scratch})
    message(STATUS "Downloading the ${S_PACKAGE} source package with apt-get source")
    execute_process(COMMAND apt-get source --download-only -qq ${S_PACKAGE}
                    WORKING_DIRECTORY ${scratch}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB dsc ${scratch}/${S_PACKAGE}_*.dsc)
    if(NOT rc EQUAL 0 OR NOT dsc)
      file(REMOVE_RECURSE ${scratch})
      message(FATAL_ERROR "apt-get source ${S_PACKAGE} failed (${rc}); run tools/setup "
                          "(it adds the deb-src entry and installs dpkg-dev):\n${out}")
    endif()
    # Renamed only when complete, so an interrupted download is fetched again; a download
    # another configure completed meanwhile is kept.
    file(GLOB dsc ${cache}/${S_PACKAGE}_*.dsc)
    if(NOT dsc)
      file(REMOVE_RECURSE ${cache})
      file(RENAME ${scratch} ${cache} RESULT renamed)
    endif()
    file(REMOVE_RECURSE ${scratch})
    file(GLOB dsc ${cache}/${S_PACKAGE}_*.dsc)
  endif()
  list(GET dsc 0 dsc)
  get_filename_component(parent ${S_DESTINATION} DIRECTORY)
  set(scratch ${parent}/unpack)
  file(REMOVE_RECURSE ${scratch})
  file(MAKE_DIRECTORY ${parent})
  execute_process(COMMAND dpkg-source --no-check -x ${dsc} ${scratch}
                  WORKING_DIRECTORY ${parent}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-source could not unpack ${dsc} (${rc}):\n${out}")
  endif()
  file(RENAME ${scratch} ${S_DESTINATION})
endfunction()
