# The class server under load (bench/class_load/): the classroom simulation as a library, for the
# benchmark's program bombdrop-class-load (bench/class.sh runs it) and for the fault tests of
# tests/class/, which stop and restart the server in the middle of a small run.
if(BOMBDROP_TESTS OR BOMBDROP_BENCH)
  add_library(bombdrop_class_load STATIC bench/class_load/load.cpp)
  target_include_directories(bombdrop_class_load PUBLIC bench PRIVATE src)
  # cpp-httplib as the server has it (cmake/class.cmake), so that the tests linking both have one.
  target_include_directories(bombdrop_class_load SYSTEM PUBLIC "${BOMBDROP_HTTPLIB_SINGLE_DIR}")
  target_compile_definitions(bombdrop_class_load PUBLIC CPPHTTPLIB_OPENSSL_SUPPORT)
  target_link_libraries(bombdrop_class_load PUBLIC OpenSSL::SSL OpenSSL::Crypto
                        nlohmann_json::nlohmann_json Threads::Threads)
endif()
if(BOMBDROP_BENCH)
  add_executable(bombdrop-class-load bench/class_load/main.cpp)
  target_link_libraries(bombdrop-class-load PRIVATE bombdrop_class_load)
endif()
if(TARGET bombdrop_class_tests)
  target_link_libraries(bombdrop_class_tests PRIVATE bombdrop_class_load)
endif()
