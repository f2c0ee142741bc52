# Creates the build tree's Wine prefix once, with the null graphics driver so
# windows exist without a display.
set(wine /usr/lib/wine/wine64)
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{DISPLAY})

if(NOT EXISTS ${PREFIX}/.quillon-ready)
  file(REMOVE_RECURSE ${PREFIX})
  execute_process(COMMAND ${wine} wineboot --init RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${rc})")
  endif()
  execute_process(COMMAND ${wine} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "setting the null graphics driver failed (${rc})")
  endif()
  execute_process(COMMAND /usr/lib/wine/wineserver -w)
  file(TOUCH ${PREFIX}/.quillon-ready)
endif()
