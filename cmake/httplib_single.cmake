# cpp-httplib as its single header, for the builds that cannot link Debian's libcpp-httplib.so:
# the Windows programs (mingw) and the Linux archive's (for computers with nothing installed).
# Debian builds cpp-httplib split, a header of declarations and a shared library of the code, so
# the header whole, declarations and code, comes from Debian's own source package of the same
# version as the installed libcpp-httplib-dev, Debian's patches applied (cmake/debian_source.sh).
# It is left in a folder of its own, BOMBDROP_HTTPLIB_SINGLE_DIR, holding httplib.h alone, which
# those builds put ahead of the system's include folder.
include_guard(GLOBAL)
execute_process(COMMAND dpkg-query -W -f=\${source:Version} libcpp-httplib-dev
                OUTPUT_VARIABLE httplib_version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR httplib_version STREQUAL "")
  message(FATAL_ERROR "libcpp-httplib-dev is not installed: its version names the source taken")
endif()
set(httplib_tree "${CMAKE_BINARY_DIR}/third_party/cpp-httplib-${httplib_version}")
if(NOT EXISTS "${httplib_tree}/source/httplib.h")
  execute_process(
    COMMAND sh "${CMAKE_SOURCE_DIR}/cmake/debian_source.sh" cpp-httplib "${httplib_version}"
            "${httplib_tree}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Debian's source of cpp-httplib ${httplib_version} could not be had")
  endif()
endif()
set(BOMBDROP_HTTPLIB_SINGLE_DIR "${CMAKE_BINARY_DIR}/third_party/httplib")
file(MAKE_DIRECTORY "${BOMBDROP_HTTPLIB_SINGLE_DIR}")
file(COPY_FILE "${httplib_tree}/source/httplib.h" "${BOMBDROP_HTTPLIB_SINGLE_DIR}/httplib.h"
     ONLY_IF_DIFFERENT)
