# The online client's libraries on the desktop: libwebsockets for the room's socket and msgpack-c's
# header-only C++ API for its messages (without Boost).
pkg_check_modules(LWS REQUIRED IMPORTED_TARGET libwebsockets)
add_library(st_websocket INTERFACE)
target_link_libraries(st_websocket INTERFACE PkgConfig::LWS)
find_path(MSGPACK_INCLUDE_DIR msgpack.hpp REQUIRED)
add_library(st_msgpack INTERFACE)
target_include_directories(st_msgpack SYSTEM INTERFACE ${MSGPACK_INCLUDE_DIR})
target_compile_definitions(st_msgpack INTERFACE MSGPACK_NO_BOOST)
