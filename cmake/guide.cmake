# The teachers' guide as one HTML file with its pictures inside, read in a browser as it stands:
# the package installs it in its documentation folder, the Windows archive carries it.
find_program(BOMBDROP_CMARK_GFM cmark-gfm)
if(NOT BOMBDROP_CMARK_GFM)
  message(FATAL_ERROR "cmark-gfm is missing, which makes the teachers' guide a web page: "
                      "install Debian's cmark-gfm package (apt-get install cmark-gfm).")
endif()
set(BOMBDROP_GUIDE_HTML "${CMAKE_BINARY_DIR}/guide/README.ru.html")
add_custom_command(
  OUTPUT "${BOMBDROP_GUIDE_HTML}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/guide"
  COMMAND sh "${CMAKE_SOURCE_DIR}/tools/guide_html.sh" "${CMAKE_SOURCE_DIR}/README.ru.md"
          "${BOMBDROP_GUIDE_HTML}"
  DEPENDS "${CMAKE_SOURCE_DIR}/README.ru.md" "${CMAKE_SOURCE_DIR}/docs/hit.png"
          "${CMAKE_SOURCE_DIR}/tools/guide_html.sh"
  COMMENT "Making the teachers' guide a web page")
add_custom_target(bombdrop-guide ALL DEPENDS "${BOMBDROP_GUIDE_HTML}")
