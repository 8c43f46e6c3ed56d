# The class server, bombdrop-class: the lesson's database and its HTTP interface, with no back
# end of the program's and nothing of the display (src/class/). Its libraries come from Debian's
# packages: cpp-httplib, nlohmann-json (headers), SQLite, libpq and OpenSSL.
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
# Debian builds cpp-httplib split, a header of declarations and libcpp-httplib.so, which Ubuntu
# 22.04 has at another version: every build compiles its single header in instead
# (cmake/httplib_single.cmake), so that the package's programs need no such library.
include(cmake/httplib_single.cmake)
set(HTTPLIB_INCLUDE_DIR "${BOMBDROP_HTTPLIB_SINGLE_DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/class_sources.cmake")
add_library(bombdrop_class STATIC ${CLASS_SOURCES})
target_include_directories(bombdrop_class PUBLIC src)
target_include_directories(bombdrop_class PRIVATE "${BOMBDROP_HIT_BANDS_DIR}")
target_include_directories(bombdrop_class SYSTEM PUBLIC "${HTTPLIB_INCLUDE_DIR}")
target_compile_definitions(bombdrop_class PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(bombdrop_class PUBLIC bombdrop_platform SQLite::SQLite3 PkgConfig::PQ
                      OpenSSL::SSL OpenSSL::Crypto nlohmann_json::nlohmann_json Threads::Threads)

add_executable(bombdrop-class src/class/main.cpp)
target_link_libraries(bombdrop-class PRIVATE bombdrop_class)

if(BOMBDROP_TESTS)
  # The step that puts the teacher's page into the program, on the real files and on each fault
  # of its words' catalogue.
  add_test(NAME teacher_page_words
           COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/tests/package/teacher_words.sh" "${CMAKE_COMMAND}"
                   "${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_teacher_page.cmake"
                   "${CMAKE_CURRENT_SOURCE_DIR}/web/teacher")
  file(GLOB CLASS_TEST_SOURCES CONFIGURE_DEPENDS tests/class/*.cpp)
  if(CLASS_TEST_SOURCES)
    add_executable(bombdrop_class_tests ${CLASS_TEST_SOURCES})
    target_link_libraries(bombdrop_class_tests PRIVATE bombdrop_class GTest::gtest GTest::gtest_main)
    target_compile_definitions(bombdrop_class_tests PRIVATE
      BOMBDROP_CLASS_SERVER="$<TARGET_FILE:bombdrop-class>")
    add_dependencies(bombdrop_class_tests bombdrop-class)
    gtest_discover_tests(bombdrop_class_tests DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
  endif()
endif()

# The fuzz target of the request handling (see the fuzz block of CMakeLists.txt): the class
# sources compiled again with the fuzzer's coverage and the sanitizers, over the fuzz core.
if(BOMBDROP_FUZZ)
  add_executable(fuzz_class_requests tests/fuzz/fuzz_class_requests.cpp ${CLASS_SOURCES})
  target_include_directories(fuzz_class_requests PRIVATE src "${BOMBDROP_HIT_BANDS_DIR}")
  target_include_directories(fuzz_class_requests SYSTEM PRIVATE "${HTTPLIB_INCLUDE_DIR}")
  target_compile_definitions(fuzz_class_requests PRIVATE CPPHTTPLIB_OPENSSL_SUPPORT)
  target_compile_options(fuzz_class_requests PRIVATE -fsanitize=fuzzer ${FUZZ_CHECKS})
  target_link_options(fuzz_class_requests PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_class_requests PRIVATE bombdrop_core_fuzz SQLite::SQLite3 PkgConfig::PQ
                        OpenSSL::SSL OpenSSL::Crypto nlohmann_json::nlohmann_json Threads::Threads)
endif()
