# What `cmake --install` puts where (GNUInstallDirs): the game, its desktop entry, its icon at the
# usual sizes and its manual page. The icons are painted at build time by tools/icon, so the
# picture follows the game's palette and no binary image is kept in the tree.
include(GNUInstallDirs)

add_executable(sticktower_icon ${PROJECT_SOURCE_DIR}/tools/icon/main.cpp
                               ${PROJECT_SOURCE_DIR}/tools/icon/IconPainter.cpp)
target_link_libraries(sticktower_icon PRIVATE st_render)

set(ST_ICON_SIZES 48 64 128 256)
set(icons "")
foreach(size IN LISTS ST_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/sticktower-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND sticktower_icon ${icon} ${size}
    DEPENDS sticktower_icon
    COMMENT "Painting the ${size} px icon" VERBATIM)
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME sticktower.png)
endforeach()
add_custom_target(sticktower_icons ALL DEPENDS ${icons})

# The manual page carries the project's version.
configure_file(${PROJECT_SOURCE_DIR}/data/sticktower.6.in ${CMAKE_BINARY_DIR}/sticktower.6 @ONLY)

install(TARGETS sticktower RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/sticktower.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/sticktower.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
