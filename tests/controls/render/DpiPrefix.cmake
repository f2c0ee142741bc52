# A Wine prefix of its own whose screen has 144 dots per inch: a copy of the shared one (its
# setup made it), whose server is started as the shared one's is, then given the resolution
# (Wine reads it when a program starts). The services that the first program of a prefix
# starts outlive it: they get no pipe of CTest's to hold open.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/WinePrefix.cmake)
execute_process(COMMAND sh -c "'${wine}' reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d 144 /f </dev/null >/dev/null 2>&1"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "setting the resolution failed (${rc})")
endif()
