# Installing the game: `cmake --install` from any build tree, which is also
# how debian/rules puts the game into the Debian package; and for the Windows
# build, the zip to unpack anywhere (make package).

if(WIN32)
  # The .exe with a readme for Windows players and the licence beside it, in
  # one folder: text files as Notepad opens them, .txt with CR LF line ends.
  configure_file(packaging/windows/README.txt README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS tumbarelokvinat RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(zip_name tumbarelokvinat-${PROJECT_VERSION}-windows-x86_64)
  # Python packs it; a build without Python (Visual Studio, say) has no zip.
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    return()
  endif()
  add_custom_target(zip
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows_zip.py
            ${CMAKE_CURRENT_BINARY_DIR}/${zip_name}.zip ${zip_name}
            $<TARGET_FILE:tumbarelokvinat> ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
    DEPENDS tumbarelokvinat
    COMMENT "Packing ${zip_name}.zip"
    VERBATIM)
  return()
endif()

include(GNUInstallDirs)

# bin by default, not Debian's games: /usr/games and /usr/local/games are on
# the PATH of ordinary users on Debian and Ubuntu only, and on no one's
# elsewhere (not root's either), so a game installed there by hand is not
# found by everyone who can run it. The Debian package follows Debian's
# layout: debian/rules sets this to games.
set(INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the game goes, under the prefix")
install(TARGETS tumbarelokvinat RUNTIME DESTINATION ${INSTALL_GAMEDIR})

# The manual pages name the version; they are written when the tree is
# configured, so that an install after any build finds them. Installed as
# they are: the Debian package compresses them (dh_compress), as it does the
# documents.
configure_file(docs/tumbarelokvinat.6.in tumbarelokvinat.6 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tumbarelokvinat.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6) # the games
# In Bulgarian, where man -L bg finds it.
configure_file(docs/tumbarelokvinat.bg.6.in bg/tumbarelokvinat.6 @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bg/tumbarelokvinat.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/bg/man6)

# The licence as the project gives it; the Debian package's copyright file
# is debian/copyright, which dh_installdocs puts in place of its own.
install(FILES README.md LICENSE debian/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})

# On the desktop: an entry in the Games menu that opens the game in a
# terminal, the AppStream metadata that software centres show, and the
# page's icon. The metadata names the release of debian/changelog's latest
# entry, with its date.
set(app_id org.example.tumbarelokvinat)
set(months_of_the_year Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
file(STRINGS debian/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])" _ "${signature}")
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
list(FIND months_of_the_year "${CMAKE_MATCH_2}" month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
set(RELEASE_DATE "${year}-${month}-${day}")
configure_file(packaging/desktop/${app_id}.metainfo.xml ${app_id}.metainfo.xml @ONLY)
install(FILES packaging/desktop/${app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 192 512)
  install(FILES web/icon-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${app_id}.png)
endforeach()
install(FILES web/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${app_id}.svg)
