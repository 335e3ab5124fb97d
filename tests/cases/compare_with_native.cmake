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

# The first differing line is found by bisecting on the common prefix of the
# two texts. A walk over them as CMake lists costs the square of their
# length (each list(GET) scans from the start): more than a minute for a
# difference late in this table's 67,000 lines, against 0.2 s here. Carriage
# returns are dropped, as file(STRINGS) would drop them.
file(READ ${native_file} native)
file(READ ${target_file} target)
string(REPLACE "\r" "" native "${native}")
string(REPLACE "\r" "" target "${target}")
string(LENGTH "${native}" native_length)
string(LENGTH "${target}" target_length)
if(native_length EQUAL 0)
  message(FATAL_ERROR "the native printer printed nothing")
endif()
# The number of newlines in text.
function(count_lines text out)
  string(LENGTH "${text}" with)
  string(REPLACE "\n" "" text "${text}")
  string(LENGTH "${text}" without)
  math(EXPR count "${with} - ${without}")
  set(${out} ${count} PARENT_SCOPE)
endfunction()
# The line of text that starts at start, without its newline.
function(line_at text start out)
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n" end)
  string(SUBSTRING "${rest}" 0 ${end} line)
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
if(native STREQUAL target)
  count_lines("${native}" native_count)
  message(STATUS "${native_count} lines identical")
  return()
endif()
# same: the texts agree on their first ${same} characters; differ: not on
# their first ${differ}, or one ends at ${same}.
set(same ${native_length})
if(target_length LESS same)
  set(same ${target_length})
endif()
string(SUBSTRING "${native}" 0 ${same} native_head)
string(SUBSTRING "${target}" 0 ${same} target_head)
if(NOT native_head STREQUAL target_head)
  set(differ ${same})
  set(same 0)
  math(EXPR gap "${differ} - ${same}")
  while(gap GREATER 1)
    math(EXPR middle "(${same} + ${differ}) / 2")
    string(SUBSTRING "${native}" 0 ${middle} native_head)
    string(SUBSTRING "${target}" 0 ${middle} target_head)
    if(native_head STREQUAL target_head)
      set(same ${middle})
    else()
      set(differ ${middle})
    endif()
    math(EXPR gap "${differ} - ${same}")
  endwhile()
endif()
string(SUBSTRING "${native}" 0 ${same} head)
string(FIND "${head}" "\n" line_start REVERSE)
math(EXPR line_start "${line_start} + 1")
string(SUBSTRING "${head}" 0 ${line_start} whole_lines)
count_lines("${whole_lines}" line)
math(EXPR line "${line} + 1")
set(case "")
string(FIND "\n${head}" "\ncase " case_start REVERSE)
if(case_start GREATER_EQUAL 0)
  line_at("${native}" ${case_start} case)
endif()
line_at("${native}" ${line_start} want)
line_at("${target}" ${line_start} got)
if(same EQUAL target_length)
  message(FATAL_ERROR "the ${NAME} output ends at line ${line} (${case}); native goes on with:\n"
                      "  ${want}\nsee ${native_file} and ${target_file}")
elseif(same EQUAL native_length)
  message(FATAL_ERROR "the native output ends at line ${line}; ${NAME} goes on with:\n"
                      "  ${got}\nsee ${native_file} and ${target_file}")
endif()
message(FATAL_ERROR "first difference at line ${line} (${case}):\n"
                    "  native: ${want}\n  ${NAME}: ${got}\n"
                    "see ${native_file} and ${target_file}")
