# Runs the native case printer (with NATIVE_ARGS) and the target's printer
# (under EMULATOR, with ARGS) and demands the same text: every output of every
# case, bit for bit.
#   cmake -DNATIVE=print_cases [-DNATIVE_ARGS=...] -DTARGET=printer [-DARGS=print]
#         [-DEMULATOR=wine] -DOUTPUT_DIR=dir [-DNAME=win32] [-DLARGE=avx2] -P this
# With LARGE, the target's printer also runs as `printer variants`: the
# variant fourier() chose must be LARGE for the calls of 2^11 terms and more
# (cases at_dispatch and mixed_nans_large), and with LARGE=sse2 sse2 for
# every call (the CPU runs nothing else).
foreach(var NATIVE TARGET OUTPUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()
if(NOT DEFINED NAME)
  set(NAME target)
endif()
file(MAKE_DIRECTORY ${OUTPUT_DIR})
set(native_file ${OUTPUT_DIR}/cases-${NAME}-native.txt)
set(target_file ${OUTPUT_DIR}/cases-${NAME}.txt)
execute_process(COMMAND ${NATIVE} ${NATIVE_ARGS} OUTPUT_FILE ${native_file}
                RESULT_VARIABLE native_status)
execute_process(COMMAND ${EMULATOR} ${TARGET} ${ARGS} OUTPUT_FILE ${target_file}
                RESULT_VARIABLE target_status)
if(NOT native_status EQUAL 0 OR NOT target_status EQUAL 0)
  message(FATAL_ERROR "native printer: ${native_status}, ${NAME} printer: ${target_status}")
endif()

if(DEFINED LARGE)
  execute_process(COMMAND ${EMULATOR} ${TARGET} variants OUTPUT_VARIABLE chosen
                  RESULT_VARIABLE variants_status)
  if(NOT variants_status EQUAL 0)
    message(FATAL_ERROR "${NAME} printer, variants: ${variants_status}")
  endif()
  message(STATUS "variants chosen on ${NAME}:\n${chosen}")
  foreach(expected at_dispatch=${LARGE} mixed_nans_large=${LARGE})
    string(REPLACE "=" " " line "${expected}")
    if(NOT chosen MATCHES "(^|\n)${line}\n")
      message(FATAL_ERROR "${NAME}: expected the variant ${line}")
    endif()
  endforeach()
  string(REGEX MATCHALL " [a-z0-9_]+\n" variants "${chosen}")
  list(REMOVE_DUPLICATES variants)
  if(LARGE STREQUAL "sse2" AND NOT variants STREQUAL " sse2\n")
    message(FATAL_ERROR "${NAME}: a variant other than sse2 ran:\n${chosen}")
  endif()
endif()

file(STRINGS ${native_file} native)
file(STRINGS ${target_file} target)
list(LENGTH native native_count)
list(LENGTH target target_count)
if(native_count EQUAL 0)
  message(FATAL_ERROR "the native printer printed nothing")
endif()
if(native STREQUAL target)
  message(STATUS "${native_count} lines identical")
  return()
endif()
set(case "")
math(EXPR last "${native_count} - 1")
foreach(i RANGE ${last})
  list(GET native ${i} want)
  if(want MATCHES "^case ")
    set(case "${want}")
  endif()
  if(i GREATER_EQUAL target_count)
    message(FATAL_ERROR "the ${NAME} output ends at line ${i}; native has ${native_count} lines")
  endif()
  list(GET target ${i} got)
  if(NOT got STREQUAL want)
    math(EXPR line "${i} + 1")
    message(FATAL_ERROR "first difference at line ${line} (${case}):\n"
                        "  native: ${want}\n  ${NAME}: ${got}\n"
                        "see ${native_file} and ${target_file}")
  endif()
endforeach()
message(FATAL_ERROR "the ${NAME} output has ${target_count} lines, native ${native_count}")
