# Installing like any other command-line tool: the programs to bin/, their manual pages to
# share/man/man1/ and share/man/de/man1/, the bundled sample and the copyright file to share/doc/ctview/, the shell
# completions where bash-completion and zsh look for them; and a Debian package of the same.
include(GNUInstallDirs)

install(TARGETS ctview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/ctview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The German pages, which man shows under a German locale.
install(FILES ${PROJECT_SOURCE_DIR}/man/de/ctview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
install(FILES ${PROJECT_SOURCE_DIR}/samples/farben.txt DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(ctview_completed_programs ctview)

if(TARGET fontconv)
  install(TARGETS fontconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/fontconv.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/man/de/fontconv.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
  list(APPEND ctview_completed_programs fontconv)
endif()

# The completions go where each shell looks under the prefix in use, which is known only
# when installing (`cmake --install --prefix`, cpack's /usr). Under the system's prefix:
# bash-completion's own folder (pkg-config's completionsdir) and the vendor-completions
# that Debian's zsh searches. Under any other: the folder bash-completion searches in each
# data folder (/usr/local/share and ~/.local/share among them) and zsh's site-functions
# (searched for /usr/local); the README gives the line that adds another prefix.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(ctview_system_bash_completions bash-completion completionsdir)
  pkg_get_variable(ctview_system_prefix bash-completion prefix)
endif()
if(NOT ctview_system_bash_completions OR NOT ctview_system_prefix)
  set(ctview_system_prefix /usr)
  set(ctview_system_bash_completions /usr/share/bash-completion/completions)
endif()
string(CONFIGURE [=[
if(CMAKE_INSTALL_PREFIX STREQUAL "@ctview_system_prefix@")
  set(bash_folder "@ctview_system_bash_completions@")
  set(zsh_folder "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/zsh/vendor-completions")
else()
  set(bash_folder "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/bash-completion/completions")
  set(zsh_folder "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/zsh/site-functions")
endif()
foreach(program IN ITEMS @ctview_completed_programs@)
  file(INSTALL DESTINATION "${bash_folder}" TYPE FILE RENAME "${program}"
       FILES "@PROJECT_SOURCE_DIR@/completion/${program}.bash")
  file(INSTALL DESTINATION "${zsh_folder}" TYPE FILE
       FILES "@PROJECT_SOURCE_DIR@/completion/_${program}")
endforeach()
]=] ctview_install_completions @ONLY)
install(CODE "${ctview_install_completions}")

# The copyright file in Debian's machine-readable format, made from LICENSE so that the
# licence text has one home.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE ctview_license)
if(NOT ctview_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission [^\n].*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE holds no MIT licence with one copyright line")
endif()
set(ctview_copyright_holders ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" ctview_license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " ctview_license_text "${ctview_license_text}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright @ONLY CONTENT [=[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: @PROJECT_NAME@

Files: *
Copyright: @ctview_copyright_holders@
License: Expat
 @ctview_license_text@
]=])
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The one place that names the package's maintainer, for its control file and its changelog;
# a packager gives theirs with -DCTVIEW_PACKAGE_MAINTAINER="Name <address>".
set(CTVIEW_PACKAGE_MAINTAINER "The ctview authors <ctview@example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
if(NOT CTVIEW_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "CTVIEW_PACKAGE_MAINTAINER is not 'Name <address>': '${CTVIEW_PACKAGE_MAINTAINER}'")
endif()

# The package's version is the newest entry of its changelog: the upstream part must be the
# project's version, the Debian revision counts the packagings of that version.
set(ctview_changelog_source ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in)
file(STRINGS ${ctview_changelog_source} ctview_changelog_top LIMIT_COUNT 1)
if(NOT ctview_changelog_top MATCHES "^ctview \\(([^ )-]+)-([0-9]+)\\) ")
  message(FATAL_ERROR "packaging/changelog.Debian.in opens with no entry 'ctview (VERSION-REVISION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog.Debian.in has no entry for version ${PROJECT_VERSION}")
endif()
set(ctview_debian_revision ${CMAKE_MATCH_2})
configure_file(${ctview_changelog_source} ${PROJECT_BINARY_DIR}/changelog.Debian @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ctview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ctview_debian_revision})
set(CPACK_PACKAGE_CONTACT ${CTVIEW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CTVIEW_PACKAGE_MAINTAINER})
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

# What Debian's own packaging tools do to the staging tree, left out of a plain
# `cmake --install`: manual pages and the changelog compressed with gzip -9n (no name, no
# time stamp), and the programs stripped of their symbols and of the compiler's .comment and
# .note sections, as dh_strip does; and lintian's overrides, with the reason for each.
#
# lintian then reports no error, warning or info tag on the package but those overridden.
# A spelling override stands only where the stripped program holds the word: the pieces a
# compiler cuts strings into depend on the build type, and lintian reports an override that
# matches nothing as unused.
set(ctview_staging_script ${PROJECT_BINARY_DIR}/cpack-debian-staging.cmake)
file(CONFIGURE OUTPUT ${ctview_staging_script} @ONLY CONTENT [=[
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${ARGN}: ${failed}")
  endif()
endfunction()
file(COPY_FILE "@PROJECT_BINARY_DIR@/changelog.Debian" "${usr}/@CMAKE_INSTALL_DOCDIR@/changelog.Debian")
file(GLOB pages "${usr}/@CMAKE_INSTALL_MANDIR@/man1/*.1"
                "${usr}/@CMAKE_INSTALL_MANDIR@/de/man1/*.1")
foreach(file IN LISTS pages ITEMS "${usr}/@CMAKE_INSTALL_DOCDIR@/changelog.Debian")
  run(gzip -9nf "${file}")
endforeach()
file(GLOB programs "${usr}/@CMAKE_INSTALL_BINDIR@/*")
foreach(program IN LISTS programs)
  run("@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note --strip-unneeded "${program}")
endforeach()

# holds_word(FILE WORD RESULT): whether one of FILE's strings holds WORD as a word of its own,
# as lintian's spelling check cuts words: between blanks, a parenthesis or a closing
# punctuation mark set aside (so "Optio5" is no "Optio").
function(holds_word file word result)
  file(STRINGS "${file}" found LENGTH_MINIMUM 4 LIMIT_COUNT 1
       REGEX "(^|[ \t(])${word}[).,;:?!]*([ \t]|$)")
  if(found)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Each override with the comment lines above it, kept or left out together.
file(STRINGS "@PROJECT_SOURCE_DIR@/packaging/lintian-overrides" lines)
set(overrides "")
set(reason "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    string(APPEND reason "${line}\n")
    continue()
  endif()
  set(keep TRUE)
  if(line MATCHES "^[^ ]+: spelling-error-in-binary ([^ ]+) [^ ]+ \\[([^ ]+)\\]$")
    holds_word("${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CMAKE_MATCH_2}" "${CMAKE_MATCH_1}" keep)
  endif()
  if(keep)
    string(APPEND overrides "${reason}${line}\n")
  endif()
  set(reason "")
endforeach()
file(WRITE "${usr}/@CMAKE_INSTALL_DATADIR@/lintian/overrides/ctview" "${overrides}")
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${ctview_staging_script})

include(CPack)
