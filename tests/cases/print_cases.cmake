# The case printer (print_cases.c) over the static library of this build.
# Included by the native test build and by the other targets' test builds.
set(fourier_cases_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(print_cases ${fourier_cases_dir}/print_cases.c ${fourier_cases_dir}/fourier_cases.c
                           ${fourier_cases_dir}/library_hooks.cpp)
target_include_directories(print_cases PRIVATE ${fourier_cases_dir}/../../src)
target_link_libraries(print_cases PRIVATE fourier::fourier_static)
# The hooks compile the kernel's header: with the flags the arithmetic needs.
target_compile_options(print_cases PRIVATE ${FOURIER_ARITHMETIC_FLAGS})
