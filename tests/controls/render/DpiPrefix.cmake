# A Wine prefix of its own whose screen has 144 dots per inch: made as the shared one is,
# then given the resolution (Wine reads it when a program starts).
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/WinePrefix.cmake)
execute_process(COMMAND ${wine} reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d 144 /f
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "setting the resolution failed (${rc})")
endif()
