# Free Pascal hosts of the 32-bit DLL, built by a Free Pascal compiler for
# i386-win32 that cmake/build-fpc-i386-win32.sh makes once per build tree
# from Debian's fpc and fpc-source:
#   hosts.pascal_example            the host guide's program: the worked
#                                   example, exceptions masked with Math's
#                                   SetExceptionMask; its output is the guide's
#   hosts.pascal_same_as_native     every case of the shared table, masked with
#                                   Set8087CW and SetMXCSR, bound by ordinal 1:
#                                   the native library's bits
#   hosts.pascal_unmasked_<kind>    the runtime's default control words: N = 0
#                                   and an infinite sample stop the program with
#                                   runtime error 207, samples whose squares
#                                   overflow with 205, at an address in the DLL
# Included by tests/windows for 32-bit builds; appends to pascal_tests.
find_program(FOURIER_FPC fpc)
if(FOURIER_FPC)
  execute_process(COMMAND ${FOURIER_FPC} -iV OUTPUT_VARIABLE fpc_version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(FOURIER_FPC_SOURCE /usr/share/fpcsrc/${fpc_version} CACHE PATH
      "Free Pascal's sources (Debian: fpc-source-X.Y.Z), for the i386-win32 units")
endif()
if(NOT FOURIER_FPC OR NOT EXISTS "${FOURIER_FPC_SOURCE}/rtl/win32/system.pp")
  string(CONCAT why "they need fpc and its sources in ${FOURIER_FPC_SOURCE} (Debian's "
         "fp-compiler and fpc-source-X.Y.Z, which scripts/install-test-deps installs)")
  string(TOUPPER "$CACHE{FOURIER_BUILD_TESTS}" choice)
  if(choice STREQUAL "AUTO")
    message(STATUS "fourier: Pascal host tests not built: ${why}")
    return()
  endif()
  message(FATAL_ERROR "FOURIER_BUILD_TESTS is ON, but the Pascal host tests cannot be built: "
                      "${why}")
endif()

set(fpc_dir ${PROJECT_BINARY_DIR}/fpc-i386-win32)
set(fpc ${fpc_dir}/ppcross386)
add_custom_command(OUTPUT ${fpc}
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/build-fpc-i386-win32.sh ${FOURIER_FPC} ${FOURIER_FPC_SOURCE}
          ${fpc_dir}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/build-fpc-i386-win32.sh
  COMMENT "Building Free Pascal for i386-win32 from ${FOURIER_FPC_SOURCE} (once per build tree)"
  VERBATIM)
add_custom_target(fpc_i386_win32 DEPENDS ${fpc})

# Compiled with warnings as errors into bin/, beside the DLL.
function(fourier_pascal_program name source)
  set(units ${CMAKE_CURRENT_BINARY_DIR}/${name}_units)
  file(MAKE_DIRECTORY ${units})
  add_custom_command(OUTPUT ${bin_dir}/${name}.exe
    COMMAND ${fpc} -n -Twin32 -O2 -vew -Sew -Fu${fpc_dir}/units -FU${units} -FE${bin_dir}
            -o${name}.exe ${source}
    DEPENDS ${source} ${fpc}
    COMMENT "Compiling ${name}.exe with Free Pascal"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${bin_dir}/${name}.exe)
  add_dependencies(${name} fourier_dll fpc_i386_win32)
endfunction()
fourier_pascal_program(pascal_example ${PROJECT_SOURCE_DIR}/docs/hosts/pascal/fourier_example.pas)
fourier_pascal_program(pascal_host ${CMAKE_CURRENT_LIST_DIR}/pascal_host.pas)

# The inputs of the case table, for the Pascal host to read.
set(case_inputs ${bin_dir}/case-inputs.txt)
add_custom_command(OUTPUT ${case_inputs}
  COMMAND ${CMAKE_CURRENT_BINARY_DIR}/native/print_cases inputs ${case_inputs}
  DEPENDS native_cases ${CMAKE_CURRENT_BINARY_DIR}/native/print_cases
  COMMENT "Writing the inputs of the case table"
  VERBATIM)
add_custom_target(pascal_case_inputs ALL DEPENDS ${case_inputs})
add_dependencies(pascal_case_inputs native_cases)

add_test(NAME hosts.pascal_example
  COMMAND Python3::Interpreter ${check_docs} output ${PROJECT_SOURCE_DIR}/docs/hosts/pascal.md
          pascal-example.output ${CMAKE_CROSSCOMPILING_EMULATOR} ${bin_dir}/pascal_example.exe)
add_test(NAME hosts.pascal_same_as_native
  COMMAND ${CMAKE_COMMAND} -DNATIVE=${CMAKE_CURRENT_BINARY_DIR}/native/print_cases
          -DHOST=${bin_dir}/pascal_host.exe "-DHOST_ARGS=cases;case-inputs.txt"
          "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
          -DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/pascal
          -P ${PROJECT_SOURCE_DIR}/tests/cases/compare_with_native.cmake)
set(pascal_tests hosts.pascal_example hosts.pascal_same_as_native)
foreach(kind_and_error zero:207 infinite:207 huge:205)
  string(REPLACE ":" ";" kind_and_error ${kind_and_error})
  list(GET kind_and_error 0 kind)
  list(GET kind_and_error 1 error)
  add_test(NAME hosts.pascal_unmasked_${kind}
    COMMAND ${CMAKE_COMMAND} -DHOST=${bin_dir}/pascal_host.exe -DKIND=${kind} -DERROR=${error}
            "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
            -P ${CMAKE_CURRENT_LIST_DIR}/check_unmasked.cmake)
  list(APPEND pascal_tests hosts.pascal_unmasked_${kind})
endforeach()
