# The page as a SCORM 1.2 package for learning platforms: build-web/bombdrop-VERSION-scorm12.zip,
# with the manifest and the page at its root.
set(scorm12 "${CMAKE_CURRENT_BINARY_DIR}/scorm12")
set(scorm12_zip "${CMAKE_CURRENT_BINARY_DIR}/bombdrop-${BOMBDROP_VERSION}-scorm12.zip")
set(scorm12_manifest "${CMAKE_CURRENT_SOURCE_DIR}/scorm12/imsmanifest.xml")
add_custom_command(
  OUTPUT "${scorm12_zip}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${scorm12}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${scorm12}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${scorm12_manifest}" $<TARGET_FILE:bombdrop> "${scorm12}/"
  COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/../scripts/zipdir" "${scorm12_zip}" "${scorm12}"
  DEPENDS bombdrop "${scorm12_manifest}" "${CMAKE_CURRENT_SOURCE_DIR}/../scripts/zipdir"
  COMMENT "Packing the SCORM 1.2 package")
add_custom_target(bombdrop-scorm12 ALL DEPENDS "${scorm12_zip}")
