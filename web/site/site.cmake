# The page as a site, build-web/site/, and the same folder zipped for a school's web server:
# build-web/bombdrop-VERSION-site.zip, whose one top folder is bombdrop/ (the same name for every
# version, so that an update replaces the files where the installed apps expect them).
set(BOMBDROP_MAKE_ICONS "" CACHE FILEPATH
    "bombdrop-make-icons as the program's own build makes it (draws the site's icons)")
if(NOT EXISTS "${BOMBDROP_MAKE_ICONS}")
  message(FATAL_ERROR "BOMBDROP_MAKE_ICONS must name the icon tool made by the host build.")
endif()

set(site "${CMAKE_CURRENT_BINARY_DIR}/site")
set(site_zip "${CMAKE_CURRENT_BINARY_DIR}/bombdrop-${BOMBDROP_VERSION}-site.zip")
file(GLOB site_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/site/*")
add_custom_command(
  OUTPUT "${site}/index.html" "${site}/service-worker.js"
  COMMAND "${CMAKE_COMMAND}" -DPAGE=$<TARGET_FILE:bombdrop> -DICON_TOOL=${BOMBDROP_MAKE_ICONS}
          -DVERSION=${BOMBDROP_VERSION} -DSITE=${site} -DWORDS=${page_words_file}
          -P "${CMAKE_CURRENT_SOURCE_DIR}/site/make_site.cmake"
  DEPENDS bombdrop ${site_sources} "${BOMBDROP_MAKE_ICONS}" "${page_words_file}"
  COMMENT "Making the site")
add_custom_command(
  OUTPUT "${site_zip}"
  COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/../scripts/zipdir" "${site_zip}" "${site}" bombdrop
  DEPENDS "${site}/index.html" "${site}/service-worker.js"
          "${CMAKE_CURRENT_SOURCE_DIR}/../scripts/zipdir"
  COMMENT "Zipping the site")
add_custom_target(bombdrop-site ALL DEPENDS "${site_zip}")
