# What `cmake --install` and the Debian package put where. The ten builds,
# emberlux-compare, emberlux-report and emberlux-bench go to bin/ (their rules
# sit beside their targets): the runner looks for the builds in its own
# folder, in the build tree and installed alike. Here: the manual pages, and the README, docs/, the
# copyright and the changelog in share/doc/emberlux/.
include(GNUInstallDirs)
set(EMBERLUX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/emberlux)
find_program(GZIP gzip REQUIRED)

# The manual pages, written in roff in man/, compressed as Debian ships them
# (-n: no name or time stamp inside). One page tells of all the builds; each
# build's own name is a link to it.
set(man_dir ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${man_dir})
set(pages emberlux-compare emberlux-report emberlux-builds)
if(EMBERLUX_WITH_BENCH)
  list(APPEND pages emberlux-bench)
endif()
set(man_files "")
foreach(page ${pages})
  add_custom_command(OUTPUT ${man_dir}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/${page}.1 ${man_dir}/${page}.1
    COMMAND ${GZIP} -9nf ${man_dir}/${page}.1
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 VERBATIM)
  list(APPEND man_files ${man_dir}/${page}.1.gz)
endforeach()
get_property(rows GLOBAL PROPERTY EMBERLUX_BUILD_ROWS)  # "name kernel present ..."
foreach(row IN LISTS rows)
  string(REGEX REPLACE " .*" "" build "${row}")
  add_custom_command(OUTPUT ${man_dir}/${build}.1.gz
    COMMAND ${CMAKE_COMMAND} -E create_symlink emberlux-builds.1.gz ${man_dir}/${build}.1.gz
    DEPENDS ${man_dir}/emberlux-builds.1.gz VERBATIM)
  list(APPEND man_files ${man_dir}/${build}.1.gz)
endforeach()
add_custom_target(emberlux_man ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence as Debian's copyright file: its machine-readable form, with the
# text of LICENSE as the licence's body.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" notice "${license}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" body "${license}")
string(STRIP "${body}" body)
string(REPLACE "\n\n" "\n.\n" body "${body}")  # a blank line of the body is " ."
string(REPLACE "\n" "\n " body "${body}")
set(copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Emberlux

Files: *
Copyright: ${holder}
License: Expat
 ${body}
")
file(WRITE ${CMAKE_BINARY_DIR}/package/copyright "${copyright}")

install(FILES README.md ${CMAKE_BINARY_DIR}/package/copyright
  ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${EMBERLUX_DOC_DIR})
install(DIRECTORY docs DESTINATION ${EMBERLUX_DOC_DIR})
