# The README's worked example, compiled from the README itself and run: its
# output must be the one the README shows, natively and, in a Windows build,
# from the DLL under the emulator. Natively also: the Python guide's ctypes
# program, which prints the same; every excerpt that the README and the host
# guides show is in the file it comes from; their relative links lead somewhere. Included by
# tests/ and tests/windows/ (label readme); sets fourier_docs_tests.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(check_docs ${PROJECT_SOURCE_DIR}/tests/docs/check_docs.py)
set(readme ${PROJECT_SOURCE_DIR}/README.md)

set(worked_source ${CMAKE_CURRENT_BINARY_DIR}/readme_worked_example.c)
add_custom_command(OUTPUT ${worked_source}
  COMMAND Python3::Interpreter ${check_docs} extract ${readme} worked-example.c ${worked_source}
  DEPENDS ${readme} ${check_docs}
  COMMENT "Taking the worked example from README.md"
  VERBATIM)
add_executable(readme_worked_example ${worked_source})
set_target_properties(readme_worked_example PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
  C_EXTENSIONS OFF)
target_compile_options(readme_worked_example PRIVATE ${FOURIER_WARNING_FLAGS} -Werror)
if(TARGET fourier_static)
  target_link_libraries(readme_worked_example PRIVATE fourier_static)
else()
  target_link_libraries(readme_worked_example PRIVATE fourier::fourier)
endif()
add_test(NAME readme.worked_example
  COMMAND Python3::Interpreter ${check_docs} output ${readme} worked-example.output
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:readme_worked_example>)
set(fourier_docs_tests readme.worked_example)

if(NOT CMAKE_CROSSCOMPILING)
  # The Python guide's ctypes program prints the worked example too (not
  # with a sanitizer's library, which an uninstrumented interpreter cannot load).
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    add_test(NAME hosts.python_ctypes
      COMMAND Python3::Interpreter ${check_docs} output ${readme} worked-example.output
              ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/docs/hosts/python/worked_example.py
              $<TARGET_FILE:fourier>)
    list(APPEND fourier_docs_tests hosts.python_ctypes)
  endif()
  file(GLOB guides CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
       ${PROJECT_SOURCE_DIR}/docs/hosts/*.md)
  add_test(NAME readme.excerpts
    COMMAND Python3::Interpreter ${check_docs} excerpts ${PROJECT_SOURCE_DIR} ${readme} ${guides})
  add_test(NAME readme.links
    COMMAND Python3::Interpreter ${check_docs} links ${readme} ${guides}
            ${PROJECT_SOURCE_DIR}/bench/README.md)
  list(APPEND fourier_docs_tests readme.excerpts readme.links)
endif()
set_tests_properties(${fourier_docs_tests} PROPERTIES LABELS readme)
