# Installing the game, and its packages (make package): the Debian package,
# and for the Windows build a zip to unpack anywhere.

set(CPACK_PACKAGE_NAME tumbarelokvinat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})

if(WIN32)
  # The .exe with the README and the licence beside it, in one folder.
  install(TARGETS tumbarelokvinat RUNTIME DESTINATION .)
  install(FILES README.md LICENSE DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tumbarelokvinat-${PROJECT_VERSION}-windows-x86_64)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)

# bin by default, not Debian's games: /usr/games and /usr/local/games are on
# the PATH of ordinary users on Debian and Ubuntu only, and on no one's
# elsewhere (not root's either), so a game installed there by hand is not
# found by everyone who can run it. The Debian package follows Debian's
# layout: its preset (package) sets this to games.
set(INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the game goes, under the prefix")

install(TARGETS tumbarelokvinat RUNTIME DESTINATION ${INSTALL_GAMEDIR})
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Compressed as Debian's packages carry them: gzip -9n, without the name and
# time of the file, so that the same source gives the same bytes.
# Files of the same name (the manual page in each language) are told apart
# by the directory of the build they come from.
function(install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(from ${source} DIRECTORY)
  file(RELATIVE_PATH under ${CMAKE_CURRENT_BINARY_DIR} ${from})
  if(under MATCHES "^\\.\\.") # not from the build: the source tree
    set(under "")
  endif()
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${under}/${name}.gz)
  string(MAKE_C_IDENTIFIER "${under}_${name}" target)
  add_custom_command(
    OUTPUT ${gzipped}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${source} ${gzipped}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(${target}.gz ALL DEPENDS ${gzipped})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()

if(UNIX)
  # The manual page names the version that project() sets.
  configure_file(docs/tumbarelokvinat.6.in tumbarelokvinat.6 @ONLY)
  install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/tumbarelokvinat.6 ${CMAKE_INSTALL_MANDIR}/man6) # section 6, the games
  # In Bulgarian, where man -L bg finds it.
  configure_file(docs/tumbarelokvinat.bg.6.in bg/tumbarelokvinat.6 @ONLY)
  install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/bg/tumbarelokvinat.6 ${CMAKE_INSTALL_MANDIR}/bg/man6)
  install_gzipped(packaging/changelog ${CMAKE_INSTALL_DOCDIR})           # in Debian's format
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "Tumbarelokvinat developers <tumbarelokvinat@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-guessing game for the text console")
# The long description alone: CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The computer thinks of a number of up to four digits and the player finds
it by guessing; every wrong guess gets a red hint, higher or lower, and the
green message at the end names the number and the attempts. The texts are
Bulgarian: in Cyrillic where the player's language is Bulgarian in UTF-8,
and in plain ASCII letters everywhere else.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
