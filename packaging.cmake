# Installing the game, and its Debian package (make package).

include(GNUInstallDirs)

# bin, not Debian's games: /usr/games and /usr/local/games are on the PATH of
# ordinary users on Debian and Ubuntu only, and on no one's elsewhere (not
# root's either), so a game installed there is not found by everyone who can
# run it. A packager who follows Debian's layout sets this to games.
set(INSTALL_GAMEDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the game goes, under the prefix")

install(TARGETS tumbarelokvinat RUNTIME DESTINATION ${INSTALL_GAMEDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(UNIX)
  # Section 6, the games; compressed, as Debian's packages carry them.
  set(manual ${CMAKE_CURRENT_BINARY_DIR}/tumbarelokvinat.6.gz)
  add_custom_command(
    OUTPUT ${manual}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/docs/tumbarelokvinat.6 ${manual}
    DEPENDS docs/tumbarelokvinat.6
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(manual ALL DEPENDS ${manual})
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumbarelokvinat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tumbarelokvinat developers <tumbarelokvinat@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-guessing game for the text console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "number-guessing game for the text console
 The computer thinks of a number of up to four digits and the player finds
 it by guessing; every wrong guess gets a red hint, higher or lower, and the
 green message at the end names the number and the attempts. The texts are
 Bulgarian, written in plain ASCII letters.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
