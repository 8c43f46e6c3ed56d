# bombdrop_class_client: the native program's and the replay runner's side of a lesson's server
# (src/platform/class_client/: the join screen, the pupil's kept drops, their sender), HTTP
# through Debian's cpp-httplib and JSON through nlohmann-json. The page has a client of its own
# and never links this. Debian's cpp-httplib is a shared library with a header of declarations
# only, which neither mingw nor the Linux archive (for computers with nothing installed) can
# take: those builds leave BOMBDROP_CLASS_CLIENT undefined, and their --class is refused.
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

file(GLOB CLASS_CLIENT_SOURCES CONFIGURE_DEPENDS src/platform/class_client/*.cpp)
add_library(bombdrop_class_client STATIC ${CLASS_CLIENT_SOURCES})
target_link_libraries(bombdrop_class_client PUBLIC bombdrop_platform Threads::Threads
                      PRIVATE PkgConfig::HTTPLIB nlohmann_json::nlohmann_json)
target_compile_definitions(bombdrop_class_client PUBLIC BOMBDROP_CLASS_CLIENT)
