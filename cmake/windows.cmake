# The Windows build, cross-compiled with cmake/mingw-w64.cmake: the Win32 window back end, the
# two programs with their resources, the portable tests run through wine, the ZIP package.
# Included by the top-level CMakeLists.txt once the core, shared and headless libraries are
# defined; Windows has neither SDL2 nor libpng, and the headless back end writes its snapshots
# through zlib alone.

# The icon, drawn by bombdrop-make-icons of a native build (scripts/windows makes it).
set(BOMBDROP_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico) for the Windows resource")
set(BOMBDROP_RESOURCE_DIR "${CMAKE_BINARY_DIR}/resource")
file(MAKE_DIRECTORY "${BOMBDROP_RESOURCE_DIR}")
if(BOMBDROP_WINDOWS_ICON)
  if(NOT EXISTS "${BOMBDROP_WINDOWS_ICON}")
    message(FATAL_ERROR "The icon ${BOMBDROP_WINDOWS_ICON} is missing")
  endif()
  file(COPY_FILE "${BOMBDROP_WINDOWS_ICON}" "${BOMBDROP_RESOURCE_DIR}/bombdrop.ico" ONLY_IF_DIFFERENT)
  set(BOMBDROP_RESOURCE_ICON "1 ICON \"bombdrop.ico\"")
else()
  message(WARNING "No BOMBDROP_WINDOWS_ICON given: bombdrop.exe gets no icon of its own")
  set(BOMBDROP_RESOURCE_ICON "")
endif()
string(REPLACE "." "," BOMBDROP_VERSION_COMMAS "${PROJECT_VERSION}.0")
foreach(program bombdrop bombdrop-replay bombdrop-class)
  set(BOMBDROP_RESOURCE_PROGRAM "${program}")
  set(BOMBDROP_RESOURCE_EXTRA "")
  if(program STREQUAL "bombdrop")
    set(BOMBDROP_RESOURCE_DESCRIPTION "Задание 5: бомбометание")
    set(BOMBDROP_RESOURCE_EXTRA "${BOMBDROP_RESOURCE_ICON}")
  elseif(program STREQUAL "bombdrop-replay")
    set(BOMBDROP_RESOURCE_DESCRIPTION "Задание 5: прогон без окна")
  else()
    set(BOMBDROP_RESOURCE_DESCRIPTION "Задание 5: журнал урока")
  endif()
  set(BOMBDROP_RESOURCE_MANIFEST "${CMAKE_SOURCE_DIR}/packaging/windows/${program}.manifest")
  configure_file(packaging/windows/bombdrop.rc.in "${BOMBDROP_RESOURCE_DIR}/${program}.rc" @ONLY)
  set_source_files_properties("${BOMBDROP_RESOURCE_DIR}/${program}.rc" PROPERTIES
                              OBJECT_DEPENDS "${BOMBDROP_RESOURCE_MANIFEST}")
endforeach()
enable_language(RC)
# The resource texts are UTF-8; windres reads them as such with this code page.
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

# bombdrop_win32: the Win32 window back end; bombdrop_window names it here.
file(GLOB WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp)
add_library(bombdrop_win32 STATIC ${WIN32_SOURCES})
target_link_libraries(bombdrop_win32 PUBLIC bombdrop_platform user32 gdi32 winmm)
target_compile_definitions(bombdrop_win32 PRIVATE UNICODE _UNICODE)
add_library(bombdrop_window ALIAS bombdrop_win32)

# The class server, a console program: its addresses and messages show in the console, and
# closing that console stops it. Then the pupil's client, which takes the server's libraries.
include(cmake/class_windows.cmake)
include(cmake/class_client.cmake)

add_executable(bombdrop WIN32 src/app/main.cpp "${BOMBDROP_RESOURCE_DIR}/bombdrop.rc")
target_link_libraries(bombdrop PRIVATE bombdrop_window bombdrop_class_client)

# A console program: its messages reach the console it runs in. Its arguments come as UTF-16
# through wmain.
add_executable(bombdrop-replay tools/replay.cpp "${BOMBDROP_RESOURCE_DIR}/bombdrop-replay.rc")
target_link_libraries(bombdrop-replay PRIVATE bombdrop_replay_run bombdrop_class_client)
target_link_options(bombdrop-replay PRIVATE -municode)

