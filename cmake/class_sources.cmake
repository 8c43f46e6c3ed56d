# The class server's sources, for every build of it (cmake/class.cmake, cmake/class_windows.cmake,
# and the Linux archive's from CLASS_SOURCES): src/class/ but its entry point, the hit bands read
# from the guide (BOMBDROP_HIT_BANDS_DIR, which they include) and the teacher's page made a source.
include_guard(DIRECTORY)
include("${CMAKE_CURRENT_LIST_DIR}/hit_bands.cmake")
file(GLOB CLASS_SOURCES CONFIGURE_DEPENDS src/class/*.cpp)
list(FILTER CLASS_SOURCES EXCLUDE REGEX "/main\\.cpp$")
# The teacher's page, web/teacher/, carried inside the program as a source made from its files.
set(TEACHER_PAGE_FILES teacher.html teacher.js teacher.css words.json)
list(TRANSFORM TEACHER_PAGE_FILES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/web/teacher/")
set(TEACHER_PAGE_SOURCE "${CMAKE_BINARY_DIR}/generated/teacher_page_files.cpp")
add_custom_command(
  OUTPUT "${TEACHER_PAGE_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/web/teacher"
          "-DOUTPUT=${TEACHER_PAGE_SOURCE}" -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_teacher_page.cmake"
  DEPENDS ${TEACHER_PAGE_FILES} "${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_teacher_page.cmake"
  COMMENT "Putting the teacher's page into the class server")
list(APPEND CLASS_SOURCES "${TEACHER_PAGE_SOURCE}")
