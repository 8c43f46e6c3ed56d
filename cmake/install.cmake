# Installation as Debian users expect it, and the Debian package made from it by CPack.

include(GNUInstallDirs)

# The icons of the hicolor theme, drawn at build time from the program's own pictures.
add_executable(bombdrop-make-icons tools/make_icons.cpp)
target_link_libraries(bombdrop-make-icons PRIVATE bombdrop_core)
set(BOMBDROP_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
add_custom_command(
  OUTPUT "${BOMBDROP_ICON_DIR}/256x256/apps/bombdrop.png" "${CMAKE_BINARY_DIR}/bombdrop.ico"
  COMMAND bombdrop-make-icons "${BOMBDROP_ICON_DIR}" --ico "${CMAKE_BINARY_DIR}/bombdrop.ico"
  DEPENDS bombdrop-make-icons
  COMMENT "Drawing the icons")
add_custom_target(bombdrop-icons ALL DEPENDS "${BOMBDROP_ICON_DIR}/256x256/apps/bombdrop.png")
