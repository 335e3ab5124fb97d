# The instructions of the two modules, from wasm-objdump's disassembly: the
# scalar one holds no SIMD128 instruction (it runs where SIMD128 does not),
# the SIMD one does (the SIMD128 variant is in it), and neither holds a fused
# or relaxed multiply-add, whose rounding the analysis does not allow.
#   cmake -DOBJDUMP=wasm-objdump -DSCALAR=fourier.wasm -DSIMD=fourier-simd.wasm -P this
foreach(form SCALAR SIMD)
  execute_process(COMMAND ${OBJDUMP} -d ${${form}} OUTPUT_VARIABLE code RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${${form}}")
  endif()
  string(REGEX MATCHALL "[a-z0-9_]+\\.(relaxed_[a-z_]+|[a-z_]*fma|qfm[as])" fused "${code}")
  if(fused)
    message(FATAL_ERROR "${${form}} has fused or relaxed instructions: ${fused}")
  endif()
  string(REGEX MATCHALL "(v128|[if](8x16|16x8|32x4|64x2))\\.[a-z_]+" vector "${code}")
  list(LENGTH vector vector_count)
  message(STATUS "${${form}}: ${vector_count} SIMD128 instructions")
  if(form STREQUAL "SCALAR" AND vector_count GREATER 0)
    message(FATAL_ERROR "the scalar module has SIMD128 instructions")
  elseif(form STREQUAL "SIMD" AND vector_count LESS 100)
    message(FATAL_ERROR "the SIMD module has only ${vector_count} SIMD128 instructions")
  endif()
endforeach()
