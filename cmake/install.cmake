# Installation as Debian users expect it, and the Debian package made from it by CPack:
#   cmake --install build --prefix /usr      or      cpack --config build/CPackConfig.cmake
# The three programs, the desktop entries (the program's, and the class server's, which starts
# it in a terminal and opens the teacher's page), the hicolor icons, the AppStream metadata,
# the manual pages (bombdrop's and bombdrop-class's also in Russian), the page the class server
# serves (BOMBDROP_PAGE_HTML) and, in the documentation folder, the copyright file, the
# changelog and the teachers' guide.

include(GNUInstallDirs)

set(BOMBDROP_APP_ID org.bombdrop.bombdrop)

# The icons of the hicolor theme, drawn at build time from the program's own pictures.
add_executable(bombdrop-make-icons tools/make_icons.cpp)
target_link_libraries(bombdrop-make-icons PRIVATE bombdrop_replay_run)
set(BOMBDROP_ICON_DIR "${CMAKE_BINARY_DIR}/icons")
add_custom_command(
  OUTPUT "${BOMBDROP_ICON_DIR}/256x256/apps/bombdrop.png" "${CMAKE_BINARY_DIR}/bombdrop.ico"
  COMMAND bombdrop-make-icons "${BOMBDROP_ICON_DIR}" --ico "${CMAKE_BINARY_DIR}/bombdrop.ico"
  DEPENDS bombdrop-make-icons
  COMMENT "Drawing the icons")
add_custom_target(bombdrop-icons ALL DEPENDS "${BOMBDROP_ICON_DIR}/256x256/apps/bombdrop.png")

