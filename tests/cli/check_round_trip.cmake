# Writes fourier-analyse's output for a file of samples in one format, then
# has check_exact read it back and compare it with fourier()'s own doubles.
#   cmake -DTOOL=fourier-analyse -DCHECKER=check_exact [-DEMULATOR=wine]
#         -DSAMPLES=file -DFORMAT=exact|csv|json -DHARMONICS=count -DOUTPUT=file -P this
execute_process(COMMAND ${EMULATOR} ${TOOL} --all-fields -n ${HARMONICS} -f ${FORMAT} ${SAMPLES}
                OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE err RESULT_VARIABLE status)
# A sample that is not finite earns one warning line, nothing else may come.
if(NOT status EQUAL 0 OR NOT err MATCHES "^(fourier-analyse: warning: [^\n]*\n)?$")
  message(FATAL_ERROR "fourier-analyse -n ${HARMONICS} -f ${FORMAT} ${SAMPLES}: exit ${status}\n${err}")
endif()
execute_process(COMMAND ${EMULATOR} ${CHECKER} ${SAMPLES} ${FORMAT} ${OUTPUT}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_exact on ${OUTPUT}: exit ${status}\n${out}${err}")
endif()
message(STATUS "${out}")
