# For the scripts that run a real program: run(expected_status ARGS...) runs
# ${PROGRAM} with ARGS in ${WORK}, stops the script unless it ends with
# expected_status, and leaves what it printed in out and err.
function(run expected_status)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "${expected_status}")
    get_filename_component(name "${PROGRAM}" NAME)
    message(FATAL_ERROR "${name} ${ARGN}: exit status ${status}, expected ${expected_status}\n"
                        "stdout: ${out}\nstderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
