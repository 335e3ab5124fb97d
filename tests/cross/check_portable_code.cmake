# Fails unless the library's code for this target holds no fused multiply-add
# and no long double arithmetic, and CONTROL (the same sources compiled
# without -ffp-contract=off) holds fused multiply-adds: GCC contracts a*b+c by
# default on these targets, so the check sees what the flag prevents. The
# portable code asks for no fused multiply-add, so any would be contraction.
#   cmake -DARCH=aarch64 -DOBJDUMP=objdump -DNM=nm -DLIBRARY=libfourier.a
#         -DCONTROL=libcontracted.a -P this
if(ARCH STREQUAL "aarch64")
  set(fused "fn?madd|fn?msub|fml[as]")
  set(quad "")
elseif(ARCH STREQUAL "riscv64")
  set(fused "fn?madd\\.[sdq]|fn?msub\\.[sdq]")
  set(quad "f[a-z]+\\.q")
elseif(ARCH STREQUAL "s390x")
  set(fused "ma[de]br?|ms[de]br?|v?w?fn?m[as][ds]b")
  set(quad "[asmd]xbr|sqxbr|lxdbr|ldxbr|cxbr|mxdbr?")
else()
  message(FATAL_ERROR "no instruction patterns for ${ARCH}")
endif()

function(instructions file pattern out)
  execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn ${file} OUTPUT_VARIABLE listing
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR listing STREQUAL "")
    message(FATAL_ERROR "${OBJDUMP} failed on ${file}")
  endif()
  string(REGEX MATCHALL ":[ \t]+(${pattern})[ \t\n]" found "${listing}")
  list(LENGTH found count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

instructions(${LIBRARY} "${fused}" library_fused)
instructions(${CONTROL} "${fused}" control_fused)
message(STATUS "fused multiply-adds: ${library_fused} in ${LIBRARY}, "
               "${control_fused} in the same code contracted")
if(NOT library_fused EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} holds fused multiply-adds: contraction is not off")
endif()
if(control_fused EQUAL 0)
  message(FATAL_ERROR "the contracted control holds no fused multiply-add: the check sees nothing")
endif()

# long double is IEEE binary128 on these targets: in software (libgcc's
# __addtf3, __multf3, ...) or in instructions of its own.
if(NOT quad STREQUAL "")
  instructions(${LIBRARY} "${quad}" library_quad)
  if(NOT library_quad EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} holds ${library_quad} binary128 instructions (long double)")
  endif()
endif()
execute_process(COMMAND ${NM} --undefined-only ${LIBRARY} OUTPUT_VARIABLE imports
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
if(imports MATCHES "__[a-z]+tf[0-9]?[ \t\n]")
  message(FATAL_ERROR "${LIBRARY} calls binary128 (long double) routines:\n${imports}")
endif()
message(STATUS "no binary128 arithmetic; undefined symbols:\n${imports}")
