# Writes a site's index.html, its service worker (sw.js) and the files made
# from templates (FILE.in) from the list of its files (web/CMakeLists.txt)
# once the others are all in place:
#
#   cmake -DSITE=DIR -DSOURCES=web -DFILES=site-files.txt -DNODE=node -P site.cmake
#
# index.html gets the page's style inline (so that the page is readable the
# moment the HTML arrives, before anything else has) and a preload line for
# every file the page loads at start. The service worker
# gets the list of those files to keep for offline play, and a hash of them
# all, which names its cache, so that every build has a cache of its own.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${FILES} entries)

set(preloads "")
set(kept "")
set(hashed "") # what is kept: its hash names the build
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}|")
  list(GET fields 0 where)
  list(GET fields 2 role)
  if(role STREQUAL "start" OR role STREQUAL "game")
    if(where MATCHES "\\.css$")
      string(APPEND preloads "\n  <link rel=\"preload\" href=\"${where}\" as=\"style\">")
    elseif(NOT where STREQUAL "main.js") # index.html's own script
      string(APPEND preloads "\n  <link rel=\"modulepreload\" href=\"${where}\">")
    endif()
  endif()
  if(role STREQUAL "extra" OR role STREQUAL "worker")
    continue()
  elseif(role STREQUAL "page")
    string(APPEND kept ",\n  \"./\"")
  else()
    string(APPEND kept ",\n  \"${where}\"")
  endif()
  list(APPEND hashed ${where})
endforeach()
string(SUBSTRING "${kept}" 4 -1 kept) # the first separator

# The page's colours and font, from look.js: the stylesheet's custom
# properties, and the page's own colour for its theme.
execute_process(
  COMMAND ${NODE} --input-type=module -e
          "const look = await import('file://${SOURCES}/look.js'); console.log(JSON.stringify({ properties: look.customProperties(), page: look.palette.page, words: look.pageWords() }))"
  OUTPUT_VARIABLE look
  COMMAND_ERROR_IS_FATAL ANY)
string(JSON custom_properties GET "${look}" properties)
string(JSON page_colour GET "${look}" page)
# The page's words, each as @EDITION_KEY@ (latin_title, say).
string(JSON word_count LENGTH "${look}" words)
math(EXPR last_word "${word_count} - 1")
foreach(i RANGE ${last_word})
  string(JSON key MEMBER "${look}" words ${i})
  string(JSON "${key}" GET "${look}" words ${key})
endforeach()
file(READ ${SOURCES}/style.css style)
string(STRIP "${custom_properties}\n${style}" style)
configure_file(${SOURCES}/index.html.in ${SITE}/index.html @ONLY)
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}|")
  list(GET fields 0 where)
  list(GET fields 1 from)
  if(from MATCHES "\\.in$")
    configure_file(${SOURCES}/${from} ${SITE}/${where} @ONLY)
  endif()
endforeach()

set(hashes "")
foreach(where IN LISTS hashed)
  file(SHA256 ${SITE}/${where} hash)
  string(APPEND hashes "${where} ${hash}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
configure_file(${SOURCES}/sw.js.in ${SITE}/sw.js @ONLY)
