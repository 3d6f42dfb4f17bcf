# Runs the real linkfold-cli: its help and version, a command that does
# nothing and a wrong command line, an export to standard output, checking
# exit status and which stream says what.
#   cmake -DCLI=... -DVERSION=... -DDATA=... -DWORK=... -P program_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(PROGRAM "${CLI}")
include("${CMAKE_CURRENT_LIST_DIR}/../run_program.cmake")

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

run(0 --version)
if(NOT out STREQUAL "linkfold-cli ${VERSION}\n" OR NOT err STREQUAL "")
  message(FATAL_ERROR "--version printed \"${out}\", \"${err}\"")
endif()

run(2 import-bookmarks "${DATA}/not-bookmarks.html")
expect_in("${err}" "linkfold-cli: ${DATA}/not-bookmarks.html is not a bookmarks file" "stderr")
if(NOT out STREQUAL "" OR EXISTS "${WORK}/category.dat" OR EXISTS "${WORK}/entry.dat")
  message(FATAL_ERROR "a refused import wrote something: ${out}")
endif()

run(2 build --color1 pink)
expect_in("${err}" "Unknown colour \"pink\"" "stderr")

run(0 import-bookmarks "${DATA}/chrome.html")
expect_in("${err}" "Added 3 links to 2 categories" "stderr")
if(NOT out STREQUAL "")
  message(FATAL_ERROR "import-bookmarks wrote to standard output: ${out}")
endif()
run(0 build)
if(NOT EXISTS "${WORK}/menu.htm")
  message(FATAL_ERROR "build wrote no menu.htm")
endif()

# The bookmarks on standard output are the file's bytes, and nothing else.
run(0 export-bookmarks exported.html)
file(READ "${WORK}/exported.html" exported)
run(0 export-bookmarks -)
if(NOT out STREQUAL exported)
  message(FATAL_ERROR "export-bookmarks - printed other bytes than the file holds:\n${out}")
endif()
expect_in("${err}" "Wrote 3 links in 2 folders to standard output." "stderr")
if(EXISTS "${WORK}/-")
  message(FATAL_ERROR "export-bookmarks - wrote a file named -")
endif()

# An error about a data file names the data folder, absolute.
file(MAKE_DIRECTORY "${WORK}/broken/category.dat")
run(2 --dir broken list)
expect_in("${err}" "linkfold-cli: Cannot open category.dat: it is a folder, not a file (in the data folder ${WORK}/broken)" "stderr")
