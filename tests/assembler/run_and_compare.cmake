# Runs a program (through an emulator when one is given) and compares its
# standard output byte for byte with a golden file, and its exit status.
# Files the program writes are compared the same way.
#   -DPROGRAM= -DEMULATOR= -DARGS=a;b -DEXPECTED=file -DSTATUS=n -DWORKDIR=dir
#   [-DSOURCE=file -DSOURCE_TEXT=text] [-DCOPY=file] [-DOUTPUTS=written=golden;...]
if(SOURCE)
  file(WRITE ${WORKDIR}/${SOURCE} "${SOURCE_TEXT}")
endif()
if(COPY)
  file(COPY ${COPY} DESTINATION ${WORKDIR})
endif()
# The bound only a hang meets: the run then ends as this test's failure, its status naming the
# time-out, rather than at CTest's limit.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
                WORKING_DIRECTORY ${WORKDIR} TIMEOUT 300
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${PROGRAM} ${ARGS} did not end by itself: ${rc}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  string(HEX "${out}" out_hex)
  string(HEX "${expected}" expected_hex)
  message(FATAL_ERROR "standard output differs\n--- got (hex) ---\n${out_hex}\n--- expected (hex) ---\n${expected_hex}\n--- got ---\n${out}")
endif()
if(NOT rc STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}; standard error:\n${err}")
endif()
foreach(pair IN LISTS OUTPUTS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 written)
  list(GET pair 1 golden)
  file(READ ${WORKDIR}/${written} got HEX)
  file(READ ${golden} want HEX)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${written} differs from ${golden}\n--- got (hex) ---\n${got}\n--- expected (hex) ---\n${want}")
  endif()
endforeach()
