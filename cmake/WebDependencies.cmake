# The browser build's libraries. Bullet is Debian's source compiled with emcc (scripts/web-build.sh
# passes its prefix, with WebAssembly SIMD); the header-only libraries are Debian's, reached through links of their own
# so that no host header but theirs is on the include path. SQLite, SDL2, curl and epoxy have
# browser back ends instead (src/*/web).
set(ST_WEB_BULLET_PREFIX "" CACHE PATH "Where Bullet compiled with emcc is installed")
if(NOT EXISTS "${ST_WEB_BULLET_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "ST_WEB_BULLET_PREFIX must name Bullet built with emcc: run scripts/web-build.sh")
endif()
add_library(st_bullet INTERFACE)
target_include_directories(st_bullet SYSTEM INTERFACE ${ST_WEB_BULLET_PREFIX}/include/bullet)
target_link_libraries(st_bullet INTERFACE ${ST_WEB_BULLET_PREFIX}/lib/libBulletDynamics.a
                                          ${ST_WEB_BULLET_PREFIX}/lib/libBulletCollision.a
                                          ${ST_WEB_BULLET_PREFIX}/lib/libLinearMath.a)
# Bullet's classes are laid out by its SIMD (scripts/web-build.sh): code that includes its headers
# is compiled alike.
target_compile_options(st_bullet INTERFACE -msimd128 -msse4.1)

set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install nlohmann-json3-dev and libstb-dev")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()
add_library(st_stb INTERFACE)
target_include_directories(st_stb SYSTEM INTERFACE ${host_headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${host_headers})
# msgpack-c's C++ API is headers only (Debian's libmsgpack-cxx-dev), without Boost; the room's socket
# is the browser's, through Emscripten's WebSocket library.
foreach(entry msgpack msgpack.hpp)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: install libmsgpack-cxx-dev")
  endif()
  file(CREATE_LINK /usr/include/${entry} ${host_headers}/${entry} SYMBOLIC)
endforeach()
add_library(st_msgpack INTERFACE)
target_include_directories(st_msgpack SYSTEM INTERFACE ${host_headers})
target_compile_definitions(st_msgpack INTERFACE MSGPACK_NO_BOOST)
add_library(st_websocket INTERFACE)
target_link_options(st_websocket INTERFACE -lwebsocket.js)
# Names the desktop links take; in the browser they are part of the runtime or not needed.
foreach(name Threads::Threads SQLite::SQLite3 SDL2::SDL2 CURL::libcurl PkgConfig::EPOXY)
  add_library(${name} INTERFACE IMPORTED)
endforeach()

# The game throws and catches (bad options, documents from the network): the browser's own
# WebAssembly exceptions, which cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Emscripten 3.1.6's clang 14 and libc++ 13 know coroutines only as the TS (runtime/Routine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
