# Installing the game: `cmake --install` from any build tree, which is also
# how debian/rules puts the game into the Debian package; and for the Windows
# build, the zip to unpack anywhere (make package).

if(WIN32)
  # The .exe with the README and the licence beside it, in one folder.
  install(TARGETS tumbarelokvinat RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(zip_name tumbarelokvinat-${PROJECT_VERSION}-windows-x86_64)
  # Python packs it; a build without Python (Visual Studio, say) has no zip.
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    return()
  endif()
  add_custom_target(zip
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/packaging/windows_zip.py
            ${CMAKE_CURRENT_BINARY_DIR}/${zip_name}.zip ${zip_name}
            $<TARGET_FILE:tumbarelokvinat> ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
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

install(FILES README.md debian/copyright debian/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
