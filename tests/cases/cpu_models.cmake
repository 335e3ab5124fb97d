# x86 CPU models under qemu-user, for the case printer of this build:
#   fourier_cpu_model_tests(PREFIX p NATIVE printer EMULATOR qemu... [-L dir]
#                           MODELS model=variant... TESTS list_var)
# adds one test per model: print_cases under `EMULATOR -cpu model` prints the
# native printer's text bit for bit, and fourier() chooses the model's
# variant for calls of 2^11 terms and more, and sse2 for every call where
# that is the model's variant. The test names go to
# list_var.
set(FOURIER_CASES_DIR ${CMAKE_CURRENT_LIST_DIR})

# The models both x86 builds run: without AVX (Westmere), with AVX but neither
# AVX2 nor FMA (SandyBridge), with both (Haswell), and Haswell less one of
# FMA, AVX2 or XSAVE (then the system saves no YMM state): SSE2 on all but
# Haswell.
set(FOURIER_CPU_MODELS Westmere=sse2 SandyBridge=sse2 Haswell=avx2 Haswell,-fma=sse2
                       Haswell,-avx2=sse2 Haswell,-xsave=sse2)

function(fourier_cpu_model_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "PREFIX;NATIVE;TESTS" "EMULATOR;MODELS")
  set(names "")
  foreach(entry IN LISTS arg_MODELS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 model)
    list(GET parts 1 variant)
    string(REPLACE ",-" "_without_" name "${model}")
    add_test(NAME ${arg_PREFIX}${name}
      COMMAND ${CMAKE_COMMAND} -DNATIVE=${arg_NATIVE} -DTARGET=$<TARGET_FILE:print_cases>
              "-DEMULATOR=${arg_EMULATOR};-cpu;${model}" -DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}
              -DNAME=${name} -DLARGE=${variant}
              -P ${FOURIER_CASES_DIR}/compare_with_native.cmake)
    list(APPEND names ${arg_PREFIX}${name})
  endforeach()
  set(${arg_TESTS} ${${arg_TESTS}} ${names} PARENT_SCOPE)
endfunction()
