# GoogleTest for the web build's test programs: there is no wasm package of
# it, so it is built from Debian's sources (googletest) like any library of ours.
set(GA_GTEST_SOURCE /usr/src/googletest)
if(NOT EXISTS ${GA_GTEST_SOURCE}/googletest/CMakeLists.txt)
    message(FATAL_ERROR "web build: GoogleTest's sources are missing from ${GA_GTEST_SOURCE} (package googletest)")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "no threads in the web build" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GA_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# How ctest runs a program of the web build: node, with the flag this
# emscripten's output needs.
find_program(GA_NODE node REQUIRED)
set(GA_WEB_TEST_RUNNER ${GA_NODE} --no-experimental-fetch)
