# Runs the real linkfold without a display: a folder or command line that
# cannot be used is named on standard error with exit status 2 before any
# window is tried; a missing folder is created only once a window can open.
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

# Without a display only Linkfold's own message is shown, nothing of Qt's,
# and the missing folder is not created: it is made only once a window can
# open. The variables are unset, as on a server or in a plain root shell.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
function(expect_no_display)
  if(NOT err STREQUAL "Linkfold cannot open its window: no display could be reached.\n" OR NOT out STREQUAL "")
    message(FATAL_ERROR "without a display linkfold said\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()
run(2 "${WORK}/new/and deeper")
expect_no_display()
run(2)
expect_no_display()
if(EXISTS "${WORK}/new")
  message(FATAL_ERROR "linkfold created the folder it was given without a display")
endif()
file(GLOB left RELATIVE "${WORK}" "${WORK}/*")
if(NOT left STREQUAL "a-file")
  message(FATAL_ERROR "a start without a display left files behind: ${left}")
endif()
