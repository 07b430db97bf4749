# What an installation carries, laid out as the serial tools in a distribution are: the programs
# and the launcher in bin/, the data files in share/dravik7/, the man pages in share/man/man1/
# and the README, licence and changelog in share/doc/dravik7/. `cpack -G DEB` packs the same
# files for /usr.
include(GNUInstallDirs)

set(DRAVIK7_DATA_FILES dfltalph.inf xpoint.hlp edalph.hlp edbut.hlp)
set(DRAVIK7_MAN_PAGES dravik7 framesim dravik7-run)

# The launcher runs from the build tree too: it finds the program beside it and the data files in
# share/dravik7 beside it there (a link to the source's data/), under ../share/dravik7 installed.
configure_file(${CMAKE_SOURCE_DIR}/tools/dravik7-run ${CMAKE_BINARY_DIR}/dravik7-run COPYONLY)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/share/dravik7 SYMBOLIC)

# Man pages carry the version; they and the changelog are installed compressed, as man and
# Debian expect them (gzip -n: no name or time stamp in the file, so a rebuild is the same file).
find_program(GZIP_PROGRAM gzip)
# Adds the rule that makes out, a gzip -9n copy of in.
function(gzip_copy in out)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${in} > ${out}
    DEPENDS ${in} VERBATIM)
endfunction()
set(man_outputs)
foreach(page ${DRAVIK7_MAN_PAGES})
  set(roff ${CMAKE_BINARY_DIR}/man/${page}.1)
  configure_file(${CMAKE_SOURCE_DIR}/man/${page}.1.in ${roff} @ONLY)
  if(GZIP_PROGRAM)
    gzip_copy(${roff} ${roff}.gz)
    list(APPEND man_outputs ${roff}.gz)
  else()
    list(APPEND man_outputs ${roff})
  endif()
endforeach()
set(changelog ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
if(GZIP_PROGRAM)
  set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
  gzip_copy(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${changelog})
endif()
add_custom_target(installed_docs ALL DEPENDS ${man_outputs} ${changelog})

install(TARGETS dravik7 framesim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/dravik7-run DESTINATION ${CMAKE_INSTALL_BINDIR})
list(TRANSFORM DRAVIK7_DATA_FILES PREPEND ${CMAKE_SOURCE_DIR}/data/ OUTPUT_VARIABLE data_paths)
install(FILES ${data_paths} DESTINATION ${CMAKE_INSTALL_DATADIR}/dravik7)
install(FILES ${man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
if(GZIP_PROGRAM)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog)
endif()

# The Debian package.
set(DRAVIK7_MAINTAINER "dravik7 developers <maintainers@users.noreply.c-seed-d3b54440.example>"
  CACHE STRING "The package's Maintainer field")
set(CPACK_PACKAGE_NAME dravik7)
set(CPACK_PACKAGE_VENDOR "the dravik7 developers")
set(CPACK_PACKAGE_CONTACT ${DRAVIK7_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen control terminal for a routing switcher with 256 inputs and 256
outputs, reached over a serial line (a tty or USB adapter, or a serial device
server over TCP). From one 80 x 25 terminal the operator watches the live
crosspoint map and makes takes, keeps input and output labels, channel notes
and pushbutton tables, and fetches the frame's configuration.

The package also carries dravik7-run, which keeps a working folder for each
frame, and framesim, a simulated frame to try the terminal without one.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The package's own changelog, as Debian has one beside the upstream changelog.gz; only the
# package carries it.
set(DRAVIK7_RELEASE_DATE "Mon, 04 Jan 2027 00:00:00 +0000")
configure_file(${CMAKE_SOURCE_DIR}/cmake/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
if(GZIP_PROGRAM)
  gzip_copy(${CMAKE_BINARY_DIR}/changelog.Debian ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian EXCLUDE_FROM_ALL)
endif()
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_GENERATOR DEB)
include(CPack)
