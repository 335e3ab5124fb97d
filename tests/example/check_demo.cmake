# Runs the example program once and checks how it ended.
#
#   cmake -D DEMO=<program> [-D EMULATOR=<runner>] [-D INPUT=<file>]
#         [-D FAILS=ON] -D EXPECT=<regex> -P check_demo.cmake -- <arguments>
#
# A run that must succeed exits 0, writes nothing on stderr and prints output
# matching EXPECT. A run that must fail (FAILS) exits non-zero, prints
# nothing, and writes exactly one line on stderr, matching EXPECT.
set(args "")
set(seen_separator OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(seen_separator)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator ON)
  endif()
endforeach()

set(input_option "")
if(INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${EMULATOR} ${DEMO} ${args}
  ${input_option}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

# Lines are compared as "\n" whatever the platform ends them with.
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")

set(ran "fourier_demo ${args}\n-- exit: ${status}\n-- stdout:\n${out}-- stderr:\n${err}")
if(FAILS)
  if(status EQUAL 0)
    message(FATAL_ERROR "exited 0 but should have failed: ${ran}")
  endif()
  if(NOT status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "did not exit normally: ${ran}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "printed output before failing: ${ran}")
  endif()
  if(NOT err MATCHES "^[^\n]*\n$")
    message(FATAL_ERROR "the error is not exactly one line: ${ran}")
  endif()
  if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "the error does not match '${EXPECT}': ${ran}")
  endif()
else()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ran}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "wrote on stderr: ${ran}")
  endif()
  if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "the output does not match '${EXPECT}': ${ran}")
  endif()
endif()
