# Runs a program (through an emulator when one is given) and compares its
# standard output byte for byte with a golden file, and its exit status.
#   -DPROGRAM= -DEMULATOR= -DARGS=a;b -DEXPECTED=file -DSTATUS=n -DWORKDIR=dir [-DSOURCE=file -DSOURCE_TEXT=text]
if(SOURCE)
  file(WRITE ${WORKDIR}/${SOURCE} "${SOURCE_TEXT}")
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  string(HEX "${out}" out_hex)
  string(HEX "${expected}" expected_hex)
  message(FATAL_ERROR "standard output differs\n--- got (hex) ---\n${out_hex}\n--- expected (hex) ---\n${expected_hex}\n--- got ---\n${out}")
endif()
if(NOT rc STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}; standard error:\n${err}")
endif()
