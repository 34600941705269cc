# The online client alone in a page (tests/web/online-probe), for tests/web/online.test.mjs: built
# only when asked for (cmake --build DIR --target online_probe), into DIR/online-probe.
set(probe_site ${CMAKE_BINARY_DIR}/online-probe)
add_executable(online_probe EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/web/online-probe/OnlineProbe.cpp)
target_link_libraries(online_probe PRIVATE st_online st_websocket nlohmann_json::nlohmann_json)
set_target_properties(online_probe PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${probe_site})
target_link_options(online_probe PRIVATE -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_malloc,_free
                    -sALLOW_MEMORY_GROWTH=1)
add_custom_command(TARGET online_probe POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/tests/web/online-probe/index.html
          ${probe_site}/index.html
  VERBATIM)
