# The page as a SCORM 1.2 package for learning platforms: build-web/bombdrop-VERSION-scorm12.zip,
# with the manifest and the page at its root.
set(scorm12 "${CMAKE_CURRENT_BINARY_DIR}/scorm12")
set(scorm12_zip "${CMAKE_CURRENT_BINARY_DIR}/bombdrop-${BOMBDROP_VERSION}-scorm12.zip")
# The lesson's title: the window's title in each language of the page's words, in the program's
# order of them (as the words list them: CMake's JSON members come sorted), for the XML. Only a
# language's object follows a name and a colon at once.
set(lesson_titles "")
string(REGEX MATCHALL "\"[a-z]+\":{" languages "${BOMBDROP_PAGE_WORDS_JSON}")
foreach(language IN LISTS languages)
  string(REGEX REPLACE "^\"([a-z]+)\":{$" "\\1" language "${language}")
  string(JSON title GET "${BOMBDROP_PAGE_WORDS_JSON}" ${language} windowTitle)
  list(APPEND lesson_titles "${title}")
endforeach()
list(JOIN lesson_titles " · " BOMBDROP_LESSON_TITLE)
string(REPLACE "&" "&amp;" BOMBDROP_LESSON_TITLE "${BOMBDROP_LESSON_TITLE}")
string(REPLACE "<" "&lt;" BOMBDROP_LESSON_TITLE "${BOMBDROP_LESSON_TITLE}")
string(REPLACE ">" "&gt;" BOMBDROP_LESSON_TITLE "${BOMBDROP_LESSON_TITLE}")
set(scorm12_manifest "${CMAKE_CURRENT_BINARY_DIR}/imsmanifest.xml")
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/scorm12/imsmanifest.xml" "${scorm12_manifest}" @ONLY)
add_custom_command(
  OUTPUT "${scorm12_zip}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${scorm12}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${scorm12}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${scorm12_manifest}" $<TARGET_FILE:bombdrop> "${scorm12}/"
  COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/../scripts/zipdir" "${scorm12_zip}" "${scorm12}"
  DEPENDS bombdrop "${scorm12_manifest}" "${CMAKE_CURRENT_SOURCE_DIR}/../scripts/zipdir"
  COMMENT "Packing the SCORM 1.2 package")
add_custom_target(bombdrop-scorm12 ALL DEPENDS "${scorm12_zip}")
