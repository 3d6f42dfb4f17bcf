# What the tests build on, found once for the suites (tests/) and for their
# ThreadSanitizer build (tests/threads/): GoogleTest, threads, cpp-httplib with
# OpenSSL for the loopback web servers, nlohmann-json for the helper's
# messages, and Qt for the windows.
find_package(GTest REQUIRED)
include(GoogleTest)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
if(LINKFOLD_BUILD_UI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
endif()
