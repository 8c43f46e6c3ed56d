# The Linux archive, bombdrop-VERSION-linux-x86_64.tar.gz, for computers without a network:
# one folder with bombdrop, bombdrop-replay, the teachers' guide and the licence, whose programs
# start on a desktop with nothing installed. SDL2 (Debian's static library from libsdl2-dev),
# libpng and zlib are linked in; the X11 libraries, which every desktop has, are opened when the
# program starts (cmake/runtime_libraries.sh), so that what the system must give is the C and
# C++ run-times alone (those of Debian 12 and Ubuntu 22.04 LTS and later: the static C++ library
# would ask for a C library newer than Ubuntu's). Built with the programs' own objects:
#   cmake -S . -B build -DBOMBDROP_LINUX_ARCHIVE=ON && cmake --build build --target bombdrop-linux-archive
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

add_executable(bombdrop-linux src/app/main.cpp "${runtime_source}")
target_include_directories(bombdrop-linux PRIVATE src)
target_link_libraries(bombdrop-linux PRIVATE
  "$<TARGET_FILE:bombdrop_sdl>" "$<TARGET_FILE:bombdrop_platform>" "$<TARGET_FILE:bombdrop_core>"
  "${BOMBDROP_SDL2_STATIC}" m dl pthread rt)
add_dependencies(bombdrop-linux bombdrop_sdl)
add_executable(bombdrop-replay-linux tools/replay.cpp)
target_include_directories(bombdrop-replay-linux PRIVATE src tools)
target_link_libraries(bombdrop-replay-linux PRIVATE
  "$<TARGET_FILE:bombdrop_replay_run>" "$<TARGET_FILE:bombdrop_headless>"
  "$<TARGET_FILE:bombdrop_platform>" "$<TARGET_FILE:bombdrop_core>"
  "${BOMBDROP_PNG_STATIC}" "${BOMBDROP_ZLIB_STATIC}" m)
add_dependencies(bombdrop-replay-linux bombdrop_replay_run)
foreach(program bombdrop-linux bombdrop-replay-linux)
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
  COMMAND "${CMAKE_COMMAND}" -E copy "${BOMBDROP_GUIDE_HTML}" "${linux_stage}/Руководство для учителя.html"
  COMMAND "${CMAKE_COMMAND}" -E copy "${linux_licence}" "${linux_stage}/LICENSE.txt"
  COMMAND sh "${CMAKE_SOURCE_DIR}/scripts/tardir" "${linux_archive}" "${linux_stage}" "${linux_top}"
  DEPENDS bombdrop-linux bombdrop-replay-linux "${BOMBDROP_GUIDE_HTML}" "${linux_licence}"
          "${CMAKE_SOURCE_DIR}/scripts/tardir"
  COMMENT "Packing the Linux archive")
add_custom_target(bombdrop-linux-archive ALL DEPENDS "${linux_archive}")