# The font embedding step, on a good font and on each way it can fail.
if(BOMBDROP_TESTS)
  add_test(NAME embed_font_errors
           COMMAND sh "${CMAKE_SOURCE_DIR}/tests/package/embed_font.sh"
                   $<TARGET_FILE:bombdrop-embed-font> "${BOMBDROP_FONT_FILE}")
  set_tests_properties(embed_font_errors PROPERTIES SKIP_RETURN_CODE 77)
  # The teachers' guide gives, for each height, the distances that hit: measured afresh by
  # replay runs and held against the guide's table.
  add_executable(bombdrop-hit-ranges tests/package/hit_ranges.cpp)
  target_link_libraries(bombdrop-hit-ranges PRIVATE bombdrop_replay_run)
  add_test(NAME guide_hit_ranges
           COMMAND bombdrop-hit-ranges --check "${CMAKE_SOURCE_DIR}/README.ru.md")
  # The manual pages: read by groff without a warning, an item for every option of a synopsis.
  file(GLOB man_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/packaging/man/*.1.in"
       "${CMAKE_SOURCE_DIR}/packaging/man/ru/*.1.in")
  add_test(NAME man_pages COMMAND sh "${CMAKE_SOURCE_DIR}/tests/package/man_pages.sh"
                                  ${man_sources})
  set_tests_properties(man_pages PROPERTIES SKIP_RETURN_CODE 77)
endif()

if(NOT WIN32)
  # Who answers for the package (its Maintainer, the changelog's signature) and its home page,
  # as the release gives them (scripts/release): by default the author of the commit built, and
  # no home page.
  set(BOMBDROP_HOMEPAGE "" CACHE STRING "The program's home page, if it has one (an https:// address)")
  set(BOMBDROP_MAINTAINER "" CACHE STRING "Who answers for the package: \"Name <address>\"")
  set(maintainer "${BOMBDROP_MAINTAINER}")
  if(NOT maintainer)
    execute_process(COMMAND git -C "${CMAKE_SOURCE_DIR}" log -1 "--format=%an <%ae>"
                    OUTPUT_VARIABLE maintainer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(WARNING "No maintainer for the package: give -DBOMBDROP_MAINTAINER=\"Name <address>\"")
    set(maintainer "The bombdrop developers <bombdrop@localhost>")
  endif()
  set(BOMBDROP_MAINTAINER "${maintainer}")
  # The version is set once, in project(); the records of releases (the changelog's latest entry,
  # the metadata's latest release) must name it, or the package would say two versions.
  file(STRINGS packaging/changelog latest_entry LIMIT_COUNT 1)
  if(NOT latest_entry MATCHES "^bombdrop \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: the latest entry is not for version "
                        "${PROJECT_VERSION}: add one at its top")
  endif()
  file(READ "packaging/${BOMBDROP_APP_ID}.metainfo.xml" metainfo)
  string(FIND "${metainfo}" "<release version=\"${PROJECT_VERSION}\"" release_at)
  if(release_at LESS 0)
    message(FATAL_ERROR "packaging/${BOMBDROP_APP_ID}.metainfo.xml: no release ${PROJECT_VERSION}: "
                        "add it to <releases>")
  endif()

  # Manual pages and the changelog go in compressed as Debian keeps them: gzip at its best, with
  # no name or time stamp inside, so that the same sources give the same package.
  set(BOMBDROP_GZIPPED "${CMAKE_BINARY_DIR}/gzipped")
  set(BOMBDROP_GZIP_OUTPUTS)
  # The manual pages name the version of project() at their head.
  set(man_pages man/bombdrop.1 man/bombdrop-replay.1 man/bombdrop-class.1 man/ru/bombdrop.1
                man/ru/bombdrop-class.1)
  foreach(page IN LISTS man_pages)
    configure_file("packaging/${page}.in" "${CMAKE_BINARY_DIR}/packaging/${page}" @ONLY)
  endforeach()
  configure_file(packaging/changelog "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
  configure_file(packaging/copyright "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
  # The metadata names a home page only when the release has one (scripts/release).
  set(metainfo_url "")
  if(BOMBDROP_HOMEPAGE)
    set(metainfo_url "  <url type=\"homepage\">${BOMBDROP_HOMEPAGE}</url>\n")
  endif()
  string(REPLACE "  <categories>" "${metainfo_url}  <categories>" metainfo "${metainfo}")
  file(WRITE "${CMAKE_BINARY_DIR}/packaging/${BOMBDROP_APP_ID}.metainfo.xml" "${metainfo}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               "${CMAKE_SOURCE_DIR}/packaging/${BOMBDROP_APP_ID}.metainfo.xml")
  foreach(source IN LISTS man_pages ITEMS changelog)
    set(input "${CMAKE_BINARY_DIR}/packaging/${source}")
    set(output "${BOMBDROP_GZIPPED}/${source}.gz")
    get_filename_component(folder "${output}" DIRECTORY)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND gzip -9 -n -c "${input}" > "${output}"
      DEPENDS "${input}"
      COMMENT "Compressing ${source}")
    list(APPEND BOMBDROP_GZIP_OUTPUTS "${output}")
  endforeach()
  add_custom_target(bombdrop-gzipped ALL DEPENDS ${BOMBDROP_GZIP_OUTPUTS})

  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(TARGETS bombdrop bombdrop-replay bombdrop-class RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  # A stripped install (as the package's) also drops the compiler's notes in .comment, which
  # no one reads at run time.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program bombdrop bombdrop-replay bombdrop-class)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
  install(FILES "packaging/${BOMBDROP_APP_ID}.desktop" "packaging/${BOMBDROP_APP_ID}-class.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  # Where bombdrop-class looks for it from /usr/bin: ../share/bombdrop/bombdrop.html.
  if(BOMBDROP_PAGE_HTML)
    install(FILES "${BOMBDROP_PAGE_HTML}" DESTINATION "${CMAKE_INSTALL_DATADIR}/bombdrop")
    install(FILES packaging/lintian-overrides DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
            RENAME bombdrop)
  endif()
  install(FILES "${CMAKE_BINARY_DIR}/packaging/${BOMBDROP_APP_ID}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(DIRECTORY "${BOMBDROP_ICON_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
  install(FILES "${BOMBDROP_GZIPPED}/man/bombdrop.1.gz" "${BOMBDROP_GZIPPED}/man/bombdrop-replay.1.gz"
          "${BOMBDROP_GZIPPED}/man/bombdrop-class.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  install(FILES "${BOMBDROP_GZIPPED}/man/ru/bombdrop.1.gz" "${BOMBDROP_GZIPPED}/man/ru/bombdrop-class.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/ru/man1")
  install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" "${BOMBDROP_GZIPPED}/changelog.gz"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}")
  # The teachers' guide, a web page with its picture inside, where the package's documentation
  # goes.
  install(FILES "${BOMBDROP_GUIDE_HTML}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

  # --- The Debian package ------------------------------------------------------------------
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME bombdrop)
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school physics task: when a bomber must release its bomb")
  # Below the summary line, which CPack puts first.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "A bomber flies level at 180 km/h at one of five heights, a tank drives the
same way at 60 km/h, and the pupil must find the horizontal distance at which
a released bomb hits the tank. The program shows the task in full and in
short, reads the pupil's answer and shows the drop with its verdict, the
worked solution and a demonstration with the correct distance. All text is in
Russian; the program is driven by the keyboard alone, in a picture of 640x350
pixels and 16 colours.
.
bombdrop-replay runs the same program without a window, fed by a script of
keys, and writes snapshots of its screen as PNG files.
.
bombdrop-class, started on the teacher's computer, serves the program to the
pupils' browsers on the school network, keeps every pupil's drops in a
database (SQLite, or PostgreSQL for a school server) and shows them on the
teacher's page.")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BOMBDROP_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  if(BOMBDROP_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BOMBDROP_HOMEPAGE}")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # The dependencies come from the shared libraries the programs link.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
