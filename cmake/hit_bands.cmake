# The band of S that hits at each height, for the class server's teacher's page: read from the
# guide's table (README.ru.md, «Насколько точным должно быть S»), the one place these numbers
# are written; the guide_hit_ranges test holds that table to the program's own verdicts. Written
# as C++ initialisers into the build folder, again whenever the guide changes.
set(BOMBDROP_GUIDE_FILE "${CMAKE_SOURCE_DIR}/README.ru.md")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BOMBDROP_GUIDE_FILE}")
file(STRINGS "${BOMBDROP_GUIDE_FILE}" hit_rows ENCODING UTF-8
     REGEX "^\\| [0-9]+ \\| от [0-9]+ до [0-9]+ \\| [0-9]+ \\| .* \\|$")
set(hit_bands "")
set(hit_heights "")
foreach(row IN LISTS hit_rows)
  string(REGEX MATCH "^\\| ([0-9]+) \\| от ([0-9]+) до ([0-9]+) \\| ([0-9]+) \\| (.*) \\|$" _ "${row}")
  set(height "${CMAKE_MATCH_1}")
  set(accepted "{${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}}")
  set(right "${CMAKE_MATCH_4}")
  string(REGEX MATCHALL "от [0-9]+ до [0-9]+" runs "${CMAKE_MATCH_5}")
  set(hits "")
  foreach(run IN LISTS runs)
    string(REGEX REPLACE "от ([0-9]+) до ([0-9]+)" "{\\1, \\2}, " run "${run}")
    string(APPEND hits "${run}")
  endforeach()
  string(APPEND hit_bands "{${height}, ${right}, ${accepted}, {${hits}}},\n")
  list(APPEND hit_heights "${height}")
endforeach()
list(SORT hit_heights COMPARE NATURAL)
if(NOT hit_heights STREQUAL "300;350;400;450;500")
  message(FATAL_ERROR "README.ru.md's table of the distances that hit must hold one row for each "
                      "height 300, 350, 400, 450 and 500; it holds: ${hit_heights}")
endif()
set(BOMBDROP_HIT_BANDS_DIR "${CMAKE_BINARY_DIR}/generated")
file(CONFIGURE OUTPUT "${BOMBDROP_HIT_BANDS_DIR}/class/hit_bands.inc" CONTENT "${hit_bands}")
