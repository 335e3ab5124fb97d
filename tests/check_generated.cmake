# Runs a generator (PYTHON GENERATOR ARGS) and fails unless its output is
# HEADER, byte for byte.
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${ARGS}
  OUTPUT_VARIABLE generated RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} ${ARGS} failed (${status})")
endif()
file(READ ${HEADER} committed)
if(NOT generated STREQUAL committed)
  get_filename_component(name ${HEADER} NAME)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.generated "${generated}")
  message(FATAL_ERROR "${HEADER} differs from what ${GENERATOR} ${ARGS} writes: "
                      "see ${CMAKE_CURRENT_BINARY_DIR}/${name}.generated")
endif()
