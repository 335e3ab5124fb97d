# Builds fourier.dll again, from a copy of the sources in another directory,
# and demands the bytes of the build under test: the DLL, both import
# libraries and the ZIP (packed from each build with the same
# SOURCE_DATE_EPOCH, the time its entries carry).
#   cmake -DSOURCE_DIR=src -DBUILD_DIR=build -DTOOLCHAIN_NAME=toolchain-....cmake
#         -DGENERATOR=gen -DBUILD_TYPE=Release -DCPACK=cpack -DOUTPUT_DIR=dir -P this
# Only the library, its import libraries, the command-line tool and the
# package are built again.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE_DIR BUILD_DIR TOOLCHAIN_NAME GENERATOR CPACK OUTPUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}: ${status}\n${output}")
  endif()
endfunction()

# Another checkout: the same files at another path, with other build paths.
file(REMOVE_RECURSE ${OUTPUT_DIR})
set(copy ${OUTPUT_DIR}/another-checkout)
set(rebuild ${OUTPUT_DIR}/another-build-tree)
# Everything at the top of the sources but version control and the build trees.
file(GLOB entries LIST_DIRECTORIES true ${SOURCE_DIR}/*)
set(sources "")
foreach(entry ${entries})
  cmake_path(IS_PREFIX entry ${BUILD_DIR} holds_build_tree)
  get_filename_component(name ${entry} NAME)
  if(NOT holds_build_tree AND NOT name STREQUAL ".git" AND NOT name STREQUAL "build")
    list(APPEND sources ${entry})
  endif()
endforeach()
file(COPY ${sources} DESTINATION ${copy})
run(${CMAKE_COMMAND} -S ${copy} -B ${rebuild} -G ${GENERATOR}
    --toolchain ${copy}/cmake/${TOOLCHAIN_NAME} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DFOURIER_BUILD_TESTS=OFF -DFOURIER_BUILD_CLI=ON)
run(${CMAKE_COMMAND} --build ${rebuild} --parallel 2)

# The entries of both ZIPs carry one time, whatever the files' times.
string(TIMESTAMP epoch "%s" UTC)
set(trees ${BUILD_DIR} ${rebuild})
set(zips "")
foreach(index 0 1)
  list(GET trees ${index} tree)
  set(package ${OUTPUT_DIR}/package-${index})
  run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
      ${CPACK} --config ${tree}/CPackConfig.cmake -G ZIP -B ${package})
  file(GLOB zip ${package}/*.zip)
  list(LENGTH zip count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "want one ZIP in ${package}, found: ${zip}")
  endif()
  list(APPEND zips ${zip})
endforeach()

set(different "")
foreach(file bin/fourier.dll bin/fourier-analyse.exe lib/libfourier.dll.a lib/fourier.lib ZIP)
  if(file STREQUAL "ZIP")
    list(GET zips 0 first)
    list(GET zips 1 second)
  else()
    set(first ${BUILD_DIR}/${file})
    set(second ${rebuild}/${file})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND different "${first} and ${second}")
  endif()
endforeach()
if(different)
  string(REPLACE ";" "\n  " different "${different}")
  message(FATAL_ERROR "not byte for byte identical:\n  ${different}")
endif()
message(STATUS "${BUILD_DIR} and ${rebuild}: fourier.dll, fourier-analyse.exe, libfourier.dll.a, "
               "fourier.lib and the ZIP byte for byte identical")
