# Runs the real linkfold-cli: its help, a failing command and a wrong command
# line, checking exit status and which stream says what.
#   cmake -DCLI=... -DDATA=... -DWORK=... -P program_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run expected_status)
  execute_process(COMMAND "${CLI}" ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "${expected_status}")
    message(FATAL_ERROR "linkfold-cli ${ARGN}: exit status ${status}, expected ${expected_status}\n"
                        "stdout: ${out}\nstderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in text needle what)
  string(FIND "${text}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what} lacks \"${needle}\":\n${text}")
  endif()
endfunction()

run(0 --help)
foreach(word "build" "list [--json]" "import-bookmarks FILE" "export-bookmarks FILE" "--dir FOLDER")
  expect_in("${out}" "${word}" "--help")
endforeach()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "--help wrote to standard error: ${err}")
endif()

run(1 import-bookmarks "${DATA}/not-bookmarks.html")
expect_in("${err}" "linkfold-cli: ${DATA}/not-bookmarks.html is not a bookmarks file" "stderr")
if(NOT out STREQUAL "" OR EXISTS "${WORK}/category.dat" OR EXISTS "${WORK}/entry.dat")
  message(FATAL_ERROR "a refused import wrote something: ${out}")
endif()

run(2 build --color1 pink)
expect_in("${err}" "Unknown colour \"pink\"" "stderr")

run(0 import-bookmarks "${DATA}/chrome.html")
expect_in("${out}" "Added 3 links to 2 categories" "stdout")
run(0 build)
if(NOT EXISTS "${WORK}/menu.htm")
  message(FATAL_ERROR "build wrote no menu.htm")
endif()
