# Writes SITE/service-worker.js for the files of SITE, under a cache named by VERSION and a
# digest of the files' contents:
#
#   cmake -DVERSION=1.0.0 -DSITE=site -P service_worker.cmake
file(GLOB site_files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM site_files service-worker.js)
list(SORT site_files)
set(listing "")
set(SITE_FILES "")
foreach(name IN LISTS site_files)
  file(SHA256 "${SITE}/${name}" sum)
  string(APPEND listing "${name} ${sum}\n")
  if(SITE_FILES)
    string(APPEND SITE_FILES ", ")
  endif()
  string(APPEND SITE_FILES "\"${name}\"")
endforeach()
string(SHA256 digest "${listing}")
string(SUBSTRING "${digest}" 0 12 digest)
set(SITE_CACHE "${VERSION}-${digest}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/service-worker.js" "${SITE}/service-worker.js" @ONLY)
