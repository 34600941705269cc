# The browser page: sticktower.js and .wasm from src/app/web/main.cpp, the UI fonts packed into
# sticktower.data at the path the game reads them from, and web/index.html, all in build/web/site.
# The same module runs under Node too (server/src/boards/wasmReplay.js), for the verifiers' replays.
set(site ${CMAKE_BINARY_DIR}/site)
set(fonts /usr/share/fonts/truetype/dejavu)
add_executable(sticktower_web ${PROJECT_SOURCE_DIR}/src/app/web/main.cpp)
target_link_libraries(sticktower_web PRIVATE st_app)
set_target_properties(sticktower_web PROPERTIES OUTPUT_NAME sticktower SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(sticktower_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,FS,callMain
  -sENVIRONMENT=web,node
  -lidbfs.js
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_link_options(sticktower_web PRIVATE -sASSERTIONS=2 -sSAFE_HEAP=1)
endif()
add_custom_command(TARGET sticktower_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/index.html ${site}/index.html
  VERBATIM)
# The boards' gzip in the page: Debian's own zlib source (scripts/zlib-source.sh, fetched once
# into build/zlib for every build folder), its deflate side compiled here as the desktop's libz.
set(zlib_dir ${PROJECT_SOURCE_DIR}/build/zlib)
if(NOT EXISTS ${zlib_dir}/source/deflate.c)
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/zlib-source.sh ${zlib_dir} COMMAND_ERROR_IS_FATAL ANY)
endif()
add_library(st_web_zlib STATIC ${zlib_dir}/source/adler32.c ${zlib_dir}/source/crc32.c ${zlib_dir}/source/deflate.c
                               ${zlib_dir}/source/trees.c ${zlib_dir}/source/zutil.c)
target_include_directories(st_web_zlib SYSTEM PUBLIC ${zlib_dir}/source)
target_compile_options(st_web_zlib PRIVATE -w)  # its own code, as shipped
target_link_libraries(st_boards PRIVATE st_web_zlib)
# The online client alone in a page, for its browser test.
include(cmake/WebOnlineProbe.cmake)
