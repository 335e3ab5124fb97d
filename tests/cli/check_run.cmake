# Runs fourier-analyse once and checks how it ended.
#
#   cmake -D TOOL=<program> [-D EMULATOR=<runner>] [-D INPUT=<file>]
#         [-D FAILS=ON [-D USAGE=ON]] [-D STDOUT_TO=<file>]
#         [-D EXPECT=<regex>] [-D EXPECT_FILE=<file>] [-D STDERR=<regex>]
#         [-D WRITES=<file> -D WRITES_EXPECT=<file>] -P check_run.cmake -- <arguments>
#
# A run that must succeed exits 0, prints output matching EXPECT (or equal
# to the contents of EXPECT_FILE), and writes nothing on stderr, or with
# STDERR, what matches it; the file WRITES that it writes must equal
# WRITES_EXPECT byte for byte. A run that must fail (FAILS) exits 1, or 2
# for a usage error (USAGE), prints nothing, and writes exactly one line on
# stderr, matching EXPECT. STDOUT_TO sends stdout to a file (/dev/full)
# instead of comparing it.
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

if(WRITES)
  file(REMOVE ${WRITES})
endif()
set(input_option "")
if(INPUT)
  set(input_option INPUT_FILE ${INPUT})
endif()
set(output_option OUTPUT_VARIABLE out)
if(STDOUT_TO)
  set(output_option OUTPUT_FILE ${STDOUT_TO})
  set(out "")
endif()
execute_process(COMMAND ${EMULATOR} ${TOOL} ${args}
  ${input_option}
  RESULT_VARIABLE status
  ${output_option}
  ERROR_VARIABLE err)

# Lines are compared as "\n" whatever the platform ends them with.
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")

set(ran "fourier-analyse ${args}\n-- exit: ${status}\n-- stdout:\n${out}-- stderr:\n${err}")
if(FAILS)
  if(status EQUAL 0)
    message(FATAL_ERROR "exited 0 but should have failed: ${ran}")
  endif()
  if(NOT status MATCHES "^[0-9]+$")
    message(FATAL_ERROR "did not exit normally: ${ran}")
  endif()
  set(want_status 1)
  if(USAGE)
    set(want_status 2)
  endif()
  if(NOT status EQUAL want_status)
    message(FATAL_ERROR "exited ${status}, not ${want_status}: ${ran}")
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
  if(STDERR)
    if(NOT err MATCHES "${STDERR}")
      message(FATAL_ERROR "stderr does not match '${STDERR}': ${ran}")
    endif()
  elseif(NOT err STREQUAL "")
    message(FATAL_ERROR "wrote on stderr: ${ran}")
  endif()
  if(EXPECT_FILE)
    file(READ ${EXPECT_FILE} want)
    if(NOT out STREQUAL want)
      message(FATAL_ERROR "the output differs from ${EXPECT_FILE}: ${ran}")
    endif()
  elseif(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "the output does not match '${EXPECT}': ${ran}")
  endif()
  if(WRITES)
    file(READ ${WRITES} written HEX)
    file(READ ${WRITES_EXPECT} want HEX)
    if(NOT written STREQUAL want)
      message(FATAL_ERROR "${WRITES} differs from ${WRITES_EXPECT}: ${ran}")
    endif()
  endif()
endif()
