# Runs the real linkfold without a display: a folder or command line that
# cannot be used is named on standard error with exit status 2 before any
# window is tried; a missing folder is created before the window opens.
#   cmake -DLINKFOLD=... -DWORK=... -P program_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/a-file" "not a folder")

set(PROGRAM "${LINKFOLD}")
include("${CMAKE_CURRENT_LIST_DIR}/../run_program.cmake")

# The whole of standard error, and nothing on standard output.
function(expect_error expected)
  if(NOT err STREQUAL "linkfold: ${expected}\n" OR NOT out STREQUAL "")
    message(FATAL_ERROR "expected the error \"linkfold: ${expected}\", got\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()

run(2 "${WORK}/a-file")
expect_error("Cannot open the folder ${WORK}/a-file: it is a file, not a folder.")
run(2 "a-file/below")
expect_error("Cannot create the folder a-file/below: Not a directory.")
run(2 --colour red)
expect_error("Unknown option \"--colour\". Try linkfold --help.")
run(2 one two)
expect_error("Linkfold opens one folder, not 2. Try linkfold --help.")
file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
if(NOT left STREQUAL "a-file")
  message(FATAL_ERROR "a refused command line left files behind: ${left}")
endif()

# A missing folder is created, and only then is the window tried (there is
# no display here, so it says so).
run(2 "${WORK}/new/and deeper")
if(NOT IS_DIRECTORY "${WORK}/new/and deeper")
  message(FATAL_ERROR "linkfold did not create the folder it was given")
endif()
string(FIND "${err}" "Linkfold cannot open its window: no display could be reached." at)
if(at EQUAL -1)
  message(FATAL_ERROR "without a display linkfold said: ${err}")
endif()
