# The sources of the program's libraries, listed once, so that every build of it (for a system,
# the page, the fuzz targets) takes the same files.
#   BOMBDROP_CORE_SOURCES      the program above the platform layer: the scenario, the display
#                              services, the screens, the task and the texts of each language
#   BOMBDROP_PLATFORM_SOURCES  what two or more back ends share, with the files of the system
#                              built for (files_win32.cpp on Windows, files.cpp elsewhere)
# A back end's linker takes from these static libraries only what the back end uses.
get_filename_component(BOMBDROP_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(GLOB BOMBDROP_CORE_SOURCES CONFIGURE_DEPENDS
     "${BOMBDROP_SOURCE_ROOT}/src/app/scenario.cpp" "${BOMBDROP_SOURCE_ROOT}/src/display/*.cpp"
     "${BOMBDROP_SOURCE_ROOT}/src/screens/*.cpp" "${BOMBDROP_SOURCE_ROOT}/src/task/*.cpp"
     "${BOMBDROP_SOURCE_ROOT}/src/texts/*.cpp")
file(GLOB BOMBDROP_PLATFORM_SOURCES CONFIGURE_DEPENDS "${BOMBDROP_SOURCE_ROOT}/src/platform/*.cpp")
if(WIN32)
  list(FILTER BOMBDROP_PLATFORM_SOURCES EXCLUDE REGEX "/files\\.cpp$")
else()
  list(FILTER BOMBDROP_PLATFORM_SOURCES EXCLUDE REGEX "/files_win32\\.cpp$")
endif()
