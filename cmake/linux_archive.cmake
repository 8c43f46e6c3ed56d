# The Linux archive, bombdrop-VERSION-linux-x86_64.tar.gz, for computers without a network:
# one folder with bombdrop, bombdrop-replay, bombdrop-class with the page it serves, the teachers'
# guide and the licence, whose programs start on a desktop with nothing installed. SDL2 (Debian's static library from libsdl2-dev),
# libpng and zlib are linked in; the X11 libraries, which every desktop has, are opened when the
# program starts (cmake/runtime_libraries.sh), so that what the system must give is the C and
# C++ run-times alone (those of Debian 12 and Ubuntu 22.04 LTS and later: the static C++ library
# would ask for a C library newer than Ubuntu's). Built with the programs' own objects:
#   cmake -S . -B build -DBOMBDROP_LINUX_ARCHIVE=ON && cmake --build build --target bombdrop-linux-archive
if(NOT BOMBDROP_PAGE_HTML)
  message(FATAL_ERROR "The Linux archive carries the page bombdrop-class serves: give "
                      "-DBOMBDROP_PAGE_HTML=FILE, the page scripts/web builds (scripts/package does)")
endif()
find_library(BOMBDROP_SDL2_STATIC NAMES libSDL2.a REQUIRED)
find_library(BOMBDROP_PNG_STATIC NAMES libpng16.a REQUIRED)
find_library(BOMBDROP_ZLIB_STATIC NAMES libz.a REQUIRED)

