# Runs "pascal_host unmasked KIND" and checks that the call faulted inside
# fourier.dll: the runtime's default control words were in force ($1372,
# $1900), the program ended with runtime error ERROR (its exit status too),
# and the address of the error (on stderr) lies in the DLL's image.
#   cmake -DHOST=pascal_host.exe -DKIND=zero -DERROR=207 [-DEMULATOR=wine] -P this
execute_process(COMMAND ${EMULATOR} ${HOST} unmasked ${KIND}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(ran "pascal_host unmasked ${KIND}: exit ${status}\n-- stdout:\n${out}-- stderr:\n${err}")
if(NOT out MATCHES "control words \\$1372 \\$1900\n")
  message(FATAL_ERROR "not the runtime's default control words: ${ran}")
endif()
if(NOT out MATCHES "fourier\\.dll at \\$([0-9A-F]+) size \\$([0-9A-F]+)\n")
  message(FATAL_ERROR "no module range: ${ran}")
endif()
math(EXPR dll_start "0x${CMAKE_MATCH_1}")
math(EXPR dll_end "0x${CMAKE_MATCH_1} + 0x${CMAKE_MATCH_2}")
if(out MATCHES "the call returned")
  message(FATAL_ERROR "the call returned, with exceptions unmasked: ${ran}")
endif()
if(NOT status EQUAL ERROR OR NOT err MATCHES "Runtime error ${ERROR} at \\$([0-9A-F]+)\n")
  message(FATAL_ERROR "want runtime error ${ERROR}: ${ran}")
endif()
math(EXPR address "0x${CMAKE_MATCH_1}")
if(address LESS dll_start OR address GREATER_EQUAL dll_end)
  message(FATAL_ERROR "the error is not inside fourier.dll: ${ran}")
endif()
message(STATUS "runtime error ${ERROR} inside fourier.dll, as the runtime's defaults make it")
