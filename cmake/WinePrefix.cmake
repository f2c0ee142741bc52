# Creates a Wine prefix once: the build tree's for the tests, with the null graphics driver
# so windows exist without a display; or, with -DDISPLAY_PREFIX=ON, the one tools/screenshot
# shows windows in, on the display, with the same fonts. -DCOPIES=<folders> also makes copies
# of the test prefix (the desktop prefixes of cmake/QuillonTesting.cmake); on a copy (whose
# markers say it is ready) the script only starts the server.
set(wine ${CMAKE_CURRENT_LIST_DIR}/wine-launcher)
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{DISPLAY})

set(made OFF)
if(NOT EXISTS ${PREFIX}/.quillon-ready)
  set(made ON)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${wine} wineboot --init RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${rc})")
  endif()
  if(NOT DISPLAY_PREFIX)
    execute_process(COMMAND ${wine} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "setting the null graphics driver failed (${rc})")
    endif()
  endif()
  execute_process(COMMAND /usr/lib/wine/wineserver -w)
  # wineboot copies every built-in library into the prefix, about 650 MB a prefix. Copies
  # equal to Wine's own files become links to them; the prefix then must never update
  # itself, which would write through the links, so updates are switched off.
  execute_process(COMMAND sh -c [[
    lib=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
    find "$0/drive_c/windows" -type f -size +16k | while IFS= read -r f; do
      src=$lib/${f##*/}
      if [ -f "$src" ] && cmp -s "$f" "$src"; then ln -sf "$src" "$f"; fi
    done
    echo disable >"$0/.update-timestamp"]] ${PREFIX} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "linking the prefix's libraries to Wine's failed (${rc})")
  endif()
  file(TOUCH ${PREFIX}/.quillon-ready)
endif()

# Fonts the windows ask for by name: Wine's own Tahoma and Marlett (fonts-wine, which this
# loader does not pick up from Wine's data folder by itself) go into the prefix, and the
# Liberation faces (fonts-liberation2) answer for Arial, Times New Roman and Courier New,
# for GDI and GDI+ alike. Kept apart from the block above so older prefixes get them too.
if(NOT EXISTS ${PREFIX}/.quillon-fonts)
  set(made ON)
  file(GLOB wine_fonts /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf
                       /usr/share/wine/fonts/marlett.ttf)
  file(COPY ${wine_fonts} DESTINATION ${PREFIX}/drive_c/windows/Fonts)
  foreach(pair "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 face)
    list(GET pair 1 replacement)
    execute_process(COMMAND ${wine} reg add "HKCU\\Software\\Wine\\Fonts\\Replacements" /v ${face}
                            /d ${replacement} /f
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "setting the font replacement for ${face} failed (${rc})")
    endif()
  endforeach()
  execute_process(COMMAND /usr/lib/wine/wineserver -w)
  file(TOUCH ${PREFIX}/.quillon-fonts)
endif()

if(DISPLAY_PREFIX)
  return()
endif()

# A copy keeps the links to Wine's libraries (about 20 MB); its drive links are relative
# (c: -> ../drive_c) or name system folders (z: -> /), so it works where it lies. It is made
# once no server runs in the prefix (one of an earlier run saves the registry as it ends),
# into a folder renamed when complete; a prefix made again above is copied again.
foreach(copy IN LISTS COPIES)
  if(made OR NOT EXISTS ${copy})
    execute_process(COMMAND /usr/lib/wine/wineserver -w)
    file(REMOVE_RECURSE ${copy} ${copy}.part)
    execute_process(COMMAND cp -a ${PREFIX} ${copy}.part RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "copying the prefix to ${copy} failed (${rc})")
    endif()
    file(RENAME ${copy}.part ${copy})
  endif()
endforeach()

# One server for the whole run, started before the tests: test programs started side by
# side would otherwise race to start it. It stays up a minute after its last client; its
# output goes nowhere, so that CTest does not wait on its pipes. The same for the services
# the first program of a session starts (they outlive it, holding its test's pipes for that
# minute): wineboot starts them here.
execute_process(COMMAND sh -c "/usr/lib/wine/wineserver -p60 </dev/null >/dev/null 2>&1; ${wine} wineboot </dev/null >/dev/null 2>&1")
