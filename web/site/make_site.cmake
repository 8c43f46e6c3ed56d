# Makes the site of the page, a folder to put on any web server and install from as an app:
#
#   cmake -DPAGE=bombdrop.html -DICON_TOOL=bombdrop-make-icons -DVERSION=1.0.0 -DSITE=site \
#         -DWORDS=page_words.json -P make_site.cmake
#
# index.html is the single page with the app's tags of head.html before its </head>; beside it
# a manifest for each language of the page's words (manifest-LANGUAGE.webmanifest: the app's
# name is the window's title in that language), the icons the icon tool draws and the service
# worker that keeps them all. Every path in them is relative, so that the folder works wherever
# it is put.
foreach(name PAGE ICON_TOOL VERSION SITE WORDS)
  if(NOT ${name})
    message(FATAL_ERROR "make_site.cmake: ${name} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")

file(READ "${PAGE}" page)
file(READ "${CMAKE_CURRENT_LIST_DIR}/head.html" head)
string(FIND "${page}" "</head>" head_end)
if(head_end LESS 0)
  message(FATAL_ERROR "make_site.cmake: ${PAGE} has no </head>")
endif()
string(SUBSTRING "${page}" 0 ${head_end} before)
string(SUBSTRING "${page}" ${head_end} -1 after)
file(WRITE "${SITE}/index.html" "${before}${head}${after}")

# A word as a JSON string's contents.
function(json_text out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

file(READ "${WORDS}" words)
file(READ "${CMAKE_CURRENT_LIST_DIR}/manifest.webmanifest" manifest_template)
string(JSON language_count LENGTH "${words}")
math(EXPR last_language "${language_count} - 1")
foreach(i RANGE ${last_language})
  string(JSON APP_LANGUAGE MEMBER "${words}" ${i})
  string(JSON name GET "${words}" ${APP_LANGUAGE} windowTitle)
  string(JSON description GET "${words}" ${APP_LANGUAGE} appDescription)
  json_text(APP_NAME "${name}")
  json_text(APP_DESCRIPTION "${description}")
  string(CONFIGURE "${manifest_template}" manifest @ONLY)
  file(WRITE "${SITE}/manifest-${APP_LANGUAGE}.webmanifest" "${manifest}")
endforeach()
execute_process(COMMAND "${ICON_TOOL}" --web "${SITE}" COMMAND_ERROR_IS_FATAL ANY)

include("${CMAKE_CURRENT_LIST_DIR}/service_worker.cmake")
