# Writes SITE/service-worker.js for the files of SITE, under a cache named by VERSION and a
# digest of the files' contents and of the worker itself (a new worker never fills, or on a
# failure deletes, the cache of the one in use):
#
#   cmake -DVERSION=1.0.0 -DSITE=site -P service_worker.cmake
file(GLOB site_files LIST_DIRECTORIES false RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM site_files service-worker.js)
list(SORT site_files)
set(template "${CMAKE_CURRENT_LIST_DIR}/service-worker.js")
file(SHA256 "${template}" sum)
set(listing "service-worker.js ${sum}\n")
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
configure_file("${template}" "${SITE}/service-worker.js" @ONLY)
