# st_module(name [DEPS dep...] [PRIVATE dep...] [DESKTOP file...])
#
# Declares the static library st_<name> from src/<name>/*.cpp. In the browser build
# (Emscripten) the files named DESKTOP are left out and src/<name>/web/*.cpp, the module's
# browser back ends behind the same headers, come in. A dependency that names a
# module must already be declared, so modules can only be listed bottom-up and the link
# graph has no cycle; other dependencies (imported targets) pass through to CMake. The
# module links exactly what it names; ST_MODULE_GRAPH records the module edges for the
# include check in tests/.
function(st_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPS;PRIVATE;DESKTOP")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/src/app/main\\.cpp$")
  if(EMSCRIPTEN)
    foreach(file IN LISTS arg_DESKTOP)
      list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${name}/${file})
    endforeach()
    file(GLOB web_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/web/*.cpp)
    list(FILTER web_sources EXCLUDE REGEX ".*/src/app/web/main\\.cpp$")
    list(APPEND sources ${web_sources})
  endif()
  if(NOT sources)
    message(FATAL_ERROR "module ${name}: no sources in src/${name}")
  endif()
  add_library(st_${name} STATIC ${sources})
  target_include_directories(st_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  set(modules "")
  foreach(dep IN LISTS arg_DEPS)
    if(dep MATCHES "::" OR dep MATCHES "^st_")
      target_link_libraries(st_${name} PUBLIC ${dep})
    elseif(TARGET st_${dep})
      target_link_libraries(st_${name} PUBLIC st_${dep})
      list(APPEND modules ${dep})
    else()
      message(FATAL_ERROR "module ${name} depends on ${dep}, which is not declared before it")
    endif()
  endforeach()
  foreach(dep IN LISTS arg_PRIVATE)
    target_link_libraries(st_${name} PRIVATE ${dep})
  endforeach()
  list(JOIN modules "," joined)
  set_property(GLOBAL APPEND PROPERTY ST_MODULE_GRAPH "${name}:${joined}")
endfunction()
