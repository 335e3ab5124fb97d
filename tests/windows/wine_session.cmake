# Starts or stops the Wine session that the tests share.
#   cmake -DACTION=start|stop -DWINE=wine -DWINESERVER=wineserver -DLOG_DIR=dir -P this
# start: a wineserver that outlives each test by 30 s, so that every Wine
# process after the first starts in tens of milliseconds; then wineboot,
# which creates the prefix (WINEPREFIX, from the environment) on first use
# and starts the session's services. Every output goes to files: the server
# and the services live on, and one holding a test's pipe would keep ctest
# waiting for it until the session ends.
# stop: ends the session.
if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})  # wineserver runs in it
  # A session left over from an interrupted run would refuse a new server.
  foreach(option -k -w)
    execute_process(COMMAND ${WINESERVER} ${option} INPUT_FILE /dev/null
                    OUTPUT_FILE ${LOG_DIR}/wineserver-stop.log ERROR_FILE ${LOG_DIR}/wineserver-stop.log)
  endforeach()
  execute_process(COMMAND ${WINESERVER} -p30
                  INPUT_FILE /dev/null OUTPUT_FILE ${LOG_DIR}/wineserver.log
                  ERROR_FILE ${LOG_DIR}/wineserver.log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineserver -p30 failed (${status}), see ${LOG_DIR}/wineserver.log")
  endif()
  execute_process(COMMAND ${WINE} wineboot --init
                  INPUT_FILE /dev/null OUTPUT_FILE ${LOG_DIR}/wineboot.log
                  ERROR_FILE ${LOG_DIR}/wineboot.log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${status}), see ${LOG_DIR}/wineboot.log")
  endif()
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k INPUT_FILE /dev/null
                  OUTPUT_FILE ${LOG_DIR}/wineserver-stop.log ERROR_FILE ${LOG_DIR}/wineserver-stop.log)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
