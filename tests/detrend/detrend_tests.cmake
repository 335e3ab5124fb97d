# fourier_detrend against its stated operations, bit for bit (label
# "detrend"): print_detrend run on the target (under its emulator) and
# compared by check_detrend.py. Included by the native, the Linux cross
# and the Windows test directories. Windows programs have no
# fourier_detrend in the DLL: the printer is built with the source, as the
# command-line tool is.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(detrend_dir ${PROJECT_SOURCE_DIR}/tests/detrend)
add_executable(print_detrend ${detrend_dir}/print_detrend.c)
target_compile_options(print_detrend PRIVATE ${FOURIER_ARITHMETIC_FLAGS})
if(WIN32)
  target_sources(print_detrend PRIVATE ${PROJECT_SOURCE_DIR}/src/analysis/detrend.c)
  target_include_directories(print_detrend PRIVATE ${PROJECT_SOURCE_DIR}/include)
  target_compile_definitions(print_detrend PRIVATE FOURIER_STATIC __USE_MINGW_ANSI_STDIO=1)
else()
  target_link_libraries(print_detrend PRIVATE fourier)
endif()
add_test(NAME detrend.stated_operations
  COMMAND ${Python3_EXECUTABLE} ${detrend_dir}/check_detrend.py ${CMAKE_CROSSCOMPILING_EMULATOR}
          $<TARGET_FILE:print_detrend>)
set_tests_properties(detrend.stated_operations PROPERTIES LABELS detrend)
