# The native case printer, built for the build machine as an external project
# (this directory's CMakeLists.txt), at FOURIER_NATIVE_PRINTER.
include(ExternalProject)
ExternalProject_Add(native_cases
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/native
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/native/print_cases)
set(FOURIER_NATIVE_PRINTER ${CMAKE_CURRENT_BINARY_DIR}/native/print_cases)