option(BOMBDROP_TESTS "Build the tests" ON)
if(BOMBDROP_TESTS)
  enable_testing()
  # Debian has no GoogleTest for mingw: its sources, from the googletest package, built here.
  set(BOMBDROP_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory("${BOMBDROP_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main)
    target_compile_options(${target} PRIVATE -w)  # not our code
  endforeach()

  # The portable suites; those that read PNG through libpng, drive SDL or read the source tree's
  # guides and reference pictures (the same bytes whichever program checks them) stay on Linux.
  file(GLOB TEST_SOURCES CONFIGURE_DEPENDS tests/*.cpp tests/windows/win32_*.cpp)
  list(FILTER TEST_SOURCES EXCLUDE REGEX
    "/tests/test_(replay.*|window.*|snapshot_zlib|guide_numbers|reference_pictures)\\.cpp$")
  add_executable(bombdrop_tests ${TEST_SOURCES})
  target_link_libraries(bombdrop_tests PRIVATE bombdrop_window bombdrop_replay_run gtest gtest_main)
  target_include_directories(bombdrop_tests PRIVATE tests)
  target_compile_definitions(bombdrop_tests PRIVATE BOMBDROP_FONT_FILE="${BOMBDROP_FONT_FILE}")
  # Through wine, run once more only when wine did not start the program at all.
  set_target_properties(bombdrop_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "sh;${CMAKE_SOURCE_DIR}/tests/windows/wine_retry.sh;${WINE_PROGRAM}")
  include(GoogleTest)
  # Listed when CTest runs, through wine, not while building.
  gtest_discover_tests(bombdrop_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)

  # The Win32 window's pace: the drop of the demonstration timed on the wall clock.
  add_executable(bombdrop-pace-win32 tests/windows/pace.cpp)
  target_link_libraries(bombdrop-pace-win32 PRIVATE bombdrop_window bombdrop_headless)
endif()

# What the Windows archive holds, in its one folder (scripts/windows installs it there and packs
# it with scripts/zipdir): the program, the class server with the page it serves, the replay runner in a folder of its own where a pupil
# will not take it for the program, a starter for each of the other languages, a note in each
# language on how to start it (UTF-8 with a byte order mark and CRLF line ends, as Notepad reads
# it right), the licence with the word on the source, and the
# teachers' guide.
install(TARGETS bombdrop bombdrop-class RUNTIME DESTINATION .)
install(TARGETS bombdrop-replay RUNTIME DESTINATION replay)
# The page the server gives the pupils, beside it, where it looks first.
if(BOMBDROP_PAGE_HTML)
  install(FILES "${BOMBDROP_PAGE_HTML}" DESTINATION .)
endif()
set(BOMBDROP_NOTES_DIR "${CMAKE_BINARY_DIR}/notes")
string(ASCII 239 187 191 utf8_bom)
# The notes, one in each language, each named in its language.
set(BOMBDROP_NOTES "Прочтите.txt" "Прочитайте.txt" "Прачытайце.txt" "Read me.txt")
foreach(name IN LISTS BOMBDROP_NOTES)
  file(READ "packaging/windows/${name}" notes)
  string(REPLACE "@VERSION@" "${PROJECT_VERSION}" notes "${notes}")
  string(REPLACE "\n" "\r\n" notes "${notes}")
  file(WRITE "${BOMBDROP_NOTES_DIR}/${name}" "${utf8_bom}${notes}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${CMAKE_SOURCE_DIR}/packaging/windows/${name}")
  install(FILES "${BOMBDROP_NOTES_DIR}/${name}" DESTINATION .)
endforeach()
# A starter for each language but Russian, which bombdrop.exe starts by itself: a double click
# opens the program in that language, for a teacher who never types a command line. Each is named
# in its language; its text is plain ASCII, which cmd reads in any code page, and its console
# closes at once (start does not wait for the program).
set(BOMBDROP_STARTERS "uk=Завдання 5 українською" "be=Заданне 5 па-беларуску"
                      "en=Task 5 in English")
foreach(starter IN LISTS BOMBDROP_STARTERS)
  string(REGEX REPLACE "=.*" "" code "${starter}")
  string(REGEX REPLACE "^[^=]*=" "" name "${starter}")
  file(WRITE "${BOMBDROP_NOTES_DIR}/${name}.cmd"
       "@start \"\" \"%~dp0bombdrop.exe\" --language ${code}\r\n")
  install(FILES "${BOMBDROP_NOTES_DIR}/${name}.cmd" DESTINATION .)
endforeach()
set(BOMBDROP_GPL_TEXT "/usr/share/common-licenses/GPL-2" CACHE FILEPATH
    "The text of the GNU General Public License, version 2")
file(READ "packaging/windows/LICENSE.txt" licence)
file(READ "${BOMBDROP_GPL_TEXT}" gpl)
string(REPLACE "@VERSION@" "${PROJECT_VERSION}" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}\n${gpl}")
file(WRITE "${BOMBDROP_NOTES_DIR}/LICENSE.txt" "${licence}")
# Read here, not at build time: an edit to them configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/packaging/windows/LICENSE.txt" "${BOMBDROP_GPL_TEXT}")
install(FILES "${BOMBDROP_NOTES_DIR}/LICENSE.txt" DESTINATION .)
install(FILES "${BOMBDROP_GUIDE_HTML}" DESTINATION . RENAME "Руководство для учителя.html")
