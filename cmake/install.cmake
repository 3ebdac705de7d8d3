# Installing like any other command-line tool: the programs to bin/, their manual pages to
# share/man/man1/, the bundled sample to share/doc/ctview/; and a Debian package of the same.
include(GNUInstallDirs)

install(TARGETS ctview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/ctview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/samples/farben.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET fontconv)
  install(TARGETS fontconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/fontconv.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CTVIEW_PACKAGE_MAINTAINER "ctview developers <ctview@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ctview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CTVIEW_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for DOS colour-text files, and a font converter")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ctview shows code page 437 text files with inline attribute codes and\n"
    "RGB colour definitions page by page on an 80x25 colour text screen in\n"
    "the terminal. When its output is not a terminal it writes them as\n"
    "24-bit ANSI colour text in UTF-8, for less -R, grep or cat.\n"
    "\n"
    "fontconv turns a 4096-byte 8x16 font bitmap into a one-byte-per-pixel\n"
    "array.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# Debian ships manual pages compressed with gzip -9n; a plain `cmake --install` keeps them as
# written, so they are compressed only in the package's staging tree.
set(ctview_gzip_manpages ${PROJECT_BINARY_DIR}/cpack-gzip-manpages.cmake)
file(CONFIGURE OUTPUT ${ctview_gzip_manpages} @ONLY CONTENT [=[
set(man1 "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/@CMAKE_INSTALL_MANDIR@/man1")
file(GLOB pages "${man1}/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${page}: ${failed}")
  endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${ctview_gzip_manpages})

include(CPack)
