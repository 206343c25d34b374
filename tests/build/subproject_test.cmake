# Configures and builds tests/build/subproject (the SDK added with add_subdirectory) in WORK, with
# only the targets the application needs, and runs its two programs.
#   cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -P subproject_test.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${output}")
  endif()
  message(STATUS "${output}")
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE}/tests/build/subproject -B ${WORK} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Release -DORVI_SOURCE_DIR=${SOURCE})
run(${CMAKE_COMMAND} --build ${WORK} --target orvi_subproject_consumer orvi_subproject_colour)
run(${WORK}/orvi_subproject_consumer)
run(${WORK}/orvi_subproject_colour)