# The libraries the static SDL2 calls, as its pkg-config file names them; those of the X11
# window are opened, the others (Wayland, sound, the console's graphics) never.
execute_process(COMMAND "${PKG_CONFIG_EXECUTABLE}" --static --libs-only-l sdl2
                OUTPUT_VARIABLE sdl_libraries OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(sdl_libraries UNIX_COMMAND "${sdl_libraries}")
set(runtime_arguments)
set(runtime_libraries)
foreach(flag IN LISTS sdl_libraries)
  string(REGEX REPLACE "^-l" "" name "${flag}")
  if(name MATCHES "^(SDL2|m|dl|pthread|rt)$" OR name IN_LIST runtime_libraries)
    continue()
  endif()
  list(APPEND runtime_libraries "${name}")
  find_library(library_${name} NAMES "lib${name}.so" REQUIRED NO_CACHE)
  if(name MATCHES "^(X11|Xext|Xcursor|Xi|Xfixes|Xrandr|Xss|xkbcommon)$")
    list(APPEND runtime_arguments "open:${library_${name}}")
  else()
    list(APPEND runtime_arguments "none:${library_${name}}")
  endif()
endforeach()
set(runtime_source "${CMAKE_BINARY_DIR}/generated/runtime_libraries.cpp")
add_custom_command(
  OUTPUT "${runtime_source}"
  COMMAND sh "${CMAKE_SOURCE_DIR}/cmake/runtime_libraries.sh" "${runtime_source}"
          "${BOMBDROP_SDL2_STATIC}" ${runtime_arguments}
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/runtime_libraries.sh" "${BOMBDROP_SDL2_STATIC}"
  COMMENT "Writing the stand-ins of SDL2's shared libraries")

# cpp-httplib compiled in from its single header (cmake/httplib_single.cmake), as Debian's
# libcpp-httplib.so is not to be had on such a computer: into the pupil's client of the two
# programs, and into the server.
include(cmake/httplib_single.cmake)
add_library(bombdrop_class_client_linux STATIC EXCLUDE_FROM_ALL ${CLASS_CLIENT_SOURCES})
target_include_directories(bombdrop_class_client_linux PRIVATE src)
target_include_directories(bombdrop_class_client_linux SYSTEM BEFORE PRIVATE
                           "${BOMBDROP_HTTPLIB_SINGLE_DIR}")
target_link_libraries(bombdrop_class_client_linux PRIVATE nlohmann_json::nlohmann_json)

add_executable(bombdrop-linux src/app/main.cpp "${runtime_source}")
target_include_directories(bombdrop-linux PRIVATE src)
target_compile_definitions(bombdrop-linux PRIVATE BOMBDROP_CLASS_CLIENT)
target_link_libraries(bombdrop-linux PRIVATE
  "$<TARGET_FILE:bombdrop_class_client_linux>" "$<TARGET_FILE:bombdrop_sdl>"
  "$<TARGET_FILE:bombdrop_platform>" "$<TARGET_FILE:bombdrop_core>"
  "${BOMBDROP_SDL2_STATIC}" m dl pthread rt)
add_dependencies(bombdrop-linux bombdrop_sdl bombdrop_class_client_linux)
add_executable(bombdrop-replay-linux tools/replay.cpp)
target_include_directories(bombdrop-replay-linux PRIVATE src tools)
target_compile_definitions(bombdrop-replay-linux PRIVATE BOMBDROP_CLASS_CLIENT)
target_link_libraries(bombdrop-replay-linux PRIVATE
  "$<TARGET_FILE:bombdrop_class_client_linux>" "$<TARGET_FILE:bombdrop_replay_run>"
  "$<TARGET_FILE:bombdrop_headless>" "$<TARGET_FILE:bombdrop_platform>"
  "$<TARGET_FILE:bombdrop_core>" "${BOMBDROP_PNG_STATIC}" "${BOMBDROP_ZLIB_STATIC}" m pthread)
add_dependencies(bombdrop-replay-linux bombdrop_replay_run bombdrop_class_client_linux)
# The class server with Debian's static SQLite and OpenSSL. libpq is left out: Debian's libpq.a
# asks for static Kerberos, LDAP and PostgreSQL's own common libraries, which Debian does not
# ship, and their shared ones no desktop need have; a school server that keeps its lessons in
# PostgreSQL runs the package's bombdrop-class.
find_library(BOMBDROP_SQLITE_STATIC NAMES libsqlite3.a REQUIRED)
find_library(BOMBDROP_SSL_STATIC NAMES libssl.a REQUIRED)
find_library(BOMBDROP_CRYPTO_STATIC NAMES libcrypto.a REQUIRED)
set(CLASS_SERVER_LINUX_SOURCES ${CLASS_SOURCES})
list(FILTER CLASS_SERVER_LINUX_SOURCES EXCLUDE REGEX "/store_postgres\\.cpp$")
add_executable(bombdrop-class-linux src/class/main.cpp ${CLASS_SERVER_LINUX_SOURCES})
target_include_directories(bombdrop-class-linux PRIVATE src "${BOMBDROP_HIT_BANDS_DIR}")
target_include_directories(bombdrop-class-linux SYSTEM BEFORE PRIVATE
                           "${BOMBDROP_HTTPLIB_SINGLE_DIR}")
target_compile_definitions(bombdrop-class-linux PRIVATE BOMBDROP_CLASS_NO_POSTGRESQL
                           CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(bombdrop-class-linux PRIVATE
  "$<TARGET_FILE:bombdrop_platform>" "$<TARGET_FILE:bombdrop_core>" nlohmann_json::nlohmann_json
  "${BOMBDROP_SQLITE_STATIC}" "${BOMBDROP_SSL_STATIC}" "${BOMBDROP_CRYPTO_STATIC}" m dl pthread)
add_dependencies(bombdrop-class-linux bombdrop_platform)
foreach(program bombdrop-linux bombdrop-replay-linux bombdrop-class-linux)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/linux")
endforeach()

# The folder, stripped programs and all, and its archive (scripts/tardir: the same bytes from
# the same sources).
set(linux_top "bombdrop-${PROJECT_VERSION}-linux-x86_64")
set(linux_stage "${CMAKE_BINARY_DIR}/linux/stage")
set(linux_archive "${CMAKE_BINARY_DIR}/${linux_top}.tar.gz")
set(linux_licence "${CMAKE_BINARY_DIR}/linux/LICENSE.txt")
file(READ "packaging/windows/LICENSE.txt" licence)
file(READ "/usr/share/common-licenses/GPL-2" gpl)
string(REPLACE "@VERSION@" "${PROJECT_VERSION}" licence "${licence}")
file(WRITE "${linux_licence}" "${licence}\n${gpl}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/packaging/windows/LICENSE.txt")
add_custom_command(
  OUTPUT "${linux_archive}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${linux_stage}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${linux_stage}"
  COMMAND "${CMAKE_OBJCOPY}" --strip-all --remove-section=.comment $<TARGET_FILE:bombdrop-linux>
          "${linux_stage}/bombdrop"
  COMMAND "${CMAKE_OBJCOPY}" --strip-all --remove-section=.comment $<TARGET_FILE:bombdrop-replay-linux>
          "${linux_stage}/bombdrop-replay"
  COMMAND "${CMAKE_OBJCOPY}" --strip-all --remove-section=.comment $<TARGET_FILE:bombdrop-class-linux>
          "${linux_stage}/bombdrop-class"
  COMMAND "${CMAKE_COMMAND}" -E copy "${BOMBDROP_PAGE_HTML}" "${linux_stage}/bombdrop.html"
  COMMAND "${CMAKE_COMMAND}" -E copy "${BOMBDROP_GUIDE_HTML}" "${linux_stage}/Руководство для учителя.html"
  COMMAND "${CMAKE_COMMAND}" -E copy "${linux_licence}" "${linux_stage}/LICENSE.txt"
  COMMAND sh "${CMAKE_SOURCE_DIR}/scripts/tardir" "${linux_archive}" "${linux_stage}" "${linux_top}"
  DEPENDS bombdrop-linux bombdrop-replay-linux bombdrop-class-linux "${BOMBDROP_PAGE_HTML}"
          "${BOMBDROP_GUIDE_HTML}" "${linux_licence}"
          "${CMAKE_SOURCE_DIR}/scripts/tardir"
  COMMENT "Packing the Linux archive")
add_custom_target(bombdrop-linux-archive ALL DEPENDS "${linux_archive}")
