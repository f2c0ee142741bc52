# Compiler flags every target of the project shares.
add_compile_options(-Wall -Wextra)
if(QUILLON_WERROR)
  add_compile_options(-Werror)
endif()

if(WIN32)
  # Plain 8-bit API calls unless a unit asks for the wide ones by name;
  # static linking so the programs need no MinGW DLLs next to them.
  add_compile_definitions(NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

if(SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "SANITIZE is for the native build only")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUILLON_FUZZ)
  # Coverage for libFuzzer in every library a fuzz target links, with the sanitizers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Unity builds: a target's sources are compiled in batches, each batch one unit, so the
# precompiled header is loaded and the libraries' own headers are parsed once a batch instead
# of once a file (that per-invocation cost weighed as much as compiling). Every target is
# written to compile as one unit: no two of its files define the same name at file scope.
if(CMAKE_UNITY_BUILD)
  # A test's fixture in an unnamed namespace reads as if it came from a header.
  add_compile_options($<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
