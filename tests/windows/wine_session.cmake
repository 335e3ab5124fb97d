# Starts or stops the Wine session that the tests share.
#   cmake -DACTION=start|stop -DWINE=wine -DWINESERVER=wineserver -DLOG_DIR=dir -P this
# start: a wineserver that stays until the stop, so that every Wine process
# after the first starts in tens of milliseconds; then wineboot, which
# creates the prefix (WINEPREFIX, from the environment) on first use and
# starts the session's services. Every output goes to files: the server and
# the services live on, and one holding a test's pipe would keep ctest
# waiting for it until the session ends.
# stop: ends the session.

function(end_session)
  foreach(option -k -w)
    execute_process(COMMAND ${WINESERVER} ${option} INPUT_FILE /dev/null
                    OUTPUT_FILE ${LOG_DIR}/wineserver-stop.log ERROR_FILE ${LOG_DIR}/wineserver-stop.log)
  endforeach()
endfunction()

function(start_session)
  # Every handle, thread and mapping of every Wine process is a descriptor
  # in the server, and ctest -j 4 has the server hold some 450: it starts
  # with its soft descriptor limit raised to the hard one, not with the one
  # it would inherit (1024 by Linux's default). It persists until the stop,
  # so that no test ever starts a server of its own, with the inherited limit.
  execute_process(COMMAND sh -c "ulimit -S -n \"$(ulimit -H -n)\" && exec \"$0\" -p"
                          ${WINESERVER}
                  INPUT_FILE /dev/null OUTPUT_FILE ${LOG_DIR}/wineserver.log
                  ERROR_FILE ${LOG_DIR}/wineserver.log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed (${status}), see ${LOG_DIR}/wineserver.log")
  endif()
  execute_process(COMMAND ${WINE} wineboot --init
                  INPUT_FILE /dev/null OUTPUT_FILE ${LOG_DIR}/wineboot.log
                  ERROR_FILE ${LOG_DIR}/wineboot.log RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${status}), see ${LOG_DIR}/wineboot.log")
  endif()
endfunction()

if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})  # wineserver runs in it
  # A session left over from an interrupted run would refuse a new server.
  end_session()
  if(NOT EXISTS $ENV{WINEPREFIX}/system.reg)
    # A new prefix's registry is in the server alone until the server
    # saves it; the descriptor shortage test copies the files, so the
    # session that creates the prefix ends once to write them.
    start_session()
    end_session()
  endif()
  start_session()
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND ${WINESERVER} -k INPUT_FILE /dev/null
                  OUTPUT_FILE ${LOG_DIR}/wineserver-stop.log ERROR_FILE ${LOG_DIR}/wineserver-stop.log)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
