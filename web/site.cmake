# Writes a site's index.html and service worker (sw.js) from the list of its
# files (web/CMakeLists.txt) once they are all in place:
#
#   cmake -DSITE=DIR -DSOURCES=web -DFILES=site-files.txt -P site.cmake
#
# index.html gets the page's style inline (so that the page is readable the
# moment the HTML arrives, before anything else has) and a preload line for
# every file the page loads at start. The service worker
# gets the list of those files to keep for offline play, and a hash of them
# all, which names its cache, so that every build has a cache of its own.

cmake_minimum_required(VERSION 3.25)

file(STRINGS ${FILES} entries)

set(preloads "")
set(kept "\"./\",\n  \"tumbarelokvinat.wasm\"")
set(hashes "")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" fields "${entry}|")
  list(GET fields 0 where)
  list(GET fields 2 role)
  if(role STREQUAL "start" OR role STREQUAL "game")
    if(where MATCHES "\\.css$")
      string(APPEND preloads "\n  <link rel=\"preload\" href=\"${where}\" as=\"style\">")
    elseif(NOT where STREQUAL "main.js")
      string(APPEND preloads "\n  <link rel=\"modulepreload\" href=\"${where}\">")
    endif()
  endif()
  if(NOT role STREQUAL "extra")
    string(APPEND kept ",\n  \"${where}\"")
    file(SHA256 ${SITE}/${where} hash)
    string(APPEND hashes "${where} ${hash}\n")
  endif()
endforeach()

file(READ ${SOURCES}/style.css style)
string(STRIP "${style}" style)
configure_file(${SOURCES}/index.html.in ${SITE}/index.html @ONLY)

foreach(page IN ITEMS index.html tumbarelokvinat.wasm)
  file(SHA256 ${SITE}/${page} hash)
  string(APPEND hashes "${page} ${hash}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
configure_file(${SOURCES}/sw.js.in ${SITE}/sw.js @ONLY)
