# The web build: emscripten's toolchain, whose sysroot holds only its own libc,
# libc++, OpenAL, SDL and GLES headers. What the native build finds on the
# system is stood in for here.
#
# Header-only and header-side pieces come from Debian's -dev packages: their
# headers are the same for any target. Libraries that would need compiling
# (Recast/Detour, Bullet) have no source on this machine, so their headers are
# here for the engine's backends to compile against, but nothing links them
# yet: the web build stops at the libraries.

# Every file sees the stand-ins for what this libc++ lacks. Its coroutines are
# still std::experimental ones, which clang 14 warns it will stop taking.
target_compile_options(ga_options INTERFACE
    "SHELL:-include ${PROJECT_SOURCE_DIR}/src/platform/std_compat.hpp"
    -Wno-deprecated-experimental-coroutine)

# Pointing at /usr/include itself would shadow the sysroot's libc, so each
# package gets a folder of its own holding a link to its headers.
function(ga_web_headers target link_name system_dir)
    string(MAKE_C_IDENTIFIER ${target} folder)
    set(dir ${CMAKE_BINARY_DIR}/web-headers/${folder})
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${system_dir} ${dir}/${link_name} SYMBOLIC)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    target_include_directories(${target} SYSTEM INTERFACE ${dir} ${ARGN})
endfunction()

if(NOT EXISTS /usr/include/nlohmann/json.hpp)
    message(FATAL_ERROR "web build: nlohmann-json3-dev is missing (scripts/install-deps --web)")
endif()
ga_web_headers(nlohmann_json::nlohmann_json nlohmann /usr/include/nlohmann)

if(NOT EXISTS /usr/include/recastnavigation/DetourCrowd.h)
    message(FATAL_ERROR "web build: librecast-dev is missing (scripts/install-deps --web)")
endif()
ga_web_headers(ga_web_recast_headers recastnavigation /usr/include/recastnavigation
    ${CMAKE_BINARY_DIR}/web-headers/ga_web_recast_headers/recastnavigation)
foreach(lib Recast Detour DetourCrowd)
    add_library(Recast::${lib} ALIAS ga_web_recast_headers)
endforeach()

if(NOT EXISTS /usr/include/bullet/btBulletCollisionCommon.h)
    message(FATAL_ERROR "web build: libbullet-dev is missing (scripts/install-deps --web)")
endif()
ga_web_headers(ga_web_bullet_headers bullet /usr/include/bullet)
set(GA_BULLET_INCLUDE_DIR ${CMAKE_BINARY_DIR}/web-headers/ga_web_bullet_headers/bullet)

# emscripten's own OpenAL (Web Audio underneath).
add_library(OpenAL::OpenAL INTERFACE IMPORTED GLOBAL)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

# stb is header-only too.
ga_web_headers(ga_web_stb_headers stb /usr/include/stb
    ${CMAKE_BINARY_DIR}/web-headers/ga_web_stb_headers/stb)
