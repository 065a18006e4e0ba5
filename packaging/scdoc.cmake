# Turns an scdoc page into roff: cmake -DSCDOC=... -DINPUT=PAGE.scd -DOUTPUT=PAGE -P scdoc.cmake
# (a script, so that paths with spaces need no shell quoting).
execute_process(COMMAND ${SCDOC} INPUT_FILE ${INPUT} OUTPUT_FILE ${OUTPUT}.tmp
                RESULT_VARIABLE result ERROR_VARIABLE problem)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "scdoc failed on ${INPUT}: ${problem}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
