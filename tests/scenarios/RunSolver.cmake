# Runs the all-levels solve with as many worker processes as ctest has jobs (CTEST_PARALLEL_LEVEL), 4 by
# default: `cmake -DCHAINSHOT=<launcher> -P RunSolver.cmake`.
set(jobs 4)
if("$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(jobs $ENV{CTEST_PARALLEL_LEVEL})
endif()
message(STATUS "solve -j ${jobs}")
execute_process(COMMAND ${CHAINSHOT} solve -j ${jobs} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "solve -j ${jobs} failed (${result})")
endif()
