# FOURIER_BUILD_TESTS: ON, OFF or AUTO.
#
# AUTO (the default at the top level) builds the tests when what they need is
# found, and leaves them out otherwise, so that a machine with only a compiler
# and CMake builds the library and the example. It is decided afresh at every
# configure: installing the dependencies later turns the tests on without
# clearing the cache. ON demands them and stops with the list of what is
# missing. The configure output says which it is and why.
#
# Afterwards FOURIER_BUILD_TESTS reads ON or OFF (a normal variable over the
# cache entry), so that `if(FOURIER_BUILD_TESTS)` means what it says.
#
# What the tests need: natively GoogleTest, MPFR (through pkg-config) and
# Python 3; for a Windows target the emulator that runs its programs (Wine),
# wineserver, clang, lld-link and Python 3; for another Linux target the
# emulator (qemu-user) and Python 3.
if(PROJECT_IS_TOP_LEVEL)
  set(fourier_tests_default AUTO)
else()
  set(fourier_tests_default OFF)
endif()
set(FOURIER_BUILD_TESTS ${fourier_tests_default} CACHE STRING
    "Build the tests: ON, OFF, or AUTO (when GoogleTest, MPFR and Python, or Wine and its tools, are found)")
set_property(CACHE FOURIER_BUILD_TESTS PROPERTY STRINGS AUTO ON OFF)

# Sets <out> to the list of what the tests need and this machine lacks.
function(fourier_missing_test_prerequisites out)
  set(missing "")
  if(CMAKE_CROSSCOMPILING)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    if(NOT emulator)
      list(APPEND missing "an emulator (CMAKE_CROSSCOMPILING_EMULATOR, e.g. wine)")
    else()
      find_program(fourier_emulator_path NAMES ${emulator} NO_CACHE)
      if(NOT fourier_emulator_path)
        list(APPEND missing "${emulator}")
      endif()
    endif()
  endif()
  if(WIN32)
    find_program(FOURIER_WINESERVER wineserver)
    find_program(FOURIER_CLANG NAMES clang-14 clang)
    find_program(FOURIER_LLD_LINK NAMES lld-link-14 lld-link)
    foreach(tool wineserver clang lld-link)
      string(TOUPPER "FOURIER_${tool}" variable)
      string(REPLACE "-" "_" variable "${variable}")
      if(NOT ${variable})
        list(APPEND missing ${tool})
      endif()
    endforeach()
  elseif(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND missing GoogleTest)
    endif()
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(FOURIER_PROBE_MPFR QUIET mpfr)
    endif()
    if(NOT FOURIER_PROBE_MPFR_FOUND)
      list(APPEND missing "MPFR (through pkg-config)")
    endif()
  endif()
  find_package(Python3 QUIET COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    list(APPEND missing "Python 3")
  endif()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

if(WIN32)
  set(fourier_test_needs "Wine, wineserver, clang, lld-link and Python 3")
elseif(EMSCRIPTEN)
  set(fourier_test_needs "node and Python 3")
elseif(CMAKE_CROSSCOMPILING)
  set(fourier_test_needs "qemu-user and Python 3")
else()
  set(fourier_test_needs "GoogleTest, MPFR and Python 3")
endif()
string(TOUPPER "${FOURIER_BUILD_TESTS}" fourier_tests_choice)
if(fourier_tests_choice STREQUAL "AUTO")
  fourier_missing_test_prerequisites(fourier_tests_missing)
  if(fourier_tests_missing)
    string(REPLACE ";" ", " fourier_tests_missing "${fourier_tests_missing}")
    message(STATUS "fourier: tests not built: ${fourier_tests_missing} not found "
                   "(scripts/install-test-deps installs them; -DFOURIER_BUILD_TESTS=ON demands them)")
    set(FOURIER_BUILD_TESTS OFF)
  else()
    message(STATUS "fourier: tests built (${fourier_test_needs} found; "
                   "-DFOURIER_BUILD_TESTS=OFF leaves them out)")
    set(FOURIER_BUILD_TESTS ON)
  endif()
elseif(FOURIER_BUILD_TESTS)
  fourier_missing_test_prerequisites(fourier_tests_missing)
  if(fourier_tests_missing)
    string(REPLACE ";" ", " fourier_tests_missing "${fourier_tests_missing}")
    message(FATAL_ERROR "FOURIER_BUILD_TESTS is ON, but the tests need ${fourier_tests_missing}: "
                        "scripts/install-test-deps installs them, -DFOURIER_BUILD_TESTS=AUTO "
                        "builds without the tests")
  endif()
  message(STATUS "fourier: tests built (FOURIER_BUILD_TESTS=${FOURIER_BUILD_TESTS})")
  set(FOURIER_BUILD_TESTS ON)
else()
  message(STATUS "fourier: tests not built (FOURIER_BUILD_TESTS=${FOURIER_BUILD_TESTS})")
  set(FOURIER_BUILD_TESTS OFF)
endif()
