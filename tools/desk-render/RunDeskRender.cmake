# Runs desk-render with ARGS (arguments joined by "|") and checks its exit status and what it printed:
# EXPECT_FAILURE (ON/OFF) and EXPECT (a regular expression the standard output or error matches).
# With SOX set, first makes a one-second stereo test tone at INPUT.
if(SOX)
  execute_process(COMMAND "${SOX}" -n -r 48000 -c 2 -b 16 "${INPUT}" synth 1 sine 440 gain -6
                  RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "sox could not make ${INPUT}")
  endif()
endif()
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND "${TOOL}" ${ARGS} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT_FAILURE AND status EQUAL 0)
  message(FATAL_ERROR "desk-render succeeded but should have failed:\n${out}${err}")
endif()
if(NOT EXPECT_FAILURE AND NOT status EQUAL 0)
  message(FATAL_ERROR "desk-render failed (${status}):\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "desk-render printed\n${out}${err}\nwhich does not match: ${EXPECT}")
endif()
