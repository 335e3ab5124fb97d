# Runs fourier-analyse on an input as users write it and on a one-column file
# of the samples meant, both with --format exact, and demands the same
# output bit for bit: the input was read as those samples, no more, no
# fewer, no other.
#
#   cmake -D TOOL=<program> [-D EMULATOR=<runner>] -D INPUT=<file>
#         -D INTENDED=<file> [-D STDERR=<regex>] -P check_same_samples.cmake -- <arguments>
#
# The run on INPUT takes the arguments; it writes nothing on stderr, or with
# STDERR, what matches it.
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

execute_process(COMMAND ${EMULATOR} ${TOOL} -f exact ${args} ${INPUT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
execute_process(COMMAND ${EMULATOR} ${TOOL} -f exact ${INTENDED}
  RESULT_VARIABLE intended_status OUTPUT_VARIABLE intended ERROR_VARIABLE intended_err)
string(REPLACE "\r\n" "\n" err "${err}")
set(ran "fourier-analyse -f exact ${args} ${INPUT}\n-- exit: ${status}\n-- stdout:\n${out}-- stderr:\n${err}")
if(NOT intended_status EQUAL 0)
  message(FATAL_ERROR "the intended samples ${INTENDED} fail: ${intended_err}")
endif()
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
if(NOT out STREQUAL intended)
  message(FATAL_ERROR "not the samples of ${INTENDED}:\n${intended}\n${ran}")
endif()
