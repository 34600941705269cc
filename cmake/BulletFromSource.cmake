# The desktop's Bullet: Debian's own source (scripts/bullet-source.sh) compiled at configure time
# for x86-64-v2 with its SSE row solvers on, the same for every build folder of the checkout and
# built once into ST_BULLET_CACHE. One build takes one code path on every machine it starts on
# (no FMA, no choice by processor at run time), so a recording replays to the same poses
# anywhere. Defines st_bullet; whatever includes Bullet's headers must link it, for its flags.
option(ST_BULLET_FROM_SOURCE "Bullet built from source as below; OFF links Debian's libbullet-dev (to compare)" ON)
if(NOT ST_BULLET_FROM_SOURCE)
  find_package(Bullet REQUIRED)  # module mode: Debian's config package is broken
  add_library(st_bullet INTERFACE)
  target_include_directories(st_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(st_bullet INTERFACE ${BULLET_LIBRARIES})
  return()
endif()
set(ST_BULLET_CACHE "${CMAKE_SOURCE_DIR}/build/bullet" CACHE PATH "Where Bullet's source and its desktop build are kept")
# SSE4.1 is what turns Bullet's SIMD on (bullet-source.sh); v2 has no FMA, which would change results.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(ST_BULLET_ARCH -march=x86-64-v2)
else()
  set(ST_BULLET_ARCH "")  # Bullet's scalar paths, as Debian builds them
endif()

set(bullet_source "${ST_BULLET_CACHE}/source")
# Keyed by what it is built with, so a change of compiler or flags builds it anew.
list(JOIN ST_BULLET_ARCH " " bullet_arch)
set(bullet_flags "-O2 ${bullet_arch}")
set(bullet_key "${CMAKE_CXX_COMPILER_ID}-${CMAKE_CXX_COMPILER_VERSION} ${bullet_flags}")
string(MD5 bullet_hash "${bullet_key}")
string(SUBSTRING "${bullet_hash}" 0 8 bullet_hash)
set(bullet_prefix "${ST_BULLET_CACHE}/native-${bullet_hash}")

file(MAKE_DIRECTORY "${ST_BULLET_CACHE}")
# Build folders configured at the same time build it once.
file(LOCK "${ST_BULLET_CACHE}/native.lock" GUARD FILE TIMEOUT 1200)
if(NOT EXISTS "${bullet_prefix}/done")
  if(NOT EXISTS "${bullet_source}/.sticktower-simd")
    message(STATUS "Fetching Bullet's source with apt-get source")
    execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/bullet-source.sh" "${ST_BULLET_CACHE}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Bullet's source could not be fetched (scripts/bullet-source.sh)")
    endif()
  endif()
  message(STATUS "Building Bullet from source (${bullet_key}) into ${bullet_prefix}")
  file(REMOVE_RECURSE "${bullet_prefix}")
  set(bullet_build "${bullet_prefix}-build")
  # Only the three libraries the game links, single precision as in Debian's binary package.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${bullet_source}" -B "${bullet_build}" -G Ninja -Wno-dev
            -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=${bullet_flags} -DNDEBUG"
            "-DCMAKE_C_FLAGS_RELEASE=${bullet_flags} -DNDEBUG" "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
            "-DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}" "-DCMAKE_INSTALL_PREFIX=${bullet_prefix}"
            -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF
            -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF
            -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF
            -DUSE_GRAPHICAL_BENCHMARK=OFF
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${bullet_build}" --target BulletDynamics BulletCollision
                            LinearMath OUTPUT_QUIET RESULT_VARIABLE failed)
  endif()
  foreach(lib LinearMath BulletCollision BulletDynamics)
    if(NOT failed)
      execute_process(COMMAND ${CMAKE_COMMAND} --install "${bullet_build}/src/${lib}" OUTPUT_QUIET
                      RESULT_VARIABLE failed)
    endif()
  endforeach()
  if(failed)
    message(FATAL_ERROR "Building Bullet from ${bullet_source} failed; its build is in ${bullet_build}")
  endif()
  file(COPY "${bullet_source}/src/btBulletCollisionCommon.h" "${bullet_source}/src/btBulletDynamicsCommon.h"
       DESTINATION "${bullet_prefix}/include/bullet")
  file(REMOVE_RECURSE "${bullet_build}")
  file(WRITE "${bullet_prefix}/done" "${bullet_key}\n")
endif()
file(LOCK "${ST_BULLET_CACHE}/native.lock" RELEASE)

add_library(st_bullet INTERFACE)
target_include_directories(st_bullet SYSTEM INTERFACE "${bullet_prefix}/include/bullet")
target_link_libraries(st_bullet INTERFACE "${bullet_prefix}/lib/libBulletDynamics.a"
                                          "${bullet_prefix}/lib/libBulletCollision.a"
                                          "${bullet_prefix}/lib/libLinearMath.a")
# Bullet's classes are laid out by these flags: code that includes its headers takes them too.
target_compile_options(st_bullet INTERFACE ${ST_BULLET_ARCH})
