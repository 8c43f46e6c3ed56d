# bombdrop_class_client: the native program's and the replay runner's side of a lesson's server
# (src/platform/class_client/: the join screen, the pupil's kept drops, their sender), HTTP
# through cpp-httplib and JSON through nlohmann-json. The page has a client of its own and never
# links this. Every build compiles cpp-httplib's single header in (cmake/httplib_single.cmake);
# the Linux archive builds its own copy for its programs (cmake/linux_archive.cmake, from
# CLASS_CLIENT_SOURCES).
file(GLOB CLASS_CLIENT_SOURCES CONFIGURE_DEPENDS src/platform/class_client/*.cpp)
add_library(bombdrop_class_client STATIC ${CLASS_CLIENT_SOURCES})
target_compile_definitions(bombdrop_class_client PUBLIC BOMBDROP_CLASS_CLIENT)
if(WIN32)
  target_include_directories(bombdrop_class_client SYSTEM PRIVATE "${BOMBDROP_HTTPLIB_SINGLE_DIR}"
                             "${class_include}")
  target_compile_definitions(bombdrop_class_client PRIVATE _WIN32_WINNT=0x0601)
  target_link_libraries(bombdrop_class_client PUBLIC bombdrop_platform ws2_32)
  return()  # its tests run on Linux; tests/windows/class.sh runs the Windows client
endif()
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
# The same single header and defines as the server's (cmake/class.cmake): a program linking both,
# as the tests do, then has one cpp-httplib.
target_include_directories(bombdrop_class_client SYSTEM PRIVATE "${BOMBDROP_HTTPLIB_SINGLE_DIR}")
target_compile_definitions(bombdrop_class_client PRIVATE CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(bombdrop_class_client PUBLIC bombdrop_platform Threads::Threads
                      PRIVATE OpenSSL::SSL OpenSSL::Crypto nlohmann_json::nlohmann_json)

# The class client's tests: the kept file, the address, the join screen as replay runs, and the
# whole way to a real bombdrop-class (cmake/class.cmake builds it) and its database.
if(BOMBDROP_TESTS)
  file(GLOB CLASS_CLIENT_TEST_SOURCES CONFIGURE_DEPENDS tests/class_client/*.cpp)
  # The whole way to the server reads the server's database through its store: built once the
  # store opens one.
  file(READ src/class/store.cpp BOMBDROP_STORE_SOURCE)
  string(FIND "${BOMBDROP_STORE_SOURCE}" "OpenStore(" BOMBDROP_STORE_OPENS)
  if(BOMBDROP_STORE_OPENS EQUAL -1)
    list(FILTER CLASS_CLIENT_TEST_SOURCES EXCLUDE REGEX "/test_class_server\\.cpp$")
  endif()
  add_executable(bombdrop_class_client_tests ${CLASS_CLIENT_TEST_SOURCES})
  target_link_libraries(bombdrop_class_client_tests PRIVATE bombdrop_class_client
                        bombdrop_replay_run bombdrop_class GTest::gtest GTest::gtest_main)
  target_compile_definitions(bombdrop_class_client_tests PRIVATE
    BOMBDROP_CLASS_SERVER="$<TARGET_FILE:bombdrop-class>"
    BOMBDROP_REPLAY="$<TARGET_FILE:bombdrop-replay>")
  add_dependencies(bombdrop_class_client_tests bombdrop-class bombdrop-replay)
  gtest_discover_tests(bombdrop_class_client_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
endif()
